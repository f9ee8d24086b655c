// Holds the emulation to the console's speed: sleeps when it is early, and leaves frames undrawn
// when it is late.
#include "core/host.h"
#include "core/ppu.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "shell/options.h"
#include "shell/wave_ring.h"

namespace {

// A longer wait than this is taken for a fault of the clock.
constexpr int64_t LONGEST_WAIT_MILLISECONDS = 501;

// With the sound ring full, the emulation may fall this far behind before any harm is in sight.
constexpr int64_t FRAMES_OF_GRACE = 3;

int64_t shell_deadline = 0;  // when the next frame is due, by the performance counter

// False when too many have been skipped in a row.
bool skip_next_frame() {
    if (ppu_runtime.skip_count >= shell_options.frame_skip) return false;
    ++ppu_runtime.skip_count;
    ppu_runtime.render_this_frame = false;
    return true;
}

void draw_next_frame() {
    ppu_runtime.skip_count = 0;
    ppu_runtime.render_this_frame = true;
}

int64_t frame_duration() {
    return settings.frame_time * QueryPerformanceFrequency() / 1'000'000;
}

// Returns the moment from which the next frame's time is counted.
int64_t keep_to_deadline(SoundPace sound) {
    const int64_t now = QueryPerformanceCounter();
    if (shell_deadline == 0) shell_deadline = now + 1;

    // The device's time is never quite the clock's. Having waited for it, we cannot be late.
    if (sound == SoundPace::WAITED) {
        draw_next_frame();
        return now + FRAMES_OF_GRACE * frame_duration();
    }
    const bool late = shell_deadline <= now;
    if (late && skip_next_frame()) return shell_deadline;

    const bool was_skipping = ppu_runtime.skip_count != 0;
    draw_next_frame();
    if (late) return now;
    if (was_skipping) return shell_deadline;

    const int64_t early_by = (shell_deadline - now) * 1000 / QueryPerformanceFrequency();
    if (early_by == 0 || early_by > LONGEST_WAIT_MILLISECONDS) return now;
    if (sound == SoundPace::NONE) Sleep(static_cast<uint32_t>(early_by - 1));
    return shell_deadline;
}

}  // namespace

void shell_pace_frame() {
    const SoundPace sound = wave_take_pace();
    if (shell_options.auto_skip) {
        shell_deadline = keep_to_deadline(sound) + frame_duration();
    } else if (!skip_next_frame()) {
        draw_next_frame();
    }
}
