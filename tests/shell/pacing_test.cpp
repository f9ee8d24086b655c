// The pacing and the sound ring together, on a simulated clock.
#include <gtest/gtest.h>

#include "core/host.h"
#include "core/ppu.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "shell/options.h"
#include "shell/simulated_platform.h"
#include "shell/wave_ring.h"
#include "sound/mixer.h"

namespace {

// Indexed by the rate number given to `wave_open`: 5 is 32000 Hz.
constexpr uint32_t RATES[] = {0, 8000, 11025, 16000, 22050, 32000, 44100, 48000};
constexpr int64_t SECOND = 1'000'000;

// Also sets the length of a sound buffer, so it must be right before `wave_open` is called.
uint32_t frame_rate = 60;

// Microseconds of work for a frame.
struct Machine {
    int64_t drawn, skipped;
};
constexpr Machine FAST = {3000, 1000};
constexpr Machine SLOW = {30000, 6000};

struct Played {
    int frames = 0, skipped = 0;
    double frames_per_second = 0;
};

class Pacing : public testing::Test {
protected:
    Pacing() { set_up(60); }
    ~Pacing() override { wave_close(); }

    // Closes the device before resetting the simulation, so a test can call this again for each of
    // its cases. It resets `simulation` too, so a case sets its own device behaviour afterwards.
    static void set_up(uint32_t frames_per_second) {
        wave_close();
        simulation = {};
        frame_rate = frames_per_second;
        settings.frame_time = frame_rate == 60 ? 16667 : 20000;
        shell_options = {.auto_skip = true, .frame_skip = 5};
        // Whatever deadline another test has left behind is forgotten in the first few frames.
        let_time_pass(10 * SECOND);
        play(1, FAST, false);
    }

    static Played play(int seconds, Machine machine, bool sound) {
        Played played;
        const int64_t start = QueryPerformanceCounter();
        for (; QueryPerformanceCounter() - start < seconds * SECOND; ++played.frames) {
            // Read before `shell_pace_frame`, which decides about the next frame. The order
            // follows a real frame: work, hand over the sound, then wait.
            played.skipped += !ppu_runtime.render_this_frame;
            let_time_pass(ppu_runtime.render_this_frame ? machine.drawn : machine.skipped);
            if (sound) wave_submit_frame();
            shell_pace_frame();
        }
        // Divides by the time really taken, since the last frame usually ends after the requested
        // span.
        played.frames_per_second = played.frames * 1e6 / (QueryPerformanceCounter() - start);
        return played;
    }

    static void expect_full_speed(const Played& played) {
        EXPECT_NEAR(played.frames_per_second, frame_rate, frame_rate * 0.01);
    }
};

TEST_F(Pacing, WithoutSoundTheClockSetsThePace) {
    settings.sound_sync = true;
    for (const uint32_t frames_per_second : {60, 50}) {
        set_up(frames_per_second);
        const Played played = play(60, FAST, false);
        expect_full_speed(played);
        EXPECT_EQ(played.skipped, 0);
    }
}

TEST_F(Pacing, TenMinutesOfSoundAtAnyRateSkipNoFrame) {
    const struct {
        uint32_t frames_per_second;
        double device_speed;
        int64_t device_period;
    } cases[] = {{60, 1, 5000}, {50, 1, 16000}, {60, 0.997, 93000}, {60, 1.003, 16000}};
    for (const auto& c : cases) {
        for (int rate = 1; rate <= 7; ++rate) {
            SCOPED_TRACE(testing::Message() << "case " << &c - cases << ", rate " << RATES[rate]);
            set_up(c.frames_per_second);
            simulation = {c.device_speed, c.device_period};
            ASSERT_TRUE(wave_open(rate, false));
            const Played played = play(600, FAST, true);
            expect_full_speed(played);
            EXPECT_EQ(played.skipped, 0);
        }
    }
}

TEST_F(Pacing, ASlowMachineSkipsToKeepUpAndStopsWhenItCan) {
    ASSERT_TRUE(wave_open(5, false));
    // In the second round the device stays open but gets no more buffers, so the clock must take
    // over.
    for (const bool sound : {true, false}) {
        const Played slow = play(60, SLOW, sound);
        expect_full_speed(slow);
        // 16.667 ms = 30 ms x 44 % + 6 ms x 56 %.
        EXPECT_NEAR(100.0 * slow.skipped / slow.frames, 56, 5);
        // Gives the backlog of the slow stretch a second to clear before skips are counted.
        play(1, FAST, sound);
        EXPECT_EQ(play(10, FAST, sound).skipped, 0);
    }
}

TEST_F(Pacing, NoMoreThanFrameSkipFramesGoUndrawn) {
    // At 50 ms a frame the program is always late, yet draws at least every third frame: 80 of 120
    // are skipped. Without `auto_skip` it does not wait at all, so 1 ms frames give 6000, of which
    // five in six go undrawn.
    const struct {
        bool auto_skip;
        uint32_t frame_skip;
        Machine machine;
        int frames, skipped;  // in six seconds
    } cases[] = {
        {true, 2, {50000, 50000}, 120, 80},
        {true, 0, {50000, 50000}, 120, 0},
        {false, 5, {1000, 1000}, 6000, 5000},
        {false, 0, {1000, 1000}, 6000, 0},
    };
    for (const auto& c : cases) {
        set_up(60);
        shell_options = {.auto_skip = c.auto_skip, .frame_skip = c.frame_skip};
        const Played played = play(6, c.machine, false);
        EXPECT_EQ(played.frames, c.frames);
        EXPECT_EQ(played.skipped, c.skipped);
    }
}

TEST_F(Pacing, ABusyDeviceIsAskedAgainButNotForEver) {
    simulation.busy_opens = 2;
    EXPECT_TRUE(wave_open(5, false));
    // More refusals than the program will sit through, so `wave_open` has to give up and return
    // false.
    simulation.busy_opens = 1'000'000;
    EXPECT_FALSE(wave_open(5, false));
    simulation = {.device_missing = true};
    EXPECT_FALSE(wave_open(5, false));
    // Frames are still submitted without a device; they must do no harm, and the clock keeps the
    // pace.
    play(1, FAST, true);
    expect_full_speed(play(10, FAST, true));
}

TEST_F(Pacing, TheGameOutlivesItsSoundDeviceAndTakesItBack) {
    ASSERT_TRUE(wave_open(5, false));
    play(1, FAST, true);
    for (const bool stopped : {true, false}) {
        simulation.device_stopped = stopped;
        // Five seconds to notice the change before counting. A stopped device never returns a
        // buffer, so the game must cease to wait for it and write nothing; once it runs again,
        // every frame writes one buffer.
        play(5, FAST, true);
        simulation.buffers_written = 0;
        const Played played = play(10, FAST, true);
        expect_full_speed(played);
        EXPECT_EQ(simulation.buffers_written, stopped ? 0 : played.frames);
    }
}

}  // namespace

// The mixer's part: buffers of 8-bit mono, rounded up to an even length.
void sound_set_output_rate(int rate_index) {
    sound_output = {.rate = RATES[rate_index]};
    // 32000 / 60 is cut to 533 and becomes 534, while an even 160 stays 160.
    sound_output.buffer_bytes = (sound_output.rate / frame_rate + 1) / 2 * 2;
}

// Leaves the buffer as it is, because only its length matters to the timing.
void sound_mix_buffer(std::span<uint8_t> /*buffer*/) {}
