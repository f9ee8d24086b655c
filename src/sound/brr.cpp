#include "sound/brr.h"

#include "sound/apu.h"

namespace {

// The rest of the header is the filter in bits 2-3 and the range in bits 4-7.
constexpr uint8_t BRR_END = 0x01;
constexpr uint8_t BRR_LOOP = 0x02;

// `full` is the previous sample before it was cut to 16 bits, `last` the same after. A sample that
// overflows can make `full` grow without bound, so the sums are unsigned and wrap.
template <unsigned filter>
uint32_t predict(int32_t full, int32_t last, int32_t before_last) {
    const uint32_t doubled = static_cast<uint32_t>(full & ~3) * 2;
    if constexpr (filter == 1) return last - (last >> 4);
    if constexpr (filter == 2) {
        return doubled - (full >> 5) - (full >> 4) - before_last + (before_last >> 4);
    }
    if constexpr (filter == 3) {
        return doubled - (last >> 6) - (full >> 4) - (full >> 3) - before_last +
               (before_last >> 4) + (before_last >> 3);
    }
    return 0;
}

template <unsigned filter>
void decode_samples(DspVoice& voice, const uint8_t* data, unsigned range) {
    int32_t full = voice.prev1;
    int32_t last = static_cast<int16_t>(full);
    int32_t before_last = voice.prev2;
#pragma GCC unroll 16
    for (unsigned i = 0; i < BRR_BLOCK_SAMPLES; ++i) {
        const int32_t difference = static_cast<int8_t>(data[i / 2] << (i % 2 * 4)) >> 4;
        full =
            static_cast<int32_t>(predict<filter>(full, last, before_last) + (difference << range));
        before_last = last;
        last = voice.decoded[i] = static_cast<int16_t>(full);
    }
    voice.prev1 = filter == 0 ? last : full;
    voice.prev2 = before_last;
}

}  // namespace

void brr_decode_block(DspVoice& voice) {
    if (voice.block_address >= SOUND_RAM_SIZE - BRR_BLOCK_BYTES) {
        voice.block_end = true;
        voice.loop = false;
        voice.decoded = {};
        return;
    }
    const uint8_t* const block = sound_cpu.ram + voice.block_address;
    const uint8_t header = block[0];
    voice.block_address += BRR_BLOCK_BYTES;
    voice.block_end = header & BRR_END;
    if (voice.block_end) voice.loop = header & BRR_LOOP;

    static constexpr std::array decoders = {decode_samples<0>, decode_samples<1>, decode_samples<2>,
                                            decode_samples<3>};
    decoders[header >> 2 & 3](voice, block + 1, header >> 4);
}
