/*
 * Turns reads and writes of the DSP's registers into changes to the voices, the echo and the
 * output. A write is stored in the register file first and acted on afterwards, so a handler finds
 * both halves of a pair there; KON is the exception. Some effects are skipped when the value has
 * not changed. Reads return the stored byte, except that a voice's envelope and output come from
 * its live state.
 */
#include "sound/dsp_registers.h"

#include <utility>

#include "core/settings.h"
#include "sound/echo.h"
#include "sound/envelope.h"
#include "sound/voice.h"

namespace {

constexpr uint8_t REGISTER_NUMBER_MASK = 0x7F;  // the upper half is a read-only mirror
constexpr int FULL_VOLUME = 127;

// In mono both outputs get `left`, which the callers have already averaged. In stereo, 100 and 20
// become 20 and 100 when reversed.
std::array<int32_t, 2> in_output_order(int left, int right) {
    if (!sound_output.stereo) return {left, left};
    if (settings.reverse_stereo) return {right, left};
    return {left, right};
}

void set_full_master_volume() {
    dsp_state.master_volume_left = dsp_state.master_volume_right = FULL_VOLUME;
    dsp_state.master_volume_out = {FULL_VOLUME, FULL_VOLUME};
}

// Gives 0 for a voice that is off or when reading is not enabled. The setting alone leaves out
// direct gain, while the game fix includes it.
uint8_t dsp_read_envelope(const DspVoice& voice) {
    const bool readable = game_fixes.envelope_height_reading ||
                          (settings.envelope_height_reading && voice.state != ENVELOPE_DIRECT);
    return readable && voice.state != ENVELOPE_OFF ? voice.env_level : 0;
}

uint8_t read_voice_output(const DspVoice& voice) {
    // The high byte is ORed into the low one, so that only a sample of 0 reads as 0: 0x1200 gives
    // 0x12, and 0x0003 gives 0x03.
    return voice.state != ENVELOPE_OFF ? (voice.sample >> 8 | voice.sample) & 0xFF : 0;
}

// KON reads back as the voices that are keyed on and still sounding.
void key_on(uint8_t voices) {
    for (unsigned voice = 0; voice < VOICE_COUNT; ++voice) {
        const uint8_t bit = voice_bit(voice);
        if (!(voices & bit)) continue;
        sound_io.keyed_on |= bit;
        dsp_register(DSP_KON) |= bit;
        dsp_register(DSP_KOF) &= ~bit;
        dsp_register(DSP_ENDX) &= ~bit;
        dsp_key_on(voice);
    }
}

void key_off(uint8_t voices) {
    // Voices that are not keyed on are dropped, so a repeated key-off does not reach them. With
    // `keyed_on` at 0x05, a value of 0x06 releases voice 2 alone.
    voices &= sound_io.keyed_on;
    sound_io.keyed_on &= ~voices;
    dsp_register(DSP_KON) &= ~voices;
    for (unsigned voice = 0; voice < VOICE_COUNT; ++voice) {
        if (voices & voice_bit(voice)) dsp_key_off(dsp_state.voices[voice]);
    }
}

void soft_reset() {
    uint8_t& flags = dsp_register(DSP_FLG);
    // The reset bit clears itself and only the noise clock survives: 0xE5 becomes 0x65.
    flags = (flags & FLG_NOISE_CLOCK) | FLG_MUTE | FLG_ECHO_WRITE_OFF;
    dsp_register(DSP_ENDX) = dsp_register(DSP_KOF) = dsp_register(DSP_KON) = 0;
    dsp_set_echo_write(false);
    dsp_reset(false);
}

void apply_flags(uint8_t flags) {
    if (flags & FLG_SOFT_RESET) return soft_reset();
    dsp_set_echo_write(!(flags & FLG_ECHO_WRITE_OFF));
    sound_output.mute = flags & FLG_MUTE;
    for (DspVoice& voice : dsp_state.voices) {
        if (voice.noise) dsp_update_voice_step(voice);
    }
}

void choose_noise_voices(uint8_t voices) {
    for (unsigned voice = 0; voice < VOICE_COUNT; ++voice) {
        dsp_state.voices[voice].noise = voices & voice_bit(voice);
    }
}

void apply_voice_register(unsigned voice, uint8_t number, bool changed) {
    switch (number) {
    case DSP_VOL_LEFT:
    case DSP_VOL_RIGHT:
        dsp_set_voice_volume(dsp_state.voices[voice],
                             signed_byte(dsp_register(voice, DSP_VOL_LEFT)),
                             signed_byte(dsp_register(voice, DSP_VOL_RIGHT)));
        break;
    case DSP_PITCH_LOW:
    case DSP_PITCH_HIGH:
        dsp_set_voice_pitch(dsp_state.voices[voice], dsp_register(voice, DSP_PITCH_HIGH) << 8 |
                                                         dsp_register(voice, DSP_PITCH_LOW));
        break;
    case DSP_ADSR1:
    case DSP_ADSR2:
    case DSP_GAIN:
        // Writing the same byte again must not disturb an envelope in progress.
        if (changed) dsp_apply_envelope_registers(voice);
        break;
    case DSP_FIR: dsp_set_fir_tap(voice, signed_byte(dsp_register(voice, DSP_FIR))); break;
    }
}

// The register already holds `value`.
void apply_register(uint8_t number, uint8_t value, bool changed) {
    switch (number) {
    case DSP_MVOL_LEFT:
    case DSP_MVOL_RIGHT:
        if (!changed) break;
        dsp_set_master_volume(signed_byte(dsp_register(DSP_MVOL_LEFT)),
                              signed_byte(dsp_register(DSP_MVOL_RIGHT)));
        break;
    case DSP_EVOL_LEFT:
    case DSP_EVOL_RIGHT:
        if (!changed) break;
        dsp_set_echo_volume(signed_byte(dsp_register(DSP_EVOL_LEFT)),
                            signed_byte(dsp_register(DSP_EVOL_RIGHT)));
        break;
    case DSP_PMON:  // voice 0 has no voice before it
        if (changed) dsp_state.pitch_mod_voices = value & ~voice_bit(0);
        break;
    case DSP_NON:
        if (changed) choose_noise_voices(value);
        break;
    case DSP_EON:
        if (changed) dsp_set_echo_enable(value);
        break;
    case DSP_FLG: apply_flags(value); break;
    case DSP_KOF: key_off(value); break;
    // Any write clears it, even one equal to the byte it held, so `changed` is not consulted.
    case DSP_ENDX: dsp_register(DSP_ENDX) = 0; break;
    case DSP_EFB: dsp_state.echo_feedback = signed_byte(value); break;
    case DSP_EDL: dsp_set_echo_delay(); break;
    // The number splits into voice and register: 0x35 is ADSR1 of voice 3. DIR comes here too, but
    // 0xD has no case there, so it is only stored.
    default: apply_voice_register(number >> 4, number & 0x0F, changed);
    }
}

}  // namespace

