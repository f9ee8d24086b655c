/*
 * Turns the DSP's registers into the voice state that the mixer plays from. A key on picks the
 * sample and the step and starts the envelope, but leaves the first block to be decoded by the
 * mixer, which stops the voice when its sound or envelope ends. The step depends on the pitch, the
 * noise flag and clock, and the output's rate, so it is worked out again when one changes.
 */
#include "sound/voice.h"

#include "core/settings.h"
#include "sound/dsp_registers.h"
#include "sound/envelope.h"
#include "sound/io_page.h"

namespace {

// In Hz, by FLG's noise clock.
constexpr uint16_t dsp_noise_rates[32] = {
    0,   16,  21,  25,   31,   42,   50,   63,   84,   100,  125,  167,  200,  250,   333,   400,
    500, 667, 800, 1000, 1300, 1600, 2000, 2700, 3200, 4000, 5300, 6400, 8000, 10700, 16000, 32000,
};

uint16_t dsp_directory_entry(unsigned srcn) {
    // Four bytes an entry, the start and then the loop: with DIR = 0x3C, sample 2 has them at
    // 0x3C08 and 0x3C0A.
    return (dsp_register(DSP_DIR) << 8) + srcn * 4;
}

}  // namespace

void dsp_reset_voice(DspVoice& voice) {
    voice.state = voice.env_mode = ENVELOPE_OFF;
    voice.noise = voice.loop = false;
    voice.volume_left = voice.volume_right = voice.eff_left = voice.eff_right = 0;
    voice.pitch = voice.phase = 0;
    voice.env_level = voice.env_value = voice.env_direction = voice.env_target = 0;
    voice.env_counter = voice.env_step = 0;
    voice.attack_ms = voice.decay_ms = voice.sustain_ms = 0;
    voice.release_ms = voice.sustain_level = 0;
}

void dsp_set_voice_volume(DspVoice& voice, int left, int right) {
    voice.volume_left = left_output_volume(left, right);
    voice.volume_right = right;
    dsp_update_effective_volume(voice);
}

void dsp_set_voice_pitch(DspVoice& voice, uint32_t pitch) {
    voice.pitch = (pitch & PITCH_MASK) * HZ_PER_PITCH_UNIT;
    dsp_update_voice_step(voice);
}

void dsp_update_voice_step(DspVoice& voice) {
    if (sound_output.rate == 0) return;
    const uint64_t hz =
        voice.noise ? dsp_noise_rates[dsp_register(DSP_FLG) & FLG_NOISE_CLOCK] : voice.pitch;
    // In 64 bits, since the highest pitch overflows 32. Pitch 0x1000 counts as 32768 Hz, which at
    // a rate of 32000 gives 67108, or 65535 with the fix.
    const uint64_t step = hz * FIXED_ONE / sound_output.rate;
    voice.step = settings.fix_frequency ? step * PITCH_FIX_NUMERATOR / PITCH_FIX_DENOMINATOR : step;
}

void dsp_key_on(unsigned number) {
    DspVoice& voice = dsp_state.voices[number];
    // Set before the step is updated, which reads it to choose between noise clock and pitch.
    voice.noise = dsp_register(DSP_NON) & voice_bit(number);
    dsp_update_voice_step(voice);

    voice.srcn = dsp_register(number, DSP_SRCN);
    voice.block_address = dsp_sample_start(voice.srcn);
    voice.need_first_block = true;
    // With `block_end` still set, the mixer would loop or finish instead of decoding the first
    // block.
    voice.loop = voice.block_end = false;
    voice.prev1 = voice.prev2 = 0;
    voice.sample_index = 0;
    voice.next_sample = 0;
    voice.interp_step = 0;

    dsp_start_envelope(number);
}

void dsp_stop_voice(unsigned number) {
    DspVoice& voice = dsp_state.voices[number];
    // The mixer passes over a voice in this state.
    voice.state = voice.env_mode = ENVELOPE_OFF;
    const uint8_t bit = voice_bit(number);
    dsp_register(DSP_ENDX) |= bit;
    dsp_register(DSP_KON) &= ~bit;
    dsp_register(DSP_KOF) &= ~bit;
    sound_io.keyed_on &= ~bit;
}

uint16_t dsp_sample_start(unsigned srcn) {
    return sound_ram_word(dsp_directory_entry(srcn));
}

uint16_t dsp_sample_loop(unsigned srcn) {
    return sound_ram_word(dsp_directory_entry(srcn) + 2);
}
