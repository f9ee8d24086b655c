/*
 * Moves a voice's envelope level between 0 and 127. A register write or a key on picks a phase,
 * kept in `state`, and turns the phase's time into `env_step`, the part of a clock tick that falls
 * to one output sample. dsp_tick_envelope then applies whole ticks to the level and leads the
 * voice from attack through decay to sustain. `env_mode` records which kind of control the voice
 * is under and decides whether later register writes still count. The phase has to be set before
 * its clock, since the number of ticks is looked up by `state`.
 */
#include "sound/envelope.h"

#include "core/settings.h"
#include "sound/dsp_registers.h"
#include "sound/voice.h"

namespace {

constexpr uint8_t ADSR1_ENABLE = 0x80;
constexpr uint8_t GAIN_MOVING = 0x80;  // otherwise the other seven bits are the level
constexpr uint8_t GAIN_INCREASE = 0x40;
constexpr uint8_t GAIN_CURVED = 0x20;
constexpr uint8_t RATE_MASK = 0x1F;  // of GAIN and of ADSR2

// Times in milliseconds, by the registers' rates.
constexpr int32_t dsp_attack_times[16] = {
    4100, 2600, 1500, 1000, 640, 380, 260, 160, 96, 64, 40, 24, 16, 10, 6, 1,
};
constexpr int32_t dsp_decay_times[8] = {1200, 740, 440, 290, 180, 110, 74, 37};
constexpr int32_t dsp_sustain_release_times[32] = {
    NEVER, 38000, 28000, 24000, 19000, 14000, 12000, 9400, 7100, 5900, 4700,
    3500,  2900,  2400,  1800,  1500,  1200,  880,   740,  590,  440,  370,
    290,   220,   180,   150,   110,   92,    74,    55,   37,   18,
};
constexpr int32_t dsp_gain_linear_times[32] = {
    NEVER, 4100, 3100, 2600, 2000, 1500, 1300, 1000, 770, 640, 510, 380, 320, 260, 190, 160,
    130,   96,   80,   64,   48,   40,   32,   24,   20,  16,  12,  10,  8,   6,   4,   2,
};
constexpr int32_t RELEASE_MS = 8;

// The ticks in one such time, by `EnvelopeState`.
constexpr uint32_t dsp_envelope_steps[] = {0, 64, 619, 619, 128, 1, 64, 55, 64, 619};

// What one tick is worth: two levels on a straight line, and about half a level in a release and
// above the bend.
constexpr int32_t LINEAR_LEVELS = 2;
constexpr int32_t GENTLE_SLOPE = 0x7F0000;
constexpr int32_t BEND_LEVEL = 95;
// Going up by twos from 0, the level passes 124 and 126 and would then be 128, which no longer
// fits the signed 32 bits of `env_value`. A rise therefore counts as done here and is set to full.
constexpr int32_t NEARLY_FULL = 126;

constexpr int32_t RISING = 1;
constexpr int32_t FALLING = -1;

// `env_level` is the whole part of `env_value`, which has 24 bits of fraction below it: level 95
// is 0x5F000000. Setting the level clears the fraction, while set_value keeps it.
void set_level(DspVoice& voice, int32_t level) {
    voice.env_level = level;
    voice.env_value = level << ENVELOPE_FRACTION_BITS;
}

void set_value(DspVoice& voice, int32_t value) {
    voice.env_value = value;
    voice.env_level = value >> ENVELOPE_FRACTION_BITS;
}

void dsp_set_envelope_rate(DspVoice& voice, int32_t time_ms, int32_t direction, int32_t target) {
    voice.env_target = target;
    voice.env_direction = time_ms == NEVER ? 0 : direction;
    voice.env_step = 0;
    // A time of 0 or NEVER, or an output that is not open, leaves the clock standing, and the
    // division below never meets a zero or negative divisor.
    if (time_ms <= 0 || sound_output.rate == 0) return;
    voice.env_step = uint64_t{dsp_envelope_steps[voice.state]} * FIXED_ONE * 1000 /
                     (uint64_t{sound_output.rate} * time_ms);
}

// Rounds down: of the levels 1 to 8, level 4 gives 4 * 127 / 8 = 63.
int32_t sustain_target(const DspVoice& voice) {
    return voice.sustain_level * ENVELOPE_FULL / SUSTAIN_LEVEL_FULL;
}

void time_adsr_phase(DspVoice& voice) {
    if (voice.state == ENVELOPE_ATTACK) {
        dsp_set_envelope_rate(voice, voice.attack_ms, RISING, ENVELOPE_FULL);
    } else if (voice.state == ENVELOPE_DECAY) {
        dsp_set_envelope_rate(voice, voice.decay_ms, FALLING, sustain_target(voice));
    } else if (voice.state == ENVELOPE_SUSTAIN) {
        dsp_set_envelope_rate(voice, voice.sustain_ms, FALLING, 0);
    }
}

void time_gain_phase(DspVoice& voice, EnvelopeState mode, uint8_t gain) {
    int32_t time_ms = dsp_gain_linear_times[gain & RATE_MASK];
    // NEVER has to be kept out of the halving: -1 / 2 is 0, and the direction would then be
    // FALLING instead of 0.
    if (mode == ENVELOPE_EXPONENTIAL_DECREASE && time_ms != NEVER) {
        time_ms = dsp_sustain_release_times[gain & RATE_MASK] / 2;
    }
    if (mode == ENVELOPE_LINEAR_INCREASE || mode == ENVELOPE_BENT_INCREASE) {
        dsp_set_envelope_rate(voice, time_ms, RISING, ENVELOPE_FULL);
    } else {
        dsp_set_envelope_rate(voice, time_ms, FALLING, 0);
    }
}

void enter_adsr_phase(DspVoice& voice, EnvelopeState phase) {
    voice.state = phase;
    time_adsr_phase(voice);
}

// With a sustain level of 8 the decay's target would be 127, where it starts, so the voice goes
// straight to sustain.
void finish_attack(DspVoice& voice) {
    set_level(voice, ENVELOPE_FULL);
    enter_adsr_phase(voice,
                     voice.sustain_level == SUSTAIN_LEVEL_FULL ? ENVELOPE_SUSTAIN : ENVELOPE_DECAY);
}

void hold_level(DspVoice& voice) {
    dsp_set_envelope_rate(voice, 0, FALLING, 0);
}

void finish_increase(DspVoice& voice) {
    set_level(voice, ENVELOPE_FULL);
    voice.state = voice.env_mode = ENVELOPE_DIRECT;
    hold_level(voice);
}

// A voice that has gone over to GAIN, or been keyed off, ignores ADSR until its next key on.
void dsp_set_adsr(DspVoice& voice, uint8_t adsr1, uint8_t adsr2) {
    // `env_mode` stays ENVELOPE_ATTACK through decay and sustain, as only `state` moves on. Writes
    // made in those phases therefore still pass, and retime the phase that is running.
    if (voice.env_mode != ENVELOPE_OFF && voice.env_mode != ENVELOPE_ATTACK) return;
    voice.env_mode = ENVELOPE_ATTACK;
    voice.attack_ms = dsp_attack_times[adsr1 & 0x0F];
    // An attack of 0 ms makes dsp_start_envelope begin at full level.
    if (voice.attack_ms == 1 && !settings.sound_sync) voice.attack_ms = 0;
    voice.decay_ms = dsp_decay_times[adsr1 >> 4 & 7];
    voice.sustain_ms = dsp_sustain_release_times[adsr2 & RATE_MASK];
    voice.release_ms = RELEASE_MS;
    voice.sustain_level = (adsr2 >> 5) + 1;
    time_adsr_phase(voice);
}

EnvelopeState gain_mode(uint8_t gain) {
    const bool curved = gain & GAIN_CURVED;
    if (!(gain & GAIN_MOVING)) return ENVELOPE_DIRECT;
    if (gain & GAIN_INCREASE) return curved ? ENVELOPE_BENT_INCREASE : ENVELOPE_LINEAR_INCREASE;
    return curved ? ENVELOPE_EXPONENTIAL_DECREASE : ENVELOPE_LINEAR_DECREASE;
}

// False for a voice that has been keyed off: nothing but a key on takes it out of its release.
bool dsp_set_envelope_mode(DspVoice& voice, EnvelopeState mode) {
    if (voice.env_mode == ENVELOPE_RELEASE) return false;
    voice.env_mode = mode;
    // During a key on the state is still off and stays so here; dsp_start_envelope copies the mode
    // into it afterwards.
    if (voice.state != ENVELOPE_OFF) voice.state = mode;
    return true;
}

void dsp_set_envelope_level(DspVoice& voice, int32_t level) {
    set_level(voice, level);
    dsp_update_effective_volume(voice);
}

void set_gain(DspVoice& voice, uint8_t gain) {
    if (!dsp_set_envelope_mode(voice, gain_mode(gain))) return;
    if (voice.env_mode != ENVELOPE_DIRECT) return time_gain_phase(voice, voice.env_mode, gain);
    // In this mode bit 7 is clear, so the register's value is itself a level from 0 to 127 and
    // needs no clock.
    dsp_set_envelope_rate(voice, NEVER, 0, gain);
    dsp_set_envelope_level(voice, gain);
}

void rise_linearly(DspVoice& voice, int32_t ticks) {
    set_level(voice, voice.env_level + LINEAR_LEVELS * ticks);
}

void rise_bent(DspVoice& voice, int32_t ticks) {
    // The slope is chosen once per call: from level 94, three ticks are all worth two levels and
    // end at 100, beyond the bend.
    if (voice.env_level < BEND_LEVEL) return rise_linearly(voice, ticks);
    // Tick by tick, so that the value cannot overflow on its way past full.
    for (; ticks > 0 && voice.env_level < NEARLY_FULL; --ticks) {
        set_value(voice, voice.env_value + GENTLE_SLOPE);
    }
}

// Each tick takes away about 1/256 of the value, so 619 ticks leave some 9 percent of it. Shifting
// before multiplying keeps the product within 32 bits: 0x7F000000 becomes 0x7E810000. Even a count
// of 0 takes one tick.
void fall_exponentially(DspVoice& voice, int32_t ticks) {
    int32_t value = voice.env_value;
    do {
        value = (value >> 8) * 255;
    } while (--ticks > 0);
    set_value(voice, value);
}

}  // namespace

