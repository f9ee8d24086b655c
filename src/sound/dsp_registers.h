// The DSP's register file, for the DSP's own use.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "sound/apu.h"
#include "sound/dsp.h"
#include "sound/mixer.h"

inline uint8_t& dsp_register(DspGlobalRegister number) {
    return sound_io.dsp_registers[number];
}

inline uint8_t& dsp_register(unsigned voice, DspVoiceRegister number) {
    return sound_io.dsp_registers[voice << 4 | number];
}

constexpr uint8_t voice_bit(unsigned voice) {
    return 1U << voice;
}

// Volumes, the feedback and the filter's taps are signed.
constexpr int signed_byte(uint8_t value) {
    return static_cast<int8_t>(value);
}

// Mono plays the left channel alone. Magnitudes, because opposite signs must not cancel.
inline int mono_volume(int left, int right) {
    return (std::abs(left) + std::abs(right)) / 2;
}

inline int left_output_volume(int left, int right) {
    return sound_output.stereo ? left : mono_volume(left, right);
}

void dsp_set_master_volume(int left, int right);
void dsp_set_echo_volume(int left, int right);

// Derives the volumes, pitches and echo delay afresh, for the output and the options as they are.
void dsp_follow_output_format();

// The same when the rate or the channels are known to have changed, which also spoils the
// envelopes' clocks and what is in the echo.
void dsp_change_output_format();
