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

// The same, with the path to plain memory inline for the interpreter.
template <typename Word>
Word sa1_read(uint32_t address) {
    const MapEntry entry = sa1_state.read_map[block_of(address)];
    if (is_memory(entry) && !crosses_block<Word>(address)) [[likely]] {
        return load_le<Word>(memory_map.arena + (entry + offset_of(address)));
    }
    return sizeof(Word) == 2 ? sa1_read_word(address) : sa1_read_byte(address);
}

// False, with nothing written, unless the whole of `value` lies in one block of plain memory.
template <typename Word>
bool sa1_write_memory(Word value, uint32_t address) {
    const MapEntry entry = sa1_state.write_map[block_of(address)];
    if (!is_memory(entry) || crosses_block<Word>(address)) [[unlikely]]
        return false;
    store_le(memory_map.arena + (entry + offset_of(address)), value);
    return true;
}

template <typename Word>
void sa1_write(Word value, uint32_t address) {
    if (sa1_write_memory(value, address)) return;
    sizeof(Word) == 2 ? sa1_write_word(value, address) : sa1_write_byte(low_byte(value), address);
}

// The base from which the SA-1 fetches code in a block that is not plain memory.
Position sa1_served_code_base(MapEntry code);

// Points the SA-1's program counter at `address`. It stays with the memory found there until the
// next jump.
inline void sa1_set_pc_base(uint32_t address) {
    const MapEntry entry = sa1_state.read_map[block_of(address)];
    sa1_registers.pc = offset_of(address);
    sa1_state.pc_base = is_memory(entry) ? entry : sa1_served_code_base(entry);
}
