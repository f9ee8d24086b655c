/*
 * Writes DSP registers and checks what they read back, how the voice's envelope and step follow,
 * and what comes out of the mixer. Most tests prepare a looping sample, key the voice on and then
 * count output values, which are samples of 1/32 ms at the usual 32000 Hz. The order of writes
 * matters, since several registers act differently before and after key on.
 */
#include "sound/brr.h"
#include "sound/sound_test.h"

namespace {

using SoundDsp = SoundTest;

TEST_F(SoundDsp, KeyRegistersShowWhichVoicesSound) {
    prepare_voice();
    write_dsp(DSP_KOF, 0x05);
    write_dsp(DSP_KON, 0x01);
    write_dsp(DSP_KON, 0x02);
    write_dsp(DSP_KON, 0x00);
    write_dsp(DSP_KON | 0x80, 0xFF);  // the mirror cannot be written
    // Keying on adds voices: 1, then 2, then 0 leave 3. It also takes a voice's bit out of KOF, so
    // the 5 written there has become 4.
    EXPECT_EQ(read_dsp(DSP_KON | 0x80), 0x03);
    EXPECT_EQ(read_dsp(DSP_KOF), 0x04);

    mix(64);
    EXPECT_EQ(read_dsp(DSP_ENDX), 0x01);  // it has looped
    write_dsp(DSP_ENDX, 0xFF);
    EXPECT_EQ(read_dsp(DSP_ENDX), 0x00);

    write_dsp(DSP_KOF, 0x01);
    write_dsp(DSP_GAIN, 0x7E);  // too late
    EXPECT_EQ(read_dsp(DSP_KON), 0x02);
    // The release drops one level every four samples, 127 x 4 = 508. Had the late GAIN write
    // counted, it would have started from 126 and taken 504.
    EXPECT_EQ(samples_until([&] { return voice.state == ENVELOPE_OFF; }), 508);
    EXPECT_EQ(read_dsp(DSP_KOF), 0x00);
}

TEST_F(SoundDsp, ASoftResetSilencesAndMutes) {
    prepare_voice();
    write_dsp(DSP_KON, 0x01);
    write_dsp(DSP_FLG, 0x85);
    // The reset bit drops out, the mute and echo write bits (0x60) are switched on, and the noise
    // clock of 5 stays: 0x65.
    EXPECT_EQ(read_dsp(DSP_FLG), 0x65);
    EXPECT_EQ(read_dsp(DSP_KON), 0);
    EXPECT_TRUE(sound_output.mute);
    write_dsp(DSP_FLG, 0x00);
    EXPECT_FALSE(sound_output.mute);
    EXPECT_EQ(mix(4), std::vector(4, 0));
}

TEST_F(SoundDsp, EnvelopesTakeTheirTimes) {
    const struct {
        const char* name;
        int first_level;  // by direct gain before the mode is chosen, or -1 to key on in the mode
        uint8_t adsr1, adsr2, gain;
        EnvelopeState until;
        double ms;
    } cases[] = {
        {"attack of 1 ms", -1, 0x8F, 0x00, 0, ENVELOPE_DECAY, 1},
        {"attack of 160 ms, 63 steps of 64", -1, 0x87, 0xE0, 0, ENVELOPE_SUSTAIN, 160 * 63 / 64.0},
        // 255/256 to the 175th takes 127 below 64, and to the 1238th below 1.
        {"decay to half", -1, 0xBF, 0x60, 0, ENVELOPE_SUSTAIN, 1 + 290 * 176 / 619.0},
        {"sustain", -1, 0x8F, 0xFA, 0, ENVELOPE_OFF, 1 + 110 * 2},
        {"exponential decrease", 127, 0, 0, 0xBA, ENVELOPE_OFF, 110},
        {"linear decrease", 64, 0, 0, 0x90, ENVELOPE_OFF, 130 / 2.0},
        {"linear increase", -1, 0, 0, 0xD4, ENVELOPE_DIRECT, 48 * 63 / 64.0},
        {"bent increase", -1, 0, 0, 0xF4, ENVELOPE_DIRECT, 48 * (48 + 61) / 55.0},
    };
    for (const auto& c : cases) {
        power_on();
        prepare_voice();
        // A decrease needs a level to fall from, so direct gain sets it and the voice is keyed on
        // before the mode is written. The other cases are keyed on last, with their mode already
        // in the registers.
        if (c.first_level >= 0) {
            write_dsp(DSP_GAIN, c.first_level);
            write_dsp(DSP_KON, 1);
        }
        write_dsp(DSP_ADSR1, c.adsr1);
        write_dsp(DSP_ADSR2, c.adsr2);
        write_dsp(DSP_GAIN, c.gain);
        if (c.first_level < 0) write_dsp(DSP_KON, 1);
        const int samples = samples_until([&] { return voice.state == c.until; });
        // 32 samples make a millisecond. The margin of one percent is less than a sample for the 1
        // ms attack, which must take exactly 32, and about 50 samples for the 157.5 ms one.
        EXPECT_NEAR(samples / 32.0, c.ms, c.ms / 100) << c.name;
    }
}

TEST_F(SoundDsp, AFastBentIncreaseFromFullStaysFull) {
    power_on(RATE_8000);
    prepare_voice();
    write_dsp(DSP_KON, 1);
    // The voice is already at 127 when the increase begins, and at 8000 Hz one output sample spans
    // four of the chip's, so the level has to be held at its top.
    write_dsp(DSP_GAIN, 0xFF);
    mix(2);
    EXPECT_EQ(voice.env_level, 127);
}

TEST_F(SoundDsp, AGainVoiceIgnoresAdsrAndOutlastsLevelZero) {
    prepare_voice();
    write_dsp(DSP_KON, 1);
    write_dsp(DSP_GAIN, 0);
    write_dsp(DSP_ADSR1, 0x8F);
    EXPECT_EQ(mix(100), std::vector(100, 0));
    // A direct level of 0 is silent but leaves the voice keyed on, unlike a decrease that arrives
    // at 0, which switches it off.
    EXPECT_EQ(read_dsp(DSP_KON), 1);
}

TEST_F(SoundDsp, WithoutSoundSyncTheFastestAttackIsSkipped) {
    settings.sound_sync = false;
    write_dsp(DSP_ADSR1, 0x8F);
    write_dsp(DSP_KON, 1);
    EXPECT_EQ(voice.state, ENVELOPE_DECAY);
    EXPECT_EQ(voice.env_level, 127);
}

TEST_F(SoundDsp, EnvxAndOutxReadTheVoice) {
    prepare_voice();
    voice.sample = 0x1234;
    EXPECT_EQ(read_dsp(DSP_OUTX), 0);
    write_dsp(DSP_KON, 1);
    // OUTX is the two halves of the sample put together by OR: 0x12 | 0x34 = 0x36.
    EXPECT_EQ(read_dsp(DSP_OUTX), 0x36);

    const struct {
        bool option, game_fix;
        uint8_t gain, envx;
    } cases[] = {
        {false, false, 0x80, 0},
        {true, false, 0x80, 127},
        {true, false, 0x40, 0},
        {false, true, 0x41, 0x41},
    };
    // The level is 127 in the first two cases, and the setting decides whether it is seen. A
    // direct level of 0x40 still reads 0 under the setting, while the game fix shows a direct 0x41
    // as it is.
    for (const auto& c : cases) {
        settings.envelope_height_reading = c.option;
        game_fixes.envelope_height_reading = c.game_fix;
        write_dsp(DSP_GAIN, c.gain);
        EXPECT_EQ(read_dsp(DSP_ENVX), c.envx);
    }
}

TEST_F(SoundDsp, PitchAndNoiseClockBecomeSteps) {
    write_dsp(DSP_PITCH_HIGH, 0xD0);  // only fourteen bits count
    // 0xD0 loses its top two bits, which leaves pitch 0x1000, or 32768 Hz at 8 Hz a unit. In
    // 65536ths of an output sample that is 32768 x 65536 / 32000 = 67108.
    EXPECT_EQ(voice.step, 67108);
    settings.fix_frequency = true;
    // The step is worked out when a pitch register is written, so the new setting needs this write
    // to take effect.
    write_dsp(DSP_PITCH_LOW, 0);
    EXPECT_EQ(voice.step, 65535);  // 67108 x 125 / 128

    settings.fix_frequency = false;
    write_dsp(DSP_NON, 1);
    write_dsp(DSP_FLG, 0x1C);  // 8000 Hz
    EXPECT_EQ(voice.step, 0x4000);
}

// On the chip PITCH 0x1000 takes one source sample for each of its own 32000 output samples a
// second, so a unit of pitch is 7.8125 Hz where the step counts 8. The frequency fix scales the
// step, already rounded down, by 7.8125 / 8 and rounds down again: it may fall one short of the
// chip's exact rate, never more, and is never sharp.
TEST_F(SoundDsp, TheFrequencyFixPlaysTheChipsPitch) {
    const struct {
        int rate_index;
        uint16_t pitch;
        uint32_t step;
    } cases[] = {
        {RATE_32000, 0x1000, 65535},  {RATE_32000, 0x0123, 4655},   {RATE_32000, 0x3FFF, 262127},
        {RATE_48000, 0x1000, 43690},  {RATE_48000, 0x3FFF, 174751}, {RATE_8000, 0x0001, 63},
        {RATE_8000, 0x3FFF, 1048511}, {RATE_16000, 0x2ABC, 350079},
    };
    for (const auto& c : cases) {
        power_on(c.rate_index);
        settings.fix_frequency = true;
        write_dsp(DSP_PITCH_LOW, low_byte(c.pitch));
        write_dsp(DSP_PITCH_HIGH, high_byte(c.pitch));
        EXPECT_EQ(voice.step, c.step) << c.pitch << " at " << sound_output.rate;
        const uint64_t exact = uint64_t{c.pitch} * 0x10000 * 32000 / 0x1000 / sound_output.rate;
        EXPECT_LE(voice.step, exact);
        // Pitch 1 at 8000 Hz shows the one short: 65.5 is cut to 65, then 65 x 125 / 128 to 63,
        // where the exact step is 64.
        EXPECT_GE(voice.step + 1, exact);
    }
}

TEST_F(SoundDsp, BrrFiltersPredictFromTwoSamples) {
    const struct {
        uint8_t header, data;
        int16_t first, second;
    } cases[] = {
        {0xC0, 0x7F, 28672, -4096}, {0xD0, 0x47, -32768, -8192},  // wraps
        {0x04, 0x01, 960, 901},                                   // 15/16 of the last
        {0x08, 0x00, 1472, 1846},  // 61/32 of the last, less 15/16 of the one before
        {0x0C, 0x00, 1424, 1727},  // 115/64 and 13/16
    };
    for (const auto& c : cases) {
        poke(SAMPLE, {c.header, c.data});
        voice.block_address = SAMPLE;
        // prev1 is the newer sample. Header 0x08 gives 1024 x 61/32 - 512 x 15/16 = 1952 - 480 =
        // 1472, and then 1472 and 1024 are the pair for the second sample. The pair is set again
        // for each case, so that every filter starts from the same history.
        voice.prev1 = 1024;
        voice.prev2 = 512;
        brr_decode_block(voice);
        EXPECT_EQ(voice.decoded[0], c.first) << +c.header;
        EXPECT_EQ(voice.decoded[1], c.second) << +c.header;
    }
}

TEST_F(SoundDsp, ASampleAtTheVeryEndOfMemoryIsSilence) {
    prepare_voice();
    // The address is stored low byte first: 0xFFF7. A block of nine bytes there ends on 0xFFFF, so
    // there is no room for another, and the voice must go off rather than read past the RAM.
    poke(DIRECTORY, {0xF7, 0xFF});
    write_dsp(DSP_KON, 1);
    EXPECT_EQ(mix(64), std::vector(64, 0));
    EXPECT_EQ(voice.state, ENVELOPE_OFF);
}

}  // namespace
