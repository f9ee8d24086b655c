/*
 * Plays copies of the DSP's voices one after another, adding each into a buffer for everything
 * and, if it has echo, into a second one that feeds the echo. For each output sample a voice moves
 * its envelope on, then its source, which decodes blocks from sound RAM as it runs out. The voices
 * share the noise generator and the buffer that bends the next voice's pitch, so they must be
 * played in rising order. A last pass adds the echo and applies the master volume. The echo's
 * state carries over between calls; the rest is loaded afresh.
 */
#include "sound/reference_mixer.h"

#include <algorithm>

#include "core/settings.h"
#include "sound/apu.h"
#include "sound/envelope.h"
#include "sound/mixer.h"

namespace {

int32_t wrapped(int64_t value) {
    return static_cast<int32_t>(value);
}

unsigned channels() {
    return sound_output.stereo ? 2 : 1;
}

void decode(DspVoice& v) {
    // Starting this high counts as a silent last block, which keeps the nine bytes read below
    // inside the 64 KiB of RAM.
    if (v.block_address >= 0xFFF7) {
        v.block_end = true;
        v.loop = false;
        v.decoded.fill(0);
        return;
    }
    const uint8_t* const block = sound_cpu.ram + v.block_address;
    const int filter = block[0] >> 2 & 3;
    v.block_end = block[0] & 1;
    if (v.block_end) v.loop = block[0] & 2;
    for (int i = 0; i < 16; ++i) {
        const int nibble = block[1 + i / 2] >> (i % 2 ? 0 : 4) & 15;
        // After a filtered sample prev1 can exceed 16 bits. Some terms use it in full, others only
        // its low 16 bits, so the two must stay apart.
        const int64_t full = v.prev1, p1 = int16_t(v.prev1), p2 = v.prev2;
        const int64_t predictions[] = {
            0,
            p1 - (p1 >> 4),
            2 * (full & ~3) - (full >> 5) - (full >> 4) - p2 + (p2 >> 4),
            2 * (full & ~3) - (p1 >> 6) - (full >> 4) - (full >> 3) - p2 + (p2 >> 4) + (p2 >> 3),
        };
        // With header 0xC3 and nibble 4, filter 0 gives 4 * 4096 = 16384. Nibbles 8 to 15 stand
        // for -8 to -1.
        const int32_t sample = wrapped(
            (nibble < 8 ? nibble : nibble - 16) * (1 << (block[0] >> 4)) + predictions[filter]);
        v.decoded[i] = int16_t(sample);
        v.prev2 = int32_t(p1);
        v.prev1 = filter == 0 ? v.decoded[i] : sample;
    }
    v.block_address += 9;
}

int toward_next(const DspVoice& v, int64_t fraction) {
    return int((v.next_sample - v.sample) * fraction / 65536);
}

bool advance_envelope(DspVoice& v) {
    v.env_counter += v.env_step;
    const int ticks = v.env_counter >> 16;
    if (ticks == 0) return true;
    v.env_counter &= 0xFFFF;
    if (!dsp_tick_envelope(v, ticks)) return false;
    v.eff_left = v.volume_left * v.env_level / 128;
    v.eff_right = v.volume_right * v.env_level / 128;
    return true;
}

}  // namespace

bool ReferenceMixer::advance_source(unsigned number, uint32_t step, bool interpolated) {
    DspVoice& v = voices[number];
    v.phase += step;
    const uint32_t passed = v.phase >> 16;
    if (passed == 0) {
        v.sample = std::clamp(v.sample + v.interp_step, -32768, 32767);
        return true;
    }
    v.phase &= 0xFFFF;
    v.sample_index += passed;
    v.sample = v.next_sample;
    // The end marker was set on an earlier advance, so the last decoded sample is still heard
    // before the voice stops.
    if (v.sample_index >= 0xFFFFFF) return false;
    while (v.sample_index >= 16) {
        v.sample_index -= 16;
        if (v.block_end && !v.loop) {
            v.sample_index = 0xFFFFFF;
            break;
        }
        if (v.block_end) {
            // Directory entries take four bytes, the last two being the loop address, low byte
            // first: DIR 0x10 and source 1 read it from 0x1006.
            const int entry = (sound_io.dsp_registers[DSP_DIR] * 256 + v.srcn * 4) & 0xFFFF;
            v.block_address = sound_cpu.ram[entry + 2] + 256 * sound_cpu.ram[entry + 3];
            endx |= 1 << number;
        }
        // Skipped blocks are decoded too, since the next one predicts from their last samples.
        decode(v);
    }
    if (v.sample_index < 16) v.next_sample = v.decoded[v.sample_index];

    v.interp_step = 0;
    if (v.noise) {
        for (uint32_t i = 0; i < passed; ++i) noise_ = noise_ * 2 ^ (noise_ >> 30 & 1) * 0x40001;
        // The low 15 bits as a signed number, -16384 to 16383.
        v.sample = int(noise_ & 0x3FFF) - int(noise_ & 0x4000);
    } else if (interpolated && step < 0x10000) {
        // From 0 towards 1000 with step 0x4000 and phase 0x1000, the sample starts at 62 and gains
        // 250 per output sample.
        v.interp_step = toward_next(v, step);
        v.sample += toward_next(v, v.phase);
    }
    return true;
}