void dsp_apply_envelope_registers(unsigned number) {
    const uint8_t adsr1 = dsp_register(number, DSP_ADSR1);
    if (adsr1 & ADSR1_ENABLE) {
        dsp_set_adsr(dsp_state.voices[number], adsr1, dsp_register(number, DSP_ADSR2));
    } else {
        set_gain(dsp_state.voices[number], dsp_register(number, DSP_GAIN));
    }
}

// The registers are applied twice: first for the mode they ask for, then to time its first phase.
void dsp_start_envelope(unsigned number) {
    DspVoice& voice = dsp_state.voices[number];
    // This also lifts the release that would make the voice refuse its registers.
    voice.state = voice.env_mode = ENVELOPE_OFF;
    voice.env_counter = 0;
    set_level(voice, 0);
    dsp_apply_envelope_registers(number);
    voice.state = voice.env_mode;
    if (voice.state == ENVELOPE_ATTACK) {
        // The state is now decay or sustain, and the second pass over the registers times that
        // phase.
        if (voice.attack_ms == 0) finish_attack(voice);
        dsp_update_effective_volume(voice);
    }
    dsp_apply_envelope_registers(number);
}

// The level is left alone, so the release falls from wherever the voice stood. Calling this again
// in a release only sets the clock anew.
void dsp_key_off(DspVoice& voice) {
    if (voice.state == ENVELOPE_OFF) return;
    voice.state = voice.env_mode = ENVELOPE_RELEASE;
    dsp_set_envelope_rate(voice, RELEASE_MS, FALLING, 0);
}

