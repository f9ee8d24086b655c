/*
 * Counter and tick count read one steady clock, so neither follows changes to the wall time; the
 * 32-bit millisecond count wraps after about 49.7 days.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

using Clock = std::chrono::steady_clock;

int64_t QueryPerformanceCounter() {
    return Clock::now().time_since_epoch().count();
}

int64_t QueryPerformanceFrequency() {
    return Clock::duration(std::chrono::seconds(1)).count();
}

uint32_t GetTickCount() {
    return static_cast<uint32_t>(Clock::now().time_since_epoch() / std::chrono::milliseconds(1));
}

void Sleep(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
