// A voice's envelope: a level from 0 to 127, moved by ADSR or by one of the GAIN modes. Each phase
// has a clock whose ticks are spread over the time that the registers give for it.
#pragma once

#include <cstdint>

#include "sound/dsp.h"

constexpr int32_t ENVELOPE_FULL = 127;
constexpr int ENVELOPE_FRACTION_BITS = 24;
constexpr uint32_t SUSTAIN_LEVEL_FULL = 8;

// A time in milliseconds for a phase that does not move.
constexpr int32_t NEVER = -1;

// ADSR1, ADSR2 or GAIN has changed.
void dsp_apply_envelope_registers(unsigned number);

// The envelope's share of a key on.
void dsp_start_envelope(unsigned number);

void dsp_key_off(DspVoice& voice);

// Sets the clock of the phase that the voice is in afresh, for a new output rate.
void dsp_retime_envelope(unsigned number);

// Moves the level by that many ticks of the clock. False when it has run out.
[[nodiscard]] bool dsp_tick_envelope(DspVoice& voice, int32_t ticks);
