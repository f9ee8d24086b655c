#include "sound/mixer.h"

#include <algorithm>
#include <array>

#include "core/host.h"
#include "core/memory_map.h"
#include "core/settings.h"
#include "sound/dsp_registers.h"
#include "sound/echo.h"
#include "sound/synthesis.h"
#include "support/bytes.h"

namespace {

constexpr uint32_t playback_rates[] = {0, 8000, 11025, 16000, 22050, 32000, 44100, 48000};
constexpr uint8_t SILENCE_8_BIT = 0x80;

std::array<int32_t, MIX_BUFFER_VALUES> mix_buffer;
std::array<int32_t, MIX_BUFFER_VALUES> mix_echo_input;

uint32_t playback_rate(int rate_index) {
    return playback_rates[rate_index & 7];
}

uint32_t bytes_per_value() {
    return sound_output.sixteen_bit ? 2 : 1;
}

// Calls `visit(index, volume)` for each value, with its channel's volume. Going by pairs keeps
// that choice out of the loop; in mono the two volumes are the same.
template <typename Visit>
void for_each_value(size_t count, std::array<int32_t, 2> volume, Visit visit) {
    for (size_t pair = 0; pair < count / 2; ++pair) {
        visit(2 * pair, volume[0]);
        visit(2 * pair + 1, volume[1]);
    }
    if (count % 2 != 0) visit(count - 1, volume[0]);
}

// The voices that feed the echo are heard directly as well.
void apply_master_volume(size_t count) {
    for_each_value(count, dsp_state.master_volume_out, [](size_t i, int32_t volume) {
        mix_buffer[i] = (mix_buffer[i] + mix_echo_input[i]) * volume;
    });
}

void add_echo(std::span<const int32_t> echo) {
    for_each_value(echo.size(), dsp_state.echo_volume_out, [echo](size_t i, int32_t volume) {
        mix_buffer[i] = static_cast<int32_t>(mix_buffer[i] + wrapping_product(echo[i], volume));
    });
}

// Byte by byte, for the output need not be aligned: a processor that cannot store a word anywhere
// would otherwise call a copying function for every value.
void write_16_bit(uint8_t* output, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const auto value = static_cast<uint16_t>(std::clamp(mix_buffer[i] / 128, -0x8000, 0x7FFF));
        output[2 * i] = low_byte(value);
        output[2 * i + 1] = high_byte(value);
    }
}

void write_8_bit(uint8_t* output, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        output[i] = std::clamp(mix_buffer[i] / (128 * 256), -0x80, 0x7F) + SILENCE_8_BIT;
    }
}

}  // namespace

bool sound_init(int rate_index, bool stereo) {
    const bool opened = sound_open_output(rate_index, stereo);
    const bool mute = sound_output.mute;
    dsp_reset(true);
    sound_output.mute = mute;
    return opened;
}

bool sound_open_output(int rate_index, bool stereo) {
    const bool same_format =
        sound_output.rate == playback_rate(rate_index) && sound_output.stereo == stereo;
    sound_output.rate = sound_output.buffer_bytes = 0;
    sound_output.stereo = stereo;
    sound_output.sixteen_bit = settings.sixteen_bit_sound;
    sound_output.mute = true;
    const bool opened = playback_rate(rate_index) == 0 || wave_open(rate_index, stereo);
    same_format ? dsp_follow_output_format() : dsp_change_output_format();
    return opened;
}

void sound_set_output_rate(int rate_index) {
    sound_output.mute = false;
    sound_output.rate = playback_rate(rate_index);
    // Whole sample frames, or left and right would change places from one buffer to the next.
    const uint32_t frame_bytes = bytes_per_value() * output_channels();
    const uint32_t unit = std::max<uint32_t>(frame_bytes, 2);
    const uint32_t bytes = sound_output.rate * frame_bytes / memory_map.frame_rate;
    sound_output.buffer_bytes = (bytes + unit - 1) / unit * unit;
}

void sound_mix_buffer(std::span<uint8_t> buffer) {
    if (sound_output.mute) {
        std::ranges::fill(buffer, sound_output.sixteen_bit ? 0 : SILENCE_8_BIT);
        return;
    }
    const size_t count = std::min(buffer.size() / bytes_per_value(), MIX_BUFFER_VALUES);
    const std::span dry = std::span(mix_buffer).first(count);
    const std::span echo_input = std::span(mix_echo_input).first(count);
    std::ranges::fill(dry, 0);
    std::ranges::fill(echo_input, 0);
    mix_voices(dry, echo_input);

    apply_master_volume(count);
    if (dsp_state.echo_enabled != 0 && dsp_state.echo_length != 0) add_echo(echo_run(echo_input));
    (sound_output.sixteen_bit ? write_16_bit : write_8_bit)(buffer.data(), count);
}
