// Starting, tuning and stopping one voice of the DSP.
#pragma once

#include <cstdint>

#include "sound/dsp.h"

// 1.0 in the 16.16 positions and clocks of a voice.
constexpr uint32_t FIXED_ONE = 0x10000;

constexpr uint32_t PITCH_MASK = 0x3FFF;

// PITCH 0x1000 is 32000 Hz, so a unit is really 7.8125 Hz; `settings.fix_frequency` makes up for
// the difference, by 7.8125 / 8.
constexpr uint32_t HZ_PER_PITCH_UNIT = 8;
constexpr uint64_t PITCH_FIX_NUMERATOR = 125, PITCH_FIX_DENOMINATOR = 128;

void dsp_reset_voice(DspVoice& voice);

void dsp_set_voice_volume(DspVoice& voice, int left, int right);

// After a change of the volumes or of the envelope's level.
inline void dsp_update_effective_volume(DspVoice& voice) {
    voice.eff_left = voice.volume_left * voice.env_level / 128;
    voice.eff_right = voice.volume_right * voice.env_level / 128;
}

// From the value of the two PITCH registers.
void dsp_set_voice_pitch(DspVoice& voice, uint32_t pitch);

// Converts the pitch, or the noise clock, to the output's rate. Does nothing without an output.
void dsp_update_voice_step(DspVoice& voice);

void dsp_key_on(unsigned number);

// The voice has ended: it falls silent, and the registers say so.
void dsp_stop_voice(unsigned number);

// Where sample `srcn` starts and where it loops to, by the sample directory.
uint16_t dsp_sample_start(unsigned srcn);
uint16_t dsp_sample_loop(unsigned srcn);
