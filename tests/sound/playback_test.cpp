// Whole cartridges: what they upload through the ports is played, and the output measured.
#include <cmath>

#include "core/memory_map.h"
#include "fixtures/machine_test.h"
#include "sound/sound_test.h"

namespace {

// One channel of the recording, scaled to 16 bits, with times in milliseconds.
class Channel {
public:
    explicit Channel(unsigned channel) {
        const std::vector<int> values = pcm_values(headless.sound);
        const unsigned channels = sound_output.stereo ? 2 : 1;
        // In mono the remainder is 0 for either channel, so left and right read the same values.
        // The recording must still be in the format that sound_output describes.
        for (size_t i = channel % channels; i < values.size(); i += channels) {
            samples_.push_back(values[i] * (sound_output.sixteen_bit ? 1 : 256));
        }
    }

    int peak(double from, double to) const {
        int loudest = 0;
        for (size_t i = at(from); i < at(to); ++i) {
            // at() throws if the span runs past the recording, so a test that recorded too little
            // fails instead of passing on missing sound.
            loudest = std::max(loudest, std::abs(samples_.at(i)));
        }
        return loudest;
    }

    double first_above(int level, double from = 0) const {
        size_t i = at(from);
        while (i < samples_.size() && std::abs(samples_[i]) <= level) ++i;
        // If nothing is louder than the level, this is the time at which the recording ends, not
        // an error.
        return i * 1000.0 / sound_output.rate;
    }

    double hertz(double from, double to) const {
        int periods = 0;
        for (size_t i = at(from); i < at(to); ++i) {
            // Counts the steps from below zero up to it, and so looks one sample past the span. In
            // 300 ms, 512 Hz has 153.6 periods; a count of 153 or 154 gives 510 or 513.3, within
            // the margin of 4 that check_tone allows.
            periods += samples_.at(i) < 0 && samples_.at(i + 1) >= 0;
        }
        return periods * 1000 / (to - from);
    }

private:
    static size_t at(double ms) { return std::lround(ms * sound_output.rate / 1000); }

    std::vector<int> samples_;
};

class Playback : public MachineTest {
protected:
    static void record(const std::string& cartridge, int frames) {
        insert_file(built_cartridge(cartridge));
        headless.record_sound = true;
        run_frames(frames);
    }

    static void check_tone(const Channel& left, double start) {
        // 16000 through a volume, a level and a master volume of 127. Mono takes half the volume.
        const double full = 16000 * std::pow(127 / 128.0, 3) / (sound_output.stereo ? 1 : 2);
        EXPECT_NEAR(left.hertz(start + 180, start + 480), 512, 4);
        // The tone climbs steadily, so it is near half its height at 80 ms and at full height by
        // 160 ms. It holds that until 480 ms and must be gone by 560 ms. Full is about 15628 in
        // stereo and 7814 in mono.
        EXPECT_NEAR(left.peak(start + 75, start + 80), full / 2, full / 12);
        EXPECT_NEAR(left.peak(start + 160, start + 170), full, full / 25);
        EXPECT_NEAR(left.peak(start + 470, start + 480), full, full / 25);
        EXPECT_EQ(left.peak(start + 560, start + 720), 0);
    }

    static void check_blip(const Channel& right, double start) {
        // The search starts after the tone has died away, because in mono the left side's tone is
        // in this channel too.
        const double blip = right.first_above(1000, start + 720);
        // Skipping 40 ms steps over the blip itself. The lower threshold is for the echo, which
        // comes back at half height.
        const double echo = right.first_above(500, blip + 40);
        EXPECT_NEAR(blip - start, 760, 30);  // notes start with a buffer
        // 0.3 ms is a little over two samples at 8000 Hz, the coarsest rate.
        EXPECT_NEAR(echo - blip, 80, 0.3);
        EXPECT_NEAR(right.peak(echo, echo + 20), right.peak(blip, blip + 20) / 2, 300);
        // Silence after the echo shows that it is not fed back for a second round.
        EXPECT_EQ(right.peak(echo + 20, echo + 150), 0);
    }
};

TEST_F(Playback, PitchEnvelopeSidesAndEchoHoldInEveryFormat) {
    for (int format = 0; format < 7 * 4; ++format) {
        ASSERT_TRUE(headless_init(true));
        // The 28 formats are seven rates by four: bit 0 chooses stereo and bit 1 sixteen bits.
        // These settings must be in place before record starts the cartridge.
        settings.sound_quality = 1 + format / 4;
        settings.stereo = format & 1;
        settings.sixteen_bit_sound = format & 2;
        record("sound_check", 70);
        SCOPED_TRACE(testing::Message() << sound_output.rate << " Hz, format " << format % 4);

        const Channel left(0), right(1);
        const double start = left.first_above(0);
        check_tone(left, start);
        check_blip(right, start);
        // Mono mixes the sides together, so silence on the other side can be asked for in stereo
        // alone.
        if (settings.stereo) {
            EXPECT_EQ(right.peak(0, start + 720), 0);
            EXPECT_EQ(left.peak(start + 720, start + 1000), 0);
        }
    }
}

constexpr uint32_t MUSIC_STARTED = 0x0100;

TEST_F(Playback, TheTuneKeepsEightVoicesAndTheEchoBusyWithoutClipping) {
    // The first 30 frames give the cartridge time to upload its music and start all eight voices.
    // With the 1020 that follow, the recording is 17.5 seconds at 60 frames a second, enough for
    // the spans measured below.
    record("music_check", 30);
    EXPECT_NE(dsp_state.echo_enabled, 0);
    for (int frame = 0; frame < 1020; ++frame) {  // once round, and a little more
        run_frames(1);
        ASSERT_EQ(sound_io.keyed_on, 0xFF) << "frame " << frame;
    }
    for (const unsigned side : {0, 1}) {
        const Channel channel(side);
        // A clipped sample would stand at 32767, so a peak under 32000 rules clipping out. The
        // next check makes sure the tune is still sounding in its last 200 ms.
        EXPECT_LT(channel.peak(0, 17000), 32000);
        EXPECT_GT(channel.peak(16800, 17000), 4000);
    }
}

TEST_F(Playback, TheUploadDoesNotWaitForASoundCpuThatIsOff) {
    ASSERT_TRUE(headless_init(false));
    record("music_check", 2);
    // With no sound CPU to answer on the ports, an upload that waited for replies would not get
    // this far, and the byte would not be 1 after two frames.
    EXPECT_EQ(memory_map.ram[MUSIC_STARTED], 1);
}

}  // namespace
