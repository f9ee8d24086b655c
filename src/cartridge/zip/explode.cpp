// Implode is literals and repetitions, with Shannon-Fano codes for the lengths, for the high bits
// of the distances, and perhaps for the literals. The member opens with the length of every code.
#include <algorithm>
#include <vector>

#include "cartridge/zip/legacy_decoders.h"

namespace {

constexpr unsigned LONGEST_CODE = 16;
constexpr unsigned LITERAL_SYMBOLS = 256;
constexpr unsigned REPETITION_SYMBOLS = 64;
constexpr unsigned EXTENDED_LENGTH = REPETITION_SYMBOLS - 1;  // a byte follows, to be added

struct Leaf {
    uint8_t symbol, code_length;
};

// For each value of the next `width` bits, the code that they begin with.
struct CodeTable {
    unsigned width = 0;
    std::vector<Leaf> leaves;
};

// A count, and that many bytes that each give a code length and how many symbols in a row have it.
std::vector<uint8_t> read_code_lengths(ZipInput& input) {
    std::vector<uint8_t> lengths;
    for (int runs = zip_read_byte(input) + 1; runs > 0; --runs) {
        const uint8_t run = zip_read_byte(input);
        lengths.insert(lengths.end(), (run >> 4) + 1U, static_cast<uint8_t>((run & 0x0F) + 1));
    }
    return lengths;
}

// The first bit of a code is its highest, but is the lowest to arrive.
uint32_t reversed(uint32_t code, unsigned length) {
    uint32_t result = 0;
    for (; length > 0; --length, code >>= 1) result = result << 1 | (code & 1);
    return result;
}

// Codes count up from all zeros, beginning with the last of the longest. They must use up the code
// space exactly, and then every entry of the table is filled. A code that does not fit is refused
// before it is entered, so that no table costs more than its own size to build.
bool read_code_table(ZipInput& input, unsigned symbols, CodeTable& table) {
    constexpr uint32_t CODE_SPACE = 1U << LONGEST_CODE;
    const std::vector<uint8_t> lengths = read_code_lengths(input);
    if (lengths.size() != symbols) return false;
    table.width = *std::ranges::max_element(lengths);
    table.leaves.resize(size_t{1} << table.width);

    uint32_t space_used = 0;
    for (unsigned length = table.width; length > 0; --length) {
        for (unsigned symbol = symbols; symbol-- > 0;) {
            if (lengths[symbol] != length) continue;
            if (space_used + (1U << (LONGEST_CODE - length)) > CODE_SPACE) return false;
            const uint32_t code = reversed(space_used >> (LONGEST_CODE - length), length);
            input.table_entries_visited += table.leaves.size() >> length;
            for (size_t bits = code; bits < table.leaves.size(); bits += size_t{1} << length) {
                table.leaves[bits] = {static_cast<uint8_t>(symbol), lengths[symbol]};
            }
            space_used += 1U << (LONGEST_CODE - length);
        }
    }
    return space_used == CODE_SPACE;
}

uint8_t read_symbol(ZipInput& input, const CodeTable& table) {
    const Leaf leaf = table.leaves[zip_peek_bits(input, table.width)];
    zip_read_bits(input, leaf.code_length);
    return leaf.symbol;
}

}  // namespace

bool zip_explode(ZipInput& input, ZipOutput output, bool large_dictionary, bool literal_tree) {
    CodeTable literals, lengths, distances;
    if (literal_tree && !read_code_table(input, LITERAL_SYMBOLS, literals)) return false;
    if (!read_code_table(input, REPETITION_SYMBOLS, lengths)) return false;
    if (!read_code_table(input, REPETITION_SYMBOLS, distances)) return false;

    const unsigned low_width = large_dictionary ? 7 : 6;
    const unsigned shortest = literal_tree ? 3 : 2;
    while (!output.full() && !input.ran_out) {
        if (zip_read_bits(input, 1) == 1) {
            output.put(literal_tree ? read_symbol(input, literals) : zip_read_byte(input));
            continue;
        }
        const uint32_t low = zip_read_bits(input, low_width);
        const uint32_t distance = (uint32_t{read_symbol(input, distances)} << low_width) + low + 1;
        uint32_t length = read_symbol(input, lengths);
        if (length == EXTENDED_LENGTH) length += zip_read_byte(input);
        output.repeat(distance, length + shortest);
    }
    return !input.ran_out;
}
