// The SA-1's own bus. It charges no time, and a word is just two bytes, the low one first.
// Addresses have 24 bits; any higher ones are ignored.
#pragma once

#include <cstdint>

#include "core/bus_access.h"
#include "sa1/sa1.h"
#include "sa1/sa1_core.h"
#include "support/bytes.h"

// These serve every kind of block.
uint8_t sa1_read_byte(uint32_t address);
uint16_t sa1_read_word(uint32_t address);
void sa1_write_byte(uint8_t value, uint32_t address);
void sa1_write_word(uint16_t value, uint32_t address);

// Whether the whole of a `Word` at `address` lies in one block of plain memory in `map`, and if so,
// at which position of the arena. Otherwise a block of the map serves it.
template <typename Word>
bool sa1_in_plain_memory(const BlockMap& map, uint32_t address, Position& position) {
    const MapEntry entry = map[block_of(address)];
    position = entry + offset_of(address);
    return is_memory(entry) && !crosses_block<Word>(address);
}

// The instruction handlers are given the records' address, which the rest of the bus finds for
// itself.

// Before the SA-1 writes the arena at `position`.
inline void sa1_note_write(Position position, Sa1Records& records = sa1_records) {
    *records.lead.undo_end++ = {position, load_le<uint16_t>(records.arena + position)};
}

// Writes the bytes that the write protection lets the SA-1 write: all of them, once a program has
// opened the protection, as programs do first.
template <typename Word>
void sa1_write_guarded(Word value, Position position, Sa1Records& records = sa1_records) {
    if (!records.state.sa1_writes_guarded) [[likely]] {
        sa1_note_write(position, records);
        return store_le(records.arena + position, value);
    }
    for (unsigned i = 0; i < sizeof(Word); ++i) {
        if (sa1_refuses_sa1(position + i)) continue;
        sa1_note_write(position + i, records);
        records.arena[position + i] = static_cast<uint8_t>(value >> 8 * i);
    }
}

// False, with nothing written, unless the whole of `value` lies in one block of plain memory.
template <typename Word>
bool sa1_write_memory(Word value, uint32_t address, Sa1Records& records = sa1_records) {
    Position position = 0;
    if (!sa1_in_plain_memory<Word>(records.state.write_map, address, position)) [[unlikely]]
        return false;
    sa1_write_guarded(value, position, records);
    return true;
}

// The base from which the SA-1 fetches code in a block that is not plain memory.
Position sa1_served_code_base(MapEntry code, uint32_t address);

// Sets the code base for a block that is not plain memory. Out of line, so that a jump keeps
// nothing in the host's registers for it.
[[gnu::cold]] void sa1_set_served_code_base(MapEntry code, uint32_t address);

// No block: the maps, or the window's place, have changed since the code base was found.
constexpr uint32_t SA1_NO_CODE_BLOCK = BLOCK_COUNT;

inline void sa1_forget_code_block() {
    sa1_state.code_block = SA1_NO_CODE_BLOCK;
}

// The SA-1 fetches code at `address` from the memory found there until the next jump. A jump
// within the block of the last one finds the same.
inline void sa1_set_code_base(uint32_t address, Sa1Records& records = sa1_records) {
    Sa1State& state = records.state;
    const uint32_t block = block_of(address);
    if (block == state.code_block) return;
    state.code_block = block;
    const MapEntry entry = state.read_map[block];
    if (!is_memory(entry)) [[unlikely]]
        return sa1_set_served_code_base(entry, address);
    state.pc_base = entry;
    state.code = records.arena + entry;
}

// Points the SA-1's program counter at `address`.
inline void sa1_set_pc_base(uint32_t address) {
    sa1_registers.pc = offset_of(address);
    sa1_forget_code_block();
    sa1_set_code_base(address);
}
