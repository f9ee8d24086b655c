/*
 * Stands in for the system's clock, semaphore and wave output on a single thread. `let_time_pass`
 * is the only thing that moves `now`, and it lets the open device consume its queue at fixed
 * periods. The program's callback runs inside that call, which is how a wait can see a semaphore
 * released.
 */
#include "shell/simulated_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "platform/clock.h"
#include "platform/semaphore.h"
#include "platform/wave_out.h"

struct Semaphore {
    int count, maximum;
};

struct WaveDevice {
    WaveCallback callback;
    double bytes_per_microsecond;
    int64_t next_bite;
    std::deque<WaveHeader*> queue;
    double played = 0;
    bool paused = false;
};

namespace {

int64_t now = 1;
WaveDevice* open_device = nullptr;

void bite(WaveDevice& device) {
    if (device.paused || simulation.device_stopped) return;
    device.played +=
        device.bytes_per_microsecond * simulation.device_speed * simulation.device_period;
    // At 32000 bytes a second a 5 ms bite is 160 bytes, so a buffer of 534 is finished by the
    // fourth, with 106 bytes counted towards the next. It leaves the queue before the callback,
    // which may then write it again.
    while (!device.queue.empty() && device.played >= device.queue.front()->data.size()) {
        device.played -= device.queue.front()->data.size();
        device.queue.pop_front();
        device.callback();
    }
    // Time spent with nothing to play must not count towards a later buffer.
    if (device.queue.empty()) device.played = 0;
}

}  // namespace

void let_time_pass(int64_t microseconds) {
    now += microseconds;
    // Each period that has passed gets its own bite, but `now` already stands at the end of the
    // whole step during all of them.
    for (; open_device && open_device->next_bite <= now;
         open_device->next_bite += simulation.device_period) {
        bite(*open_device);
    }
}

int64_t QueryPerformanceCounter() {
    return now;
}

int64_t QueryPerformanceFrequency() {
    return 1'000'000;
}

void Sleep(uint32_t milliseconds) {
    let_time_pass(milliseconds * int64_t{1000});
}

Semaphore* CreateSemaphoreW(int count, int maximum) {
    return new Semaphore{count, maximum};
}

void CloseHandle(Semaphore* semaphore) {
    delete semaphore;
}

void ReleaseSemaphore(Semaphore* semaphore) {
    semaphore->count = std::min(semaphore->count + 1, semaphore->maximum);
}

bool WaitForSingleObject(Semaphore* semaphore, uint32_t milliseconds) {
    const int64_t end = now + milliseconds * int64_t{1000};
    while (semaphore->count == 0 && now < end) {
        // Goes only as far as the next bite, so the wait ends at the moment a buffer is returned
        // and not at the timeout. An empty semaphore needs an open device here.
        let_time_pass(std::min(open_device->next_bite, end) - now);
    }
    if (semaphore->count == 0) return false;
    --semaphore->count;
    return true;
}

WaveResult waveOutOpen(WaveDevice*& device, const WaveFormat& format, WaveCallback callback) {
    if (simulation.device_missing) return MMSYSERR_NODRIVER;
    if (simulation.busy_opens-- > 0) return MMSYSERR_ALLOCATED;
    device = open_device =
        new WaveDevice{callback, format.rate * format.channels * format.bits / 8e6, now};
    return MMSYSERR_NOERROR;
}

void waveOutWrite(WaveDevice* device, WaveHeader& header) {
    EXPECT_EQ(std::ranges::count(device->queue, &header), 0) << "The device still has this buffer";
    // The queue keeps a pointer, so the header must outlive its time here.
    device->queue.push_back(&header);
    ++simulation.buffers_written;
}

void waveOutPause(WaveDevice* device) {
    device->paused = true;
}

void waveOutRestart(WaveDevice* device) {
    device->paused = false;
}

void waveOutReset(WaveDevice* device) {
    for (; !device->queue.empty(); device->queue.pop_front()) device->callback();
}

void waveOutClose(WaveDevice* device) {
    delete device;
    open_device = nullptr;
}