uint8_t dsp_read_register() {
    // The mask makes 0xCC read 0x4C, and also keeps the voice index below 8.
    const uint8_t number = sound_cpu.ram[SOUND_DSP_ADDRESS] & REGISTER_NUMBER_MASK;
    switch (number & 0x0F) {
    case DSP_ENVX: return dsp_read_envelope(dsp_state.voices[number >> 4]);
    case DSP_OUTX: return read_voice_output(dsp_state.voices[number >> 4]);
    default: return sound_io.dsp_registers[number];
    }
}

void dsp_write_register(uint8_t value) {
    const uint8_t number = sound_cpu.ram[SOUND_DSP_ADDRESS];
    // KON must not be stored as written, because key_on adds to the voices it already shows: 0x02
    // after 0x01 leaves 0x03.
    if (number == DSP_KON) {
        key_on(value);
    } else if (number <= REGISTER_NUMBER_MASK) {
        const bool changed = std::exchange(sound_io.dsp_registers[number], value) != value;
        apply_register(number, value, changed);
    }
}

void dsp_set_master_volume(int left, int right) {
    if (settings.master_volume_max) return set_full_master_volume();
    // In mono, 100 and -60 give a left volume of 80. The right one stays -60, which lets
    // dsp_follow_output_format recognise the average and undo it.
    dsp_state.master_volume_left = left_output_volume(left, right);
    dsp_state.master_volume_right = right;
    dsp_state.master_volume_out = in_output_order(dsp_state.master_volume_left, right);
}

void dsp_set_echo_volume(int left, int right) {
    dsp_state.echo_volume_left = left_output_volume(left, right);
    dsp_state.echo_volume_right = right;
    dsp_state.echo_volume_out = in_output_order(dsp_state.echo_volume_left, right);
}

void dsp_reset(bool full) {
    for (DspVoice& voice : dsp_state.voices) dsp_reset_voice(voice);
    echo_reset();
    set_full_master_volume();
    sound_output.mute = true;
    sound_output.noise_state = 1;
    sound_output.voice_mask = 0xFF;
    // A soft reset ends here, with the echo's volume and the pitch modulation kept. Neither kind
    // touches the registers, which the callers set themselves.
    if (!full) return;
    dsp_set_echo_volume(0, 0);
    dsp_state.echo_write = false;
    dsp_set_echo_enable(0);
    dsp_state.pitch_mod_voices = 0;
    dsp_state.reserved = {};
}
