/*
 * Interrupts the sound unit by reopening its output, by saving and restoring it, or by filling its
 * state with random values, then checks what it plays or how far its values stray. The comparing
 * tests play one note with and without the break and expect equal output. Spoilt values go through
 * apu_load_registers and dsp_restore_after_load before anything is mixed.
 */
#include <random>

#include "sound/sound_test.h"

namespace {

class SoundRestore : public SoundTest {
protected:
    // A note in mid-attack, off centre, with echo.
    static void start_note() {
        prepare_voice();
        write_dsp(DSP_VOL_RIGHT, 20);
        write_dsp(DSP_ADSR1, 0x87);
        write_dsp(DSP_MVOL_LEFT, 100);
        write_dsp(DSP_EVOL_LEFT, -50);
        write_dsp(DSP_EDL, 1);
        write_dsp(DSP_EON, 1);
        write_dsp(DSP_FLG, 0);
        write_dsp(DSP_KON, 1);
    }

    // Mostly the extremes, where the faults are.
    template <typename... Field>
    void spoil(Field&... fields) {
        const auto value = [&]() -> uint32_t {
            const uint32_t values[] = {0, 1, 0x7FFF, 0x8000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
            const uint32_t choice = random() % 12;
            // Choices 0 to 6 take a listed value, 8 and 10 keep all 32 bits, and 7, 9 and 11 shift
            // by 28 for a small number from 0 to 15.
            return choice < std::size(values) ? values[choice] : random() >> (choice % 2 * 28);
        };
        ((fields = static_cast<Field>(value())), ...);
    }

    void spoil_everything() {
        for (uint8_t& byte : sound_io.dsp_registers) byte = random();
        for (unsigned timer = 0; timer < 3; ++timer) {
            spoil(sound_io.timer_counter[timer], sound_io.timer_target[timer],
                  sound_io.timer_enabled[timer]);
        }
        DspState& d = dsp_state;
        spoil(sound_io.cycles, sound_registers.pc, d.master_volume_left, d.master_volume_right,
              d.echo_volume_left, d.echo_volume_right, d.echo_enabled, d.echo_feedback,
              d.echo_position, d.echo_length, d.pitch_mod_voices);
        for (DspVoice& v : d.voices) {
            spoil(v.state, v.noise, v.volume_left, v.volume_right, v.pitch, v.phase, v.loop,
                  v.env_level, v.eff_left, v.eff_right, v.env_target, v.env_counter, v.env_step,
                  v.attack_ms, v.decay_ms, v.sustain_ms, v.sustain_level, v.sample, v.saved_prev1,
                  v.saved_prev2, v.srcn, v.block_end, v.block_address, v.sample_index, v.env_mode);
        }
    }

    std::mt19937 random;
};

TEST_F(SoundRestore, ReopeningTheOutputGoesUnheard) {
    for (const bool stereo : {false, true}) {
        const auto play = [&](bool reopen) {
            power_on(RATE_32000, stereo);
            start_note();
            // 2000 values are 1000 stereo frames, or 31 ms, and 62.5 ms in mono, so the break
            // falls inside the 160 ms attack.
            mix(2000);
            if (reopen) sound_open_output(RATE_32000, stereo);
            return mix(2000);
        };
        EXPECT_EQ(play(true), play(false));
    }
}

TEST_F(SoundRestore, ReopeningInAnotherFormatIsAsIfItHadAlwaysBeenSo) {
    const struct {
        int from_rate;
        bool from_stereo;
        int to_rate;
        bool to_stereo;
    } cases[] = {
        {RATE_48000, true, RATE_16000, false},
        {RATE_8000, false, RATE_32000, true},
        {0, true, RATE_32000, true},
    };
    for (const auto& c : cases) {
        power_on(c.to_rate, c.to_stereo);
        start_note();
        const std::vector<int> expected = mix(2000);

        power_on(c.from_rate, c.from_stereo);
        start_note();
        // Nothing has been mixed since the note began, so the whole stretch must match. What was
        // worked out for the old rate, such as the voice's step, has to be made anew here.
        sound_open_output(c.to_rate, c.to_stereo);
        EXPECT_EQ(mix(2000), expected);
    }
}

TEST_F(SoundRestore, AVoiceInItsLastBlockDoesNotRunIntoTheNextSample) {
    for (const bool looping : {true, false}) {
        power_on();
        prepare_voice();
        // 0xC3 marks the end with a loop and 0xC1 the end alone. The block behind it has neither
        // mark and the opposite sign, as nybble 0xC is -4, so running on into it would show in the
        // output.
        poke(SAMPLE, brr_block(looping ? 0xC3 : 0xC1, 4));
        poke(SAMPLE + 9, brr_block(0xC0, 0xC));
        write_dsp(DSP_KON, 1);
        const int level = mix(2)[0];
        dsp_prepare_save();
        dsp_restore_after_load();
        EXPECT_EQ(mix(100), std::vector(100, looping ? level : 0));
    }
}

TEST_F(SoundRestore, NoStateCanUpsetTheUnit) {
    for (unsigned seed = 0; seed < 200; ++seed) {
        random.seed(seed);
        power_on(seed % 8, seed & 8);
        settings.interpolated_sound = seed & 16;
        // generate_n takes its generator by value. Without std::ref a copy would advance, and
        // spoil_everything would draw the same numbers again.
        std::generate_n(sound_cpu.ram, SOUND_RAM_SIZE, std::ref(random));
        spoil_everything();
        apu_load_registers();
        dsp_restore_after_load();

        mix(2000);
        for (const DspVoice& v : dsp_state.voices) {
            ASSERT_TRUE(v.state == ENVELOPE_OFF || (v.env_level >= 0 && v.env_level <= 127));
        }
        // A spoilt count of 0x80000000 is some two billion cycles behind. It has to be brought
        // within one line, 1368 cycles, before the CPU is asked to catch up.
        ASSERT_GE(sound_io.cycles, -1368);
        for (int line = 0; line < 20; ++line) {
            // Set again for each line, so that the CPU goes on through the random bytes even if
            // one of them has stopped it.
            sound_cpu.running = true;
            apu_catch_up(1368);
            sound_io.cycles -= 1368;
            apu_tick_timers(line);
        }
        mix(2000);
    }
}

}  // namespace
