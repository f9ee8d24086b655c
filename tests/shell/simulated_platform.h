// A clock, a sound device and a semaphore on one thread. Time passes only when it is told to, or
// when the program sleeps or waits.
#pragma once

#include <cstdint>

struct Simulation {
    // How the device behaves.
    double device_speed = 1;       // against the clock
    int64_t device_period = 5000;  // microseconds between two of its bites at the buffers
    int busy_opens = 0;            // how many attempts to open it are turned away
    bool device_missing = false;
    bool device_stopped = false;

    int64_t buffers_written = 0;
};
inline Simulation simulation;

void let_time_pass(int64_t microseconds);
