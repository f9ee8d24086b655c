/*
 * A counting semaphore made from a mutex and a condition variable, which guard the count together.
 */
#include "platform/semaphore.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

struct Semaphore {
    int count, maximum;
    std::mutex mutex;
    std::condition_variable released;
};

Semaphore* CreateSemaphoreW(int count, int maximum) {
    return new Semaphore{count, maximum};
}

void CloseHandle(Semaphore* semaphore) {
    delete semaphore;
}

void ReleaseSemaphore(Semaphore* semaphore) {
    const std::lock_guard lock(semaphore->mutex);
    // A release at the maximum is dropped, not counted.
    if (semaphore->count < semaphore->maximum) ++semaphore->count;
    semaphore->released.notify_one();
}

// The count is checked under the lock, so a spurious wake takes nothing. Zero milliseconds only
// tries, and a timeout leaves the count as it was.
bool WaitForSingleObject(Semaphore* semaphore, uint32_t milliseconds) {
    std::unique_lock lock(semaphore->mutex);
    const bool taken = semaphore->released.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                                    [&] { return semaphore->count > 0; });
    if (taken) --semaphore->count;
    return taken;
}
