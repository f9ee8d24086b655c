// The sound unit by itself, just reset, with its output open at 32000 Hz in 16-bit stereo.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/settings.h"
#include "fixtures/test_files.h"
#include "headless_host.h"
#include "sound/apu.h"
#include "sound/dsp.h"
#include "sound/io_page.h"
#include "sound/mixer.h"
#include "support/bytes.h"

constexpr int RATE_8000 = 1, RATE_16000 = 3, RATE_32000 = 5, RATE_48000 = 7;

// Either format, as signed values.
inline std::vector<int> pcm_values(const Bytes& pcm) {
    std::vector<int> values;
    for (size_t i = 0; i < pcm.size(); i += sound_output.sixteen_bit ? 2 : 1) {
        values.push_back(sound_output.sixteen_bit ? load_le<int16_t>(&pcm[i]) : pcm[i] - 128);
    }
    return values;
}

class SoundTest : public testing::Test {
protected:
    static constexpr uint16_t PROGRAM = 0x0200;
    static constexpr uint16_t DIRECTORY = 0x1000;
    static constexpr uint16_t SAMPLE = 0x2000;

    void SetUp() override { power_on(); }

    static void power_on(int rate_index = RATE_32000, bool stereo = true, bool sixteen_bit = true) {
        ASSERT_TRUE(headless_init(true));
        game_fixes = {};
        settings.sixteen_bit_sound = sixteen_bit;
        apu_reset();
        ASSERT_TRUE(sound_init(rate_index, stereo));
    }

    static void poke(uint16_t address, const Bytes& bytes) {
        std::ranges::copy(bytes, sound_cpu.ram + address);
    }

    static void step(int instructions = 1) {
        for (int i = 0; i < instructions; ++i) apu_catch_up(sound_io.cycles + 1);
    }

    static void run(const Bytes& program) {
        poke(PROGRAM, program);
        sound_cpu.pc = PROGRAM;
        for (int i = 0; i < 100 && sound_cpu.pc != PROGRAM + program.size(); ++i) step();
        apu_store_registers();
    }

    static void write_dsp(uint8_t number, uint8_t value) {
        apu_write_byte(SOUND_DSP_ADDRESS, number);
        apu_write_byte(SOUND_DSP_DATA, value);
    }

    static uint8_t read_dsp(uint8_t number) {
        apu_write_byte(SOUND_DSP_ADDRESS, number);
        return apu_read_byte(SOUND_DSP_DATA);
    }

    // A block of sixteen equal differences.
    static Bytes brr_block(uint8_t header, uint8_t nibble) {
        Bytes block(9, nibble * 0x11);
        block[0] = header;
        return block;
    }

    // Voice 0 on sample 0, at full volume, full direct gain and about one source sample to each
    // output sample. The sample is a single looping block at a steady 16384.
    static void prepare_voice() {
        poke(DIRECTORY, {low_byte(SAMPLE), high_byte(SAMPLE), low_byte(SAMPLE), high_byte(SAMPLE)});
        poke(SAMPLE, brr_block(0xC3, 4));
        write_dsp(DSP_DIR, high_byte(DIRECTORY));
        write_dsp(DSP_VOL_LEFT, 127);
        write_dsp(DSP_VOL_RIGHT, 127);
        write_dsp(DSP_PITCH_LOW, 0xA0);
        write_dsp(DSP_PITCH_HIGH, 0x0F);
        write_dsp(DSP_GAIN, 127);
    }

    static std::vector<int> mix(size_t values) {
        Bytes pcm(values * (sound_output.sixteen_bit ? 2 : 1), 0x55);
        sound_mix_buffer(pcm);
        return pcm_values(pcm);
    }

    // Mixes stereo a sample at a time. Returns how many it took.
    template <typename Condition>
    static int samples_until(Condition done) {
        int samples = 0;
        for (; samples < 100000 && !done(); ++samples) mix(2);
        return samples;
    }

    DspVoice& voice = dsp_state.voices[0];
};
