// The idle halt. An SA-1 that only spins costs three instructions for each of the main CPU's, so in
// games whose wait loop is known it is stopped there until the main CPU writes what it waits for.
#include <cstdio>

#include "core/host.h"
#include "core/settings.h"
#include "sa1/sa1_core.h"
#include "support/files.h"

namespace {

constexpr const char* HALTED = "halted";
constexpr const char* RESTARTED = "starts at cycles 0";  // The SA-1 counts none.

void log_event(const char* event) {
    const char* path = host_sa1_log_path();
    if (path == nullptr) return;
    // A pipe in the log's place would hold the machine until someone read it.
    if (File log; file_open_to_append(path, log)) {
        std::fprintf(log.get(), "%d SA1 %s\n", static_cast<int>(host_tick_count()), event);
    }
}

void restart() {
    if (sa1_state.executing || !sa1_has_started()) return;
    log_event(RESTARTED);
    sa1_state.executing = true;
}

}  // namespace

// The loop gets one whole turn in which to see what was written. An SA-1 that runs ahead of the
// main CPU halts only in step with it, so that the log tells the halt once, and when it came.
void sa1_note_wait_loop() {
    if (!settings.idle_loop_skip) return;
    if (sa1_state.wait_count == 0) {
        sa1_state.wait_count = 1;
    } else if (!sa1_held_back()) {
        log_event(HALTED);
        sa1_state.executing = false;
    }
}

void sa1_wake() {
    restart();
    sa1_state.wait_count = 0;
}

void sa1_wake_unless_stopped() {
    if (sa1_state.stopped) {
        sa1_state.executing = false;
    } else {
        restart();
    }
}
