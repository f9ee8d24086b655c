// Plays the eight voices for the length of one output buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Enough for a frame of PAL at 48000 Hz in stereo.
constexpr size_t MIX_BUFFER_VALUES = 2048;

// The `sample_index` of a voice that holds the last sample of a sound without a loop.
constexpr uint32_t SAMPLE_FINISHED = 0xFFFFFF;

// Adds each sounding voice to one of the two sums: to `echo_input` if it feeds the echo, otherwise
// to `dry`. They are equally long, and interleaved left and right when the output is stereo.
void mix_voices(std::span<int32_t> dry, std::span<int32_t> echo_input);
