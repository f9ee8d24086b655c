#include "sound/echo.h"

#include <algorithm>
#include <array>

#include "core/settings.h"
#include "sound/dsp_registers.h"
#include "sound/synthesis.h"

namespace {

constexpr uint8_t EDL_MASK = 0x0F;
constexpr uint32_t MS_PER_EDL = 16;
constexpr size_t FIR_TAP_COUNT = 8;
constexpr size_t FIR_HISTORY = 2 * FIR_TAP_COUNT;  // both channels, interleaved
constexpr int32_t FIR_UNITY = 127;

// The longest delay, at 48000 Hz in stereo, takes 23040.
std::array<int32_t, 24000> dsp_echo_ring;
std::array<int32_t, FIR_TAP_COUNT> dsp_fir_taps;

// The filter's history, oldest first, and behind it room for the values that are being filtered.
std::array<int32_t, FIR_HISTORY + MIX_BUFFER_VALUES> dsp_fir_history;
std::array<int32_t, MIX_BUFFER_VALUES> echo_output;

// The taps are copied where the compiler can keep them in registers: the output might have been
// one of them, as far as it knows.
template <size_t channels>
void filter(const int32_t* delayed, int32_t* output, size_t count) {
    std::copy_n(delayed, count, dsp_fir_history.begin() + FIR_HISTORY);
    const std::array<int32_t, FIR_TAP_COUNT> taps = dsp_fir_taps;
    for (size_t i = 0; i < count; ++i) {
        uint32_t sum = 0;
        for (size_t age = 0; age < FIR_TAP_COUNT; ++age) {
            sum += wrapping_product(taps[age], dsp_fir_history[FIR_HISTORY + i - age * channels]);
        }
        output[i] = static_cast<int32_t>(sum) / 128;
    }
    std::copy_n(dsp_fir_history.begin() + count, FIR_HISTORY, dsp_fir_history.begin());
}

// The history is a ring that goes on turning while nothing is stored in it.
void bypass_filter(const int32_t* delayed, int32_t* output, size_t count) {
    std::copy_n(delayed, count, output);
    const auto history =
        std::span(dsp_fir_history).first(FIR_HISTORY).last(FIR_TAP_COUNT * output_channels());
    std::rotate(history.begin(), history.begin() + count % history.size(), history.end());
}

// Within a stretch that does not wrap, no value that is read depends on one that is written.
void run_stretch(int32_t* ring, const int32_t* input, int32_t* output, size_t count) {
    if (dsp_state.fir_identity) {
        bypass_filter(ring, output, count);
    } else {
        (sound_output.stereo ? filter<2> : filter<1>)(ring, output, count);
    }
    const int32_t feedback = dsp_state.echo_feedback;
    for (size_t i = 0; i < count; ++i) {
        ring[i] = input[i] + static_cast<int32_t>(wrapping_product(feedback, output[i])) / 128;
    }
}

}  // namespace

void echo_reset() {
    dsp_state.echo_position = 0;
    dsp_state.echo_length = 1;
    dsp_state.echo_feedback = 0;
    dsp_fir_taps = {FIR_UNITY};
    dsp_state.fir_identity = true;
}

void echo_clear() {
    dsp_echo_ring.fill(0);
    dsp_fir_history.fill(0);
}

void dsp_set_fir_tap(unsigned index, int value) {
    dsp_fir_taps[index] = value;
    dsp_state.fir_identity =
        (dsp_fir_taps[0] == FIR_UNITY || dsp_fir_taps[0] == 0) &&
        std::all_of(dsp_fir_taps.begin() + 1, dsp_fir_taps.end(), [](int tap) { return tap == 0; });
}

void dsp_set_echo_enable(uint8_t voices) {
    dsp_state.echo_voices = voices;
    const uint8_t in_force = dsp_state.echo_write && !settings.disable_echo ? voices : 0;
    if (in_force != 0 && dsp_state.echo_enabled == 0) echo_clear();
    dsp_state.echo_enabled = in_force;
}

void dsp_set_echo_write(bool enabled) {
    dsp_state.echo_write = enabled;
    dsp_set_echo_delay();
}

void dsp_set_echo_delay() {
    const uint32_t delay_ms = (dsp_register(DSP_EDL) & EDL_MASK) * MS_PER_EDL;
    const uint32_t length = delay_ms * sound_output.rate / 1000 * output_channels();
    dsp_state.echo_length = length;
    dsp_state.echo_position = length != 0 ? dsp_state.echo_position % length : 0;
    dsp_set_echo_enable(dsp_state.echo_voices);
}

std::span<const int32_t> echo_run(std::span<const int32_t> input) {
    uint32_t& position = dsp_state.echo_position;
    for (size_t done = 0; done < input.size();) {
        const size_t count =
            std::min<size_t>(input.size() - done, dsp_state.echo_length - position);
        run_stretch(&dsp_echo_ring[position], &input[done], &echo_output[done], count);
        done += count;
        position = (position + count) % dsp_state.echo_length;
    }
    return std::span(echo_output).first(input.size());
}
