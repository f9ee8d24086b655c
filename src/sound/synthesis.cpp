// A voice is played in three passes, each a tight loop of its own: the envelope, which yields runs
// of constant loudness; the source samples at the output's rate; and their product.
#include "sound/synthesis.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "core/settings.h"
#include "sound/brr.h"
#include "sound/dsp_registers.h"
#include "sound/envelope.h"
#include "sound/voice.h"

namespace {

constexpr uint32_t NOISE_FEEDBACK = 0x40001;

// Positions count output samples, or pairs of them in stereo.
struct LevelRun {
    uint16_t end;  // the position after its last
    int16_t level, left, right;
};

std::array<LevelRun, MIX_BUFFER_VALUES + 1> level_runs;
std::array<int16_t, MIX_BUFFER_VALUES> source_samples;

// The output, before its volume, of the latest voice that modulates the pitch of the next.
std::array<int32_t, MIX_BUFFER_VALUES> pitch_modulation;

// The envelope's step changes far less often than the envelope ticks, so the division by it is a
// multiplication by its reciprocal, kept for each voice: the handheld has no divide instruction.
struct Reciprocal {
    uint32_t divisor;
    uint32_t scaled;  // (2^32 - 1) / divisor
};
std::array<Reciprocal, VOICE_COUNT> envelope_step_reciprocals;

// For a `count` below 65536, the estimate is at most one short.
uint32_t divide(uint32_t count, uint32_t divisor, Reciprocal& reciprocal) {
    if (reciprocal.divisor != divisor) reciprocal = {divisor, UINT32_MAX / divisor};
    uint32_t quotient = uint64_t{count} * reciprocal.scaled >> 32;
    if (count - quotient * divisor >= divisor) ++quotient;
    return quotient;
}

LevelRun current_level(const DspVoice& voice) {
    return {0, static_cast<int16_t>(voice.env_level), voice.eff_left, voice.eff_right};
}

// Fills `level_runs`. Returns how many positions the envelope lasts.
uint32_t run_envelope(unsigned number, DspVoice& voice, uint32_t length) {
    Reciprocal& reciprocal = envelope_step_reciprocals[number];
    LevelRun* run = level_runs.data();
    *run = current_level(voice);
    for (uint32_t position = 0; voice.env_step != 0;) {
        const uint32_t until_tick =
            divide(FIXED_ONE - 1 - voice.env_counter, voice.env_step, reciprocal) + 1;
        if (until_tick > length - position) {
            voice.env_counter += (length - position) * voice.env_step;
            break;
        }
        position += until_tick;
        const uint32_t counter = voice.env_counter + until_tick * voice.env_step;
        voice.env_counter = counter % FIXED_ONE;
        if (!dsp_tick_envelope(voice, counter / FIXED_ONE)) return run->end = position - 1;
        dsp_update_effective_volume(voice);
        if (voice.env_level == run->level && voice.eff_left == run->left &&
            voice.eff_right == run->right) {
            continue;
        }
        run->end = position - 1;
        *++run = current_level(voice);
    }
    return run->end = length;
}

// The sample ended at `position`, so the envelope never got any further.
void rewind_envelope(DspVoice& voice, uint32_t position) {
    const LevelRun* run = level_runs.data();
    while (run->end <= position) ++run;
    voice.env_level = run->level;
    voice.eff_left = run->left;
    voice.eff_right = run->right;
}

// False at the end of a sound without a loop.
bool decode_next_block(unsigned number, DspVoice& voice) {
    if (voice.block_end) {
        if (!voice.loop) {
            voice.sample_index = SAMPLE_FINISHED;
            voice.next_sample = voice.sample;
            return false;
        }
        voice.block_address = dsp_sample_loop(voice.srcn);
        dsp_register(DSP_ENDX) |= voice_bit(number);
    }
    brr_decode_block(voice);
    return true;
}

// `sample_index` has run out of the block. False when the sound had finished already.
bool leave_block(unsigned number, DspVoice& voice) {
    if (voice.sample_index >= SAMPLE_FINISHED) return false;
    do {
        voice.sample_index -= BRR_BLOCK_SAMPLES;
        if (!decode_next_block(number, voice)) return true;
    } while (voice.sample_index >= BRR_BLOCK_SAMPLES);
    voice.next_sample = voice.decoded[voice.sample_index];
    return true;
}

// That many 65536ths of the way from `sample` to `next_sample`.
int32_t interpolate(const DspVoice& voice, uint32_t fraction) {
    return int64_t{voice.next_sample - voice.sample} * fraction / FIXED_ONE;
}

// After a key on or a state load. A loaded voice may have been in its sound's last block.
void start_source(unsigned number, DspVoice& voice, bool interpolated) {
    voice.need_first_block = false;
    voice.interp_step = 0;
    if (!decode_next_block(number, voice)) return;
    voice.sample = voice.decoded[0];
    voice.sample_index = std::clamp<uint32_t>(voice.step / FIXED_ONE, 1, BRR_BLOCK_SAMPLES - 1);
    voice.next_sample = voice.decoded[voice.sample_index];
    if (interpolated && voice.step < FIXED_ONE) voice.interp_step = interpolate(voice, voice.step);
}

int16_t next_noise(uint32_t steps) {
    uint32_t& state = sound_output.noise_state;
    for (; steps > 0; --steps) {
        state <<= 1;
        if (state >> 31) state ^= NOISE_FEEDBACK;
    }
    return static_cast<int16_t>(state << 1) >> 1;  // the low 15 bits, signed
}

// From half the voice's own step to one and a half times it.
uint32_t modulated_step(uint32_t step, int32_t modulation) {
    return step * (static_cast<uint32_t>(modulation + 0x800000) >> 16) >> 7;
}

// Fills `source_samples`. Returns how many positions the sound lasts.
uint32_t run_source(unsigned number, DspVoice& voice, uint32_t length, bool modulated,
                    bool interpolated) {
    for (uint32_t position = 0; position < length; ++position) {
        const uint32_t step =
            modulated ? modulated_step(voice.step, pitch_modulation[position]) : voice.step;
        voice.phase += step;
        if (voice.phase < FIXED_ONE) {
            voice.sample = std::clamp<int32_t>(voice.sample + voice.interp_step, -0x8000, 0x7FFF);
        } else {
            const uint32_t passed = voice.phase / FIXED_ONE;
            voice.phase %= FIXED_ONE;
            voice.sample_index += passed;
            voice.sample = voice.next_sample;
            if (voice.sample_index < BRR_BLOCK_SAMPLES) {
                voice.next_sample = voice.decoded[voice.sample_index];
            } else if (!leave_block(number, voice)) {
                return position;
            }
            voice.interp_step = 0;
            if (voice.noise) {
                voice.sample = next_noise(passed);
            } else if (interpolated && step < FIXED_ONE) {
                voice.interp_step = interpolate(voice, step);
                voice.sample += interpolate(voice, voice.phase);
            }
        }
        source_samples[position] = voice.sample;
    }
    return length;
}

// The same for the usual voice, which has no noise, modulation or interpolation: all the blocks it
// will reach are decoded in a row, and the samples picked from there. False, with the voice
// unchanged, if the sound ends on the way or the row would be too long.
bool run_plain_source(unsigned number, DspVoice& voice, uint32_t length) {
    constexpr uint32_t MOST_BLOCKS = 192;  // a frame at the highest pitch takes 165
    static std::array<int16_t, 1 + MOST_BLOCKS * BRR_BLOCK_SAMPLES> row;

    if (length == 0 || voice.sample_index >= BRR_BLOCK_SAMPLES) return false;
    const uint32_t step = voice.step;
    const uint32_t start = voice.sample_index * FIXED_ONE + voice.phase;
    const uint64_t end = start + uint64_t{step} * length;
    const uint32_t last_block = end / FIXED_ONE / BRR_BLOCK_SAMPLES;
    if (last_block >= MOST_BLOCKS) return false;

    DspVoice ahead = voice;
    for (uint32_t block = 0; block <= last_block; ++block) {
        if (block != 0 && !decode_next_block(number, ahead)) return false;
        std::memcpy(&row[1 + block * BRR_BLOCK_SAMPLES], &ahead.decoded, sizeof ahead.decoded);
    }
    row[voice.sample_index] = voice.sample;  // just before `next_sample`

    // What is heard lags the position by one step, and by at least one sample.
    uint32_t heard = start + std::min(step, FIXED_ONE);
#pragma GCC unroll 8
    for (size_t position = 0; position < length; ++position, heard += step) {
        source_samples[position] = row[heard / FIXED_ONE];
    }

    voice = ahead;
    voice.phase = end % FIXED_ONE;
    voice.sample_index = end / FIXED_ONE % BRR_BLOCK_SAMPLES;
    voice.sample = source_samples[length - 1];
    voice.next_sample = voice.decoded[voice.sample_index];
    return true;
}

// Calls `visit(run, start, end)` for the level runs of the first `length` positions.
template <typename Visit>
void for_each_run(uint32_t length, Visit visit) {
    const LevelRun* run = level_runs.data();
    for (size_t start = 0; start < length; start = run++->end) {
        visit(*run, start, std::min<size_t>(run->end, length));
    }
}

// A voice's share at its volume: the product divided by 128, rounded toward zero. Negative products
// are raised by 127 before the shift, which a processor with a barrel shifter does in two steps.
int32_t at_volume(int32_t sample, int32_t volume) {
    const int32_t product = sample * volume;
    return (product + static_cast<int32_t>(static_cast<uint32_t>(product >> 31) >> 25)) >> 7;
}

void add_mono(int32_t* sum, uint32_t length) {
    for_each_run(length, [sum](LevelRun run, size_t start, size_t end) {
        for (size_t i = start; i < end; ++i) sum[i] += at_volume(source_samples[i], run.left);
    });
}

// One pointer walks both channels.
void add_stereo(int32_t* sum, uint32_t length) {
    for_each_run(length, [sum](LevelRun run, size_t start, size_t end) {
        const int32_t left = run.left, right = run.right;
        const int16_t* sample = &source_samples[start];
        for (int32_t *pair = sum + 2 * start, *const stop = sum + 2 * end; pair != stop;
             pair += 2) {
            const int32_t value = *sample++;
            pair[0] += at_volume(value, left);
            pair[1] += at_volume(value, right);
        }
    });
}

void store_modulation(uint32_t length) {
    for_each_run(length, [](LevelRun run, size_t start, size_t end) {
        for (size_t i = start; i < end; ++i) pitch_modulation[i] = source_samples[i] * run.level;
    });
}

// Leaves the voice in `level_runs` and `source_samples`. Returns how many positions it sounds for.
uint32_t play_voice(unsigned number, uint32_t length, bool modulated) {
    DspVoice& voice = dsp_state.voices[number];
    const bool interpolated = settings.interpolated_sound && !modulated;
    if (voice.need_first_block) start_source(number, voice, interpolated);
    const bool plain = !modulated && !voice.noise && voice.interp_step == 0 &&
                       !(interpolated && voice.step < FIXED_ONE);

    const uint32_t audible = run_envelope(number, voice, length);
    const uint32_t played = plain && run_plain_source(number, voice, audible)
                                ? audible
                                : run_source(number, voice, audible, modulated, interpolated);
    if (played < audible) rewind_envelope(voice, played);
    if (played < length) dsp_stop_voice(number);
    return played;
}

}  // namespace

void mix_voices(std::span<int32_t> dry, std::span<int32_t> echo_input) {
    const uint32_t length = dry.size() / output_channels();
    const uint32_t modulated = dsp_state.pitch_mod_voices & ~dsp_register(DSP_NON);
    if (modulated != 0) std::fill_n(pitch_modulation.begin(), length, 0);

    for (unsigned number = 0; number < VOICE_COUNT; ++number) {
        const uint8_t bit = voice_bit(number);
        if (dsp_state.voices[number].state == ENVELOPE_OFF || !(sound_output.voice_mask & bit)) {
            continue;
        }
        const uint32_t played = play_voice(number, length, modulated & bit);
        int32_t* const sum = (dsp_state.echo_enabled & bit ? echo_input : dry).data();
        (sound_output.stereo ? add_stereo : add_mono)(sum, played);
        if (modulated & voice_bit(number + 1)) store_modulation(played);
    }
}
