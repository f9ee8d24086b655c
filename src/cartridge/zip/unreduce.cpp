// Reduce has two layers. The outer one spells each byte either out or by its place among the usual
// followers of the byte before. In the inner one an escape byte introduces a repetition.
#include <algorithm>
#include <array>
#include <bit>

#include "cartridge/zip/legacy_decoders.h"

namespace {

constexpr uint8_t ESCAPE = 144;
constexpr unsigned SHORTEST_REPETITION = 3;

struct FollowerSet {
    uint32_t size;
    std::array<uint8_t, 32> bytes;
};

struct FollowerDecoder {
    ZipInput& input;
    std::array<FollowerSet, 256> sets{};
    uint8_t previous = 0;
    bool malformed = false;
};

bool read_follower_sets(FollowerDecoder& decoder) {
    for (auto set = decoder.sets.rbegin(); set != decoder.sets.rend(); ++set) {
        set->size = zip_read_bits(decoder.input, 6);
        if (set->size > set->bytes.size()) return false;
        for (uint32_t i = 0; i < set->size; ++i) set->bytes[i] = zip_read_byte(decoder.input);
    }
    return true;
}

uint8_t next_byte(FollowerDecoder& decoder) {
    const FollowerSet& set = decoder.sets[decoder.previous];
    if (set.size == 0 || zip_read_bits(decoder.input, 1) == 1) {
        return decoder.previous = zip_read_byte(decoder.input);
    }
    // Even a set of one spends a bit on the choice.
    const auto index_width = std::max<unsigned>(std::bit_width(set.size - 1), 1);
    const uint32_t index = zip_read_bits(decoder.input, index_width);
    if (index >= set.size) decoder.malformed = true;
    return decoder.previous = set.bytes[index];
}

// The top `factor` bits of `lead` extend the distance, and the others are the length.
void put_repetition(FollowerDecoder& decoder, uint8_t lead, unsigned factor, ZipOutput& output) {
    const unsigned length_mask = 0xFFU >> factor;
    unsigned length = lead & length_mask;
    if (length == length_mask) length += next_byte(decoder);
    const unsigned distance = (lead >> (8 - factor)) * 256 + next_byte(decoder) + 1;
    output.repeat(distance, length + SHORTEST_REPETITION);
}

}  // namespace

bool zip_unreduce(ZipInput& input, ZipOutput output, unsigned factor) {
    FollowerDecoder decoder{input};
    if (!read_follower_sets(decoder)) return false;
    while (!output.full()) {
        if (const uint8_t byte = next_byte(decoder); byte != ESCAPE) {
            output.put(byte);
        } else if (const uint8_t lead = next_byte(decoder); lead == 0) {
            output.put(ESCAPE);
        } else {
            put_repetition(decoder, lead, factor, output);
        }
        if (input.ran_out || decoder.malformed) return false;
    }
    return true;
}
