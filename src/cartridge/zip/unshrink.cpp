// Shrink is LZW with codes of 9 to 13 bits. The compressor says when the codes widen, and when the
// table is to shed its leaves and make room for new strings.
#include <algorithm>
#include <array>
#include <bitset>
#include <vector>

#include "cartridge/zip/legacy_decoders.h"

namespace {

constexpr unsigned FIRST_WIDTH = 9;
constexpr unsigned LAST_WIDTH = 13;
constexpr uint16_t CODE_COUNT = 1 << LAST_WIDTH;

constexpr uint16_t CONTROL_CODE = 256;
constexpr uint16_t FIRST_STRING_CODE = 257;
enum Control { WIDEN_CODES = 1, PARTIAL_CLEAR = 2 };

constexpr uint16_t NO_CODE = 0xFFFF;

// The string of the code `prefix`, and one more byte.
struct StringEntry {
    uint16_t prefix = NO_CODE;  // NO_CODE: the entry is free
    uint8_t suffix = 0;
};

struct StringTable {
    std::array<StringEntry, CODE_COUNT> entries;
    uint16_t next_free = FIRST_STRING_CODE;  // nothing below it is free
    uint16_t end_of_used = FIRST_STRING_CODE;

    bool is_used(uint16_t code) const { return entries[code].prefix != NO_CODE; }
};

void add_string(StringTable& table, StringEntry entry) {
    while (table.next_free < CODE_COUNT && table.is_used(table.next_free)) ++table.next_free;
    if (table.next_free == CODE_COUNT) return;
    table.entries[table.next_free++] = entry;
    table.end_of_used = std::max(table.end_of_used, table.next_free);
}

void partial_clear(StringTable& table) {
    std::bitset<CODE_COUNT> is_prefix;
    for (uint16_t code = FIRST_STRING_CODE; code < table.end_of_used; ++code) {
        if (table.is_used(code)) is_prefix.set(table.entries[code].prefix);
    }
    for (uint16_t code = FIRST_STRING_CODE; code < table.end_of_used; ++code) {
        if (!is_prefix[code]) table.entries[code] = {};
    }
    table.next_free = FIRST_STRING_CODE;
    while (table.end_of_used > FIRST_STRING_CODE && !table.is_used(table.end_of_used - 1)) {
        --table.end_of_used;
    }
}

// Writes the string of `code`. `previous_length` is that of the string just before it, or 0.
bool put_string(const StringTable& table, uint16_t code, size_t previous_length,
                std::vector<uint8_t>& suffixes, ZipOutput& output) {
    suffixes.clear();
    for (; code >= FIRST_STRING_CODE && table.is_used(code); code = table.entries[code].prefix) {
        if (suffixes.size() == CODE_COUNT) return false;  // the chain is a circle
        suffixes.push_back(table.entries[code].suffix);
    }
    if (code < CONTROL_CODE) {
        output.put(static_cast<uint8_t>(code));
    } else {
        // The compressor is one entry ahead of us: the previous string and its own first byte.
        if (previous_length == 0) return false;
        output.repeat(previous_length, previous_length + 1);
    }
    std::for_each(suffixes.rbegin(), suffixes.rend(), [&](uint8_t byte) { output.put(byte); });
    return true;
}

}  // namespace

bool zip_unshrink(ZipInput& input, ZipOutput output) {
    StringTable table;
    std::vector<uint8_t> suffixes;
    unsigned width = FIRST_WIDTH;
    uint16_t previous_code = NO_CODE;
    size_t previous_length = 0;

    while (!output.full() && !input.ran_out) {
        const auto code = static_cast<uint16_t>(zip_read_bits(input, width));
        if (code == CONTROL_CODE) {
            const uint32_t control = zip_read_bits(input, width);
            if (control == WIDEN_CODES) width = std::min(width + 1, LAST_WIDTH);
            if (control == PARTIAL_CLEAR) partial_clear(table);
            continue;
        }
        const size_t start = output.produced;
        if (!put_string(table, code, previous_length, suffixes, output)) return false;
        if (previous_code != NO_CODE) add_string(table, {previous_code, output.bytes[start]});
        previous_code = code;
        previous_length = output.produced - start;
    }
    return !input.ran_out;
}
