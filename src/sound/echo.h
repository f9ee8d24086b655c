// The DSP's echo: a delay ring, an 8-tap filter on what comes out of it, and feedback into it.
// The ring is the mixer's own, at the output's rate; it does not lie in sound RAM.
#pragma once

#include <cstdint>
#include <span>

// The echo's share of a DSP reset.
void echo_reset();

// Empties the ring and the filter's history.
void echo_clear();

void dsp_set_fir_tap(unsigned index, int value);

// Routes these voices to the echo, as far as FLG and the player allow.
void dsp_set_echo_enable(uint8_t voices);
void dsp_set_echo_write(bool enabled);

// Sets the ring's length from EDL and the output's format.
void dsp_set_echo_delay();

// Feeds `input` into the ring, which must have a length, and gives back as many filtered values.
// They are valid until the next call.
std::span<const int32_t> echo_run(std::span<const int32_t> input);

// Feedback can make the echo grow without bound. Its arithmetic then wraps at 32 bits.
constexpr uint32_t wrapping_product(int32_t left, int32_t right) {
    return static_cast<uint32_t>(left) * static_cast<uint32_t>(right);
}
