/*
 * Checks the mixer's output against a second, plain mixer on random music, and against worked
 * figures for volumes, muting, echo and buffer sizes. For the random music, RAM and echo are
 * filled once per seed, filter and voices are changed before every frame, and both mixers then
 * play the same registers. A count given to mix is in single values, so a stereo frame takes two.
 */
#include <random>

#include "core/memory_map.h"
#include "sound/reference_mixer.h"
#include "sound/sound_test.h"

namespace {

class Mixer : public SoundTest {
protected:
    // Any bytes are samples. Half the seeds thin out the end bits and ranges, for longer and
    // quieter ones.
    void fill_ram(bool tame) {
        // The first page is left alone, as it holds the I/O registers.
        for (uint32_t address = 0x100; address < SOUND_RAM_SIZE; ++address) {
            sound_cpu.ram[address] = random() & (tame && random() % 16 != 0 ? 0x7E : 0xFF);
        }
    }

    void scramble_filter() {
        const bool filtered = random() % 4 != 0;
        for (int tap = 0; tap < 8; ++tap) {
            write_dsp(tap << 4 | DSP_FIR, filtered ? random() % 128 - 64 : 0);
        }
    }

    void scramble_echo() {
        for (const uint8_t number : {DSP_EFB, DSP_EON, DSP_DIR}) write_dsp(number, random());
        write_dsp(DSP_EDL, random() % 3);
        // The mask keeps the reset, mute and echo write bits clear, since any of them would
        // silence part of what is being compared.
        write_dsp(DSP_FLG, random() & FLG_NOISE_CLOCK);
    }

    void scramble_voices() {
        // 0x77 limits the number to registers 0 to 7 of the eight voices: volumes, pitch, source,
        // envelope and gain.
        for (int i = 0; i < 24; ++i) write_dsp(random() & 0x77, random());
        for (const uint8_t number :
             {DSP_MVOL_LEFT, DSP_MVOL_RIGHT, DSP_EVOL_LEFT, DSP_EVOL_RIGHT, DSP_ENDX}) {
            write_dsp(number, random());
        }
        for (const uint8_t number : {DSP_PMON, DSP_NON, DSP_KOF, DSP_KON}) {
            // Joining two random numbers by AND leaves each bit set one time in four, so about two
            // of the eight voices are picked. KOF goes before KON, so a voice in both is keyed on.
            write_dsp(number, random() & random());
        }
    }

