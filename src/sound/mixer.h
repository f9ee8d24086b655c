// The sound unit's output: one buffer of PCM for each emulated frame.
#pragma once

#include <cstdint>
#include <span>

struct SoundOutput {
    uint32_t voice_mask;
    uint32_t rate;          // in Hz; 0 while no output is open
    uint32_t buffer_bytes;  // one frame's worth, in whole sample frames
    uint32_t noise_state;
    bool mute;  // silence is mixed and the voices stand still
    bool stereo;
    bool sixteen_bit;  // signed little-endian samples, otherwise unsigned bytes
};
inline SoundOutput sound_output;

inline uint32_t output_channels() {
    return sound_output.stereo ? 2 : 1;
}

// Resets the DSP, chooses the output format and has the host open its output.
// Rate 0 asks for no output.
bool sound_init(int rate_index, bool stereo);

// The same without the reset: what is playing goes on, in the new format if that has changed.
bool sound_open_output(int rate_index, bool stereo);

// The engine's share of `wave_open`: sets `rate` and `buffer_bytes`, and unmutes.
void sound_set_output_rate(int rate_index);

// Fills `buffer`, which holds `sound_output.buffer_bytes`.
void sound_mix_buffer(std::span<uint8_t> buffer);