// Relies on EnvelopeState placing the moving GAIN modes after ENVELOPE_DIRECT. Off and direct end
// up in time_adsr_phase, which does nothing for them.
void dsp_retime_envelope(unsigned number) {
    DspVoice& voice = dsp_state.voices[number];
    if (voice.state == ENVELOPE_RELEASE) {
        dsp_key_off(voice);
    } else if (voice.state > ENVELOPE_DIRECT) {
        time_gain_phase(voice, voice.state, dsp_register(number, DSP_GAIN));
    } else {
        time_adsr_phase(voice);
    }
}

// Off, direct and rising phases give true even at level 0, where a rise may begin. Falling ones
// give false once the whole part of the level is gone, whatever fraction is left. The effective
// volume is not recomputed here.
bool dsp_tick_envelope(DspVoice& voice, int32_t ticks) {
    switch (voice.state) {
    case ENVELOPE_OFF:
    case ENVELOPE_DIRECT: hold_level(voice); return true;
    case ENVELOPE_ATTACK:
        rise_linearly(voice, ticks);
        if (voice.env_level >= NEARLY_FULL) finish_attack(voice);
        return true;
    case ENVELOPE_LINEAR_INCREASE:
    case ENVELOPE_BENT_INCREASE:
        (voice.state == ENVELOPE_BENT_INCREASE ? rise_bent : rise_linearly)(voice, ticks);
        if (voice.env_level >= NEARLY_FULL) finish_increase(voice);
        return true;
    case ENVELOPE_DECAY:
        fall_exponentially(voice, ticks);
        if (voice.env_level > voice.env_target) return true;
        // Sustain goes on from the level reached, which several ticks at once may have carried
        // below the target.
        if (voice.env_level > 0) enter_adsr_phase(voice, ENVELOPE_SUSTAIN);
        break;
    case ENVELOPE_SUSTAIN:
    case ENVELOPE_EXPONENTIAL_DECREASE: fall_exponentially(voice, ticks); break;
    // The value may pass below zero; its level is then negative and counts as run out.
    case ENVELOPE_RELEASE: set_value(voice, voice.env_value - GENTLE_SLOPE * ticks); break;
    case ENVELOPE_LINEAR_DECREASE: rise_linearly(voice, -ticks); break;
    }
    return voice.env_level > 0;
}