    std::mt19937 random;
};

TEST_F(Mixer, AgreesWithAPlainMixerOnRandomMusic) {
    for (unsigned seed = 0; seed < 112; ++seed) {
        random.seed(seed);
        // Seven rates and sixteen settings of the four low bits have no common factor, so 112
        // seeds meet each pairing exactly once. Rate 0 is left out because it has no buffer.
        power_on(1 + seed % 7, seed & 1, seed & 2);
        settings.interpolated_sound = seed & 4;
        fill_ram(seed & 8);
        scramble_echo();
        ReferenceMixer reference;
        const size_t count = sound_output.buffer_bytes / (sound_output.sixteen_bit ? 2 : 1);
        for (int frame = 0; frame < 20; ++frame) {
            scramble_filter();
            scramble_voices();
            const std::vector<int> expected = reference.mix(count);
            ASSERT_EQ(mix(count), expected) << "seed " << seed << ", frame " << frame;
            ASSERT_EQ(read_dsp(DSP_ENDX), reference.endx);
            for (unsigned number = 0; number < VOICE_COUNT; ++number) {
                const DspVoice &ours = dsp_state.voices[number], &theirs = reference.voices[number];
                ASSERT_EQ(std::tie(ours.state, ours.env_level, ours.eff_left, ours.phase),
                          std::tie(theirs.state, theirs.env_level, theirs.eff_left, theirs.phase));
            }
        }
    }
}

TEST_F(Mixer, VolumesReachTheirChannels) {
    // The voice is 16384 at a level of 127: volumes of 65 and -33 come to 8192 and -4096.
    const struct {
        const char* name;
        bool stereo, reverse, master_max;
        std::vector<int> expected;
    } cases[] = {
        {"stereo", true, false, false, {4096, 1024}},
        {"reversed, which exchanges the master volumes", true, true, false, {-2048, -2048}},
        {"mono, from the means of the magnitudes", false, false, false, {2304, 2304}},
        {"with the master volume held up", true, false, true, {8128, -4064}},
    };
    for (const auto& c : cases) {
        power_on(RATE_32000, c.stereo);
        settings.reverse_stereo = c.reverse;
        settings.master_volume_max = c.master_max;
        prepare_voice();
        write_dsp(DSP_VOL_LEFT, 65);
        write_dsp(DSP_VOL_RIGHT, -33);
        write_dsp(DSP_MVOL_LEFT, 64);
        write_dsp(DSP_MVOL_RIGHT, -32);
        write_dsp(DSP_KON, 1);
        // In stereo, master volumes of 64 and -32 give 8192 / 2 = 4096 and -4096 / -4 = 1024. In
        // mono the volumes average 49, which the level brings to 48, and the master volumes
        // average 48: 16384 x 48/128 x 48/128 = 2304.
        EXPECT_EQ(mix(2), c.expected) << c.name;
    }
}

TEST_F(Mixer, MuteIsSilenceAndStopsTime) {
    for (const bool sixteen_bit : {false, true}) {
        power_on(RATE_32000, true, sixteen_bit);
        prepare_voice();
        write_dsp(DSP_KON, 1);
        write_dsp(DSP_FLG, FLG_MUTE);
        EXPECT_EQ(mix(100), std::vector(100, 0));
        // Unmuted, the prepared sample comes round within 64 values and sets its bit here, so a 0
        // shows that the voice has not moved.
        EXPECT_EQ(read_dsp(DSP_ENDX), 0);
    }
}

TEST_F(Mixer, TheEchoStartsEmptyAndCanBeDisabled) {
    prepare_voice();
    write_dsp(DSP_MVOL_LEFT, 1);
    write_dsp(DSP_MVOL_LEFT, 0);
    write_dsp(DSP_EVOL_LEFT, 64);
    write_dsp(DSP_EDL, 1);
    write_dsp(DSP_EON, 1);
    write_dsp(DSP_KON, 1);
    for (const bool disabled : {false, false, true}) {
        settings.disable_echo = disabled;
        write_dsp(DSP_FLG, FLG_ECHO_WRITE_OFF);
        // Letting echo writes back in starts with an empty buffer. The second pass depends on
        // this, as it would otherwise hear the echo left by the first.
        write_dsp(DSP_FLG, 0);
        EXPECT_EQ(mix(1024), std::vector(1024, 0));
        // A delay of 1 is 16 ms, or 512 stereo frames, hence the 1024 silent values before this.
        // With the master volume at 0 the echo is heard alone, at half strength for an EVOL of 64:
        // 8064.
        EXPECT_EQ(mix(2)[0], disabled ? 0 : 16384 * 126 / 128 / 2);
    }
}

TEST_F(Mixer, BuffersHoldWholeSampleFrames) {
    const struct {
        int rate_index;
        bool stereo, sixteen_bit;
        uint32_t frame_rate, bytes;
    } cases[] = {
        {1, true, true, 60, 536},   {4, true, true, 60, 1472},  {5, true, true, 60, 2136},
        {7, true, true, 50, 3840},  {1, false, false, 60, 134}, {2, false, true, 60, 368},
        {6, false, false, 60, 736}, {0, true, true, 60, 0},
    };
    for (const auto& c : cases) {
        memory_map.frame_rate = c.frame_rate;
        settings.sixteen_bit_sound = c.sixteen_bit;
        EXPECT_TRUE(sound_init(c.rate_index, c.stereo));
        // Rate 1 needs 134 frames for a picture frame at 60 a second, a whole number above the
        // exact share: 536 bytes at four a frame, 134 at one. Rate 0 opens successfully but has no
        // buffer and stays mute.
        EXPECT_EQ(sound_output.buffer_bytes, c.bytes);
        EXPECT_EQ(sound_output.mute, c.rate_index == 0);
    }
}

}  // namespace
