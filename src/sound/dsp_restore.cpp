// The DSP across a save state, and across a reopening of the output.
#include <algorithm>

#include "sound/dsp_registers.h"
#include "sound/echo.h"
#include "sound/envelope.h"
#include "sound/voice.h"

namespace {

// A volume is a signed byte, or in mono the mean of two magnitudes.
constexpr int16_t LOUDEST = 128;

// No phase of an envelope is faster than this, at the lowest output rate.
constexpr uint32_t FASTEST_ENVELOPE_STEP = 16 * FIXED_ONE;

void limit_volumes(int16_t& left, int16_t& right) {
    left = std::clamp<int16_t>(left, -LOUDEST, LOUDEST);
    right = std::clamp<int16_t>(right, -LOUDEST, LOUDEST);
}

void limit_envelope(DspVoice& voice) {
    if (voice.state > ENVELOPE_EXPONENTIAL_DECREASE) voice.state = ENVELOPE_OFF;
    if (voice.env_mode > ENVELOPE_EXPONENTIAL_DECREASE) voice.env_mode = ENVELOPE_OFF;
    // An envelope that has run out may have overshot.
    const int32_t lowest = voice.state == ENVELOPE_OFF ? -ENVELOPE_FULL : 0;
    voice.env_level = std::clamp(voice.env_level, lowest, ENVELOPE_FULL);
    voice.env_target = std::clamp<int16_t>(voice.env_target, 0, ENVELOPE_FULL);
    voice.env_counter %= FIXED_ONE;
    voice.env_step = std::min(voice.env_step, FASTEST_ENVELOPE_STEP);
    voice.sustain_level = std::min(voice.sustain_level, SUSTAIN_LEVEL_FULL);
}

// `block_address` and `srcn` are safe with any value, and `sample_index` is about to be replaced.
void restore_voice(DspVoice& voice) {
    limit_envelope(voice);
    limit_volumes(voice.volume_left, voice.volume_right);
    limit_volumes(voice.eff_left, voice.eff_right);
    voice.pitch = std::min(voice.pitch, PITCH_MASK * HZ_PER_PITCH_UNIT);
    voice.phase %= FIXED_ONE;

    voice.need_first_block = true;
    voice.env_value = voice.env_level << ENVELOPE_FRACTION_BITS;
    voice.next_sample = 0;
    voice.interp_step = 0;
    voice.prev1 = voice.saved_prev1;
    voice.prev2 = voice.saved_prev2;
}

// Undoes the averaging of mono, where the registers show what was averaged. They need not: a reset
// changes the volumes without them.
int unmixed_left(int left, int right, uint8_t left_register, uint8_t right_register) {
    const int written = signed_byte(left_register);
    const bool averaged =
        right == signed_byte(right_register) && left == mono_volume(written, right);
    return averaged ? written : left;
}

void follow_output_format(unsigned number) {
    DspVoice& voice = dsp_state.voices[number];
    const int left =
        unmixed_left(voice.volume_left, voice.volume_right, dsp_register(number, DSP_VOL_LEFT),
                     dsp_register(number, DSP_VOL_RIGHT));
    if (left_output_volume(left, voice.volume_right) != voice.volume_left) {
        dsp_set_voice_volume(voice, left, voice.volume_right);
    }
    dsp_update_voice_step(voice);
}

}  // namespace

void dsp_follow_output_format() {
    const DspState& dsp = dsp_state;
    dsp_set_master_volume(unmixed_left(dsp.master_volume_left, dsp.master_volume_right,
                                       dsp_register(DSP_MVOL_LEFT), dsp_register(DSP_MVOL_RIGHT)),
                          dsp.master_volume_right);
    dsp_set_echo_volume(unmixed_left(dsp.echo_volume_left, dsp.echo_volume_right,
                                     dsp_register(DSP_EVOL_LEFT), dsp_register(DSP_EVOL_RIGHT)),
                        dsp.echo_volume_right);
    dsp_set_echo_delay();
    for (unsigned number = 0; number < VOICE_COUNT; ++number) follow_output_format(number);
}

void dsp_change_output_format() {
    dsp_follow_output_format();
    for (unsigned number = 0; number < VOICE_COUNT; ++number) dsp_retime_envelope(number);
    echo_clear();
}

void dsp_prepare_save() {
    for (DspVoice& voice : dsp_state.voices) {
        voice.saved_prev1 = static_cast<int16_t>(voice.prev1);
        voice.saved_prev2 = static_cast<int16_t>(voice.prev2);
    }
}

void dsp_restore_after_load() {
    dsp_state.echo_write = !(dsp_register(DSP_FLG) & FLG_ECHO_WRITE_OFF);
    dsp_state.echo_voices = dsp_register(DSP_EON);
    dsp_state.echo_feedback = signed_byte(dsp_register(DSP_EFB));
    limit_volumes(dsp_state.master_volume_left, dsp_state.master_volume_right);
    limit_volumes(dsp_state.echo_volume_left, dsp_state.echo_volume_right);
    for (unsigned number = 0; number < VOICE_COUNT; ++number) {
        dsp_set_fir_tap(number, signed_byte(dsp_register(number, DSP_FIR)));
        restore_voice(dsp_state.voices[number]);
    }
    // The state may have been saved with another rate, or in mono.
    dsp_follow_output_format();
}