void ReferenceMixer::play(unsigned number, std::vector<int>& all, std::vector<int>& to_echo) {
    DspVoice& v = voices[number];
    const unsigned modulated = dsp_state.pitch_mod_voices & ~sound_io.dsp_registers[DSP_NON];
    const bool is_modulated = modulated >> number & 1;
    const bool interpolated = settings.interpolated_sound && !is_modulated;
    if (v.need_first_block) {
        decode(v);
        v.sample = v.decoded[0];
        v.sample_index = std::clamp(v.step >> 16, 1U, 15U);
        v.next_sample = v.decoded[v.sample_index];
        v.interp_step = interpolated && v.step < 0x10000 ? toward_next(v, v.step) : 0;
    }
    for (size_t j = 0; j < all.size() / channels(); ++j) {
        // A previous voice at 16384 with envelope 127 gives 128 + 31 = 159, so the step grows by
        // 159/128.
        const uint32_t factor = is_modulated ? 128 + (modulation_[j] >> 16) : 128;
        if (!advance_envelope(v) || !advance_source(number, v.step * factor >> 7, interpolated)) {
            v.state = ENVELOPE_OFF;
            endx |= 1 << number;
            return;
        }
        for (unsigned channel = 0; channel < channels(); ++channel) {
            const int value = v.sample * (channel == 0 ? v.eff_left : v.eff_right) / 128;
            all[j * channels() + channel] += value;
            if (dsp_state.echo_enabled >> number & 1) to_echo[j * channels() + channel] += value;
        }
        if (modulated >> (number + 1) & 1) modulation_[j] = v.sample * v.env_level;
    }
}

// Needs a non-zero echo_length, as front() on an empty queue is undefined. What goes in comes out
// echo_length calls later.
int ReferenceMixer::echo(int input) {
    delay_.resize(dsp_state.echo_length);
    const int delayed = delay_.front();
    delay_.pop_front();
    const unsigned slots = 8 * channels();
    ++newest_;
    if (!dsp_state.fir_identity) history_[newest_ % slots] = delayed;
    int64_t sum = 0;
    for (unsigned tap = 0; tap < 8; ++tap) {
        sum += int64_t{int8_t(sound_io.dsp_registers[tap * 16 + 15])} *
               history_[(newest_ - tap * channels()) % slots];
    }
    const int filtered = dsp_state.fir_identity ? delayed : wrapped(sum) / 128;
    delay_.push_back(input + wrapped(int64_t{filtered} * dsp_state.echo_feedback) / 128);
    return filtered;
}

std::vector<int> ReferenceMixer::mix(size_t count) {
    voices = dsp_state.voices;
    endx = sound_io.dsp_registers[DSP_ENDX];
    noise_ = sound_output.noise_state;
    modulation_.assign(count, 0);
    std::vector<int> all(count), to_echo(count);
    for (unsigned number = 0; number < VOICE_COUNT; ++number) {
        if (voices[number].state != ENVELOPE_OFF) play(number, all, to_echo);
    }
    for (size_t i = 0; i < count; ++i) {
        int64_t sum = all[i] * dsp_state.master_volume_out[i % channels()];
        if (dsp_state.echo_enabled != 0 && dsp_state.echo_length != 0) {
            sum += int64_t{echo(to_echo[i])} * dsp_state.echo_volume_out[i % channels()];
        }
        // A sum of 16384 * 127 gives 16256 in 16 bits and 63 in 8.
        all[i] = sound_output.sixteen_bit ? std::clamp(wrapped(sum) / 128, -32768, 32767)
                                          : std::clamp(wrapped(sum) / 32768, -128, 127);
    }
    return all;
}
