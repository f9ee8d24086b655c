// The SA-1's own bus. It charges no time, and a word is just two bytes, the low one first.
// Addresses have 24 bits; any higher ones are ignored.
#pragma once

#include <cstdint>

#include "core/bus_access.h"
#include "sa1/sa1.h"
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

// False, with nothing written, unless the whole of `value` lies in one block of plain memory.
template <typename Word>
bool sa1_write_memory(Word value, uint32_t address) {
    Position position = 0;
    if (!sa1_in_plain_memory<Word>(sa1_state.write_map, address, position)) [[unlikely]]
        return false;
    store_le(memory_map.arena + position, value);
    return true;
}

// The base from which the SA-1 fetches code in a block that is not plain memory.
Position sa1_served_code_base(MapEntry code);

// The SA-1 fetches code at `address` from the memory found there until the next jump.
inline void sa1_set_code_base(uint32_t address) {
    const MapEntry entry = sa1_state.read_map[block_of(address)];
    sa1_state.pc_base = is_memory(entry) ? entry : sa1_served_code_base(entry);
    sa1_state.code = memory_map.arena + sa1_state.pc_base;
}

// Points the SA-1's program counter at `address`.
inline void sa1_set_pc_base(uint32_t address) {
    sa1_registers.pc = offset_of(address);
    sa1_set_code_base(address);
}
