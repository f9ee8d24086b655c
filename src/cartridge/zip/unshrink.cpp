// Shrink is LZW with codes of 9 to 13 bits. The compressor says when the codes widen, and when the
// table is to shed its leaves and make room for new strings.
#include <algorithm>
#include <array>
#include <bitset>
#include <functional>
#include <numeric>
#include <vector>

#include "cartridge/zip/legacy_decoders.h"

namespace {

constexpr unsigned FIRST_WIDTH = 9;
constexpr unsigned LAST_WIDTH = 13;
constexpr uint16_t CODE_COUNT = 1 << LAST_WIDTH;

constexpr uint16_t CONTROL_CODE = 256;
constexpr uint16_t FIRST_STRING_CODE = 257;
enum Control { WIDEN_CODES = 1, PARTIAL_CLEAR = 2 };

// A compressor sends a control code only when the strings before it have used up its codes or
// filled its table. So at no point has a member sent more control codes than it has produced
// bytes, give or take the widenings, and one that does is doing work for nothing.
constexpr size_t SPARE_CONTROLS = LAST_WIDTH - FIRST_WIDTH;

constexpr uint16_t NO_CODE = 0xFFFF;

// The string of the code `prefix`, and one more byte.
struct StringEntry {
    uint16_t prefix = NO_CODE;  // NO_CODE: the entry is free
    uint8_t suffix = 0;
};

// A partial clear frees the leaves: the entries that no entry names as its prefix. An entry
// becomes a leaf only when it is added, or when a clear frees its last extension, so the table
// keeps a list of those and the clear looks at them alone. New strings take the lowest free code.
struct StringTable {
    std::array<StringEntry, CODE_COUNT> entries;
    std::array<uint16_t, CODE_COUNT> extensions{};  // used entries whose prefix is that code
    std::vector<uint16_t> free_codes;               // a heap, lowest on top
    std::vector<uint16_t> maybe_leaves;
    std::bitset<CODE_COUNT> listed;  // in `maybe_leaves`

    StringTable() : free_codes(CODE_COUNT - FIRST_STRING_CODE) {
        std::iota(free_codes.begin(), free_codes.end(), FIRST_STRING_CODE);  // in order: a heap
    }

    bool is_used(uint16_t code) const { return entries[code].prefix != NO_CODE; }

    void note_maybe_leaf(uint16_t code) {
        if (code < FIRST_STRING_CODE || listed[code]) return;
        listed.set(code);
        maybe_leaves.push_back(code);
    }
};

void add_string(StringTable& table, StringEntry entry) {
    if (table.free_codes.empty()) return;
    std::ranges::pop_heap(table.free_codes, std::greater{});
    const uint16_t code = table.free_codes.back();
    table.free_codes.pop_back();
    table.entries[code] = entry;
    ++table.extensions[entry.prefix];
    table.note_maybe_leaf(code);
}

// All leaves go at once: an entry that a freed leaf extended stays until the next clear.
void partial_clear(StringTable& table, std::vector<uint16_t>& leaves, size_t& entries_visited) {
    leaves.clear();
    entries_visited += table.maybe_leaves.size();
    for (const uint16_t code : table.maybe_leaves) {
        table.listed.reset(code);
        if (table.is_used(code) && table.extensions[code] == 0) leaves.push_back(code);
    }
    table.maybe_leaves.clear();
    for (const uint16_t code : leaves) {
        const uint16_t prefix = table.entries[code].prefix;
        table.entries[code] = {};
        --table.extensions[prefix];
        table.note_maybe_leaf(prefix);
        table.free_codes.push_back(code);
        std::ranges::push_heap(table.free_codes, std::greater{});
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
    std::vector<uint16_t> leaves;
    unsigned width = FIRST_WIDTH;
    uint16_t previous_code = NO_CODE;
    size_t previous_length = 0;
    size_t controls = 0;

    while (!output.full() && !input.ran_out) {
        const auto code = static_cast<uint16_t>(zip_read_bits(input, width));
        if (code == CONTROL_CODE) {
            if (++controls > output.produced + SPARE_CONTROLS) return false;
            const uint32_t control = zip_read_bits(input, width);
            if (control == WIDEN_CODES) width = std::min(width + 1, LAST_WIDTH);
            if (control == PARTIAL_CLEAR) {
                partial_clear(table, leaves, input.table_entries_visited);
            }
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
