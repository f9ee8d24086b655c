// The SA-1's own bus. It charges no time, and a word is just two bytes, the low one first.
// Addresses have 24 bits; any higher ones are ignored.
#pragma once

#include <array>
#include <bit>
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

// What the SA-1 has written to memory while it ran ahead: the two bytes at each place that it
// wrote, as they were before. Undone from the last, a byte write's neighbour in the same memory
// comes back as it was.
struct Sa1Undo {
    Position position;
    uint16_t bytes;
};

// No instruction makes more than four writes, and an interrupt's entry as many, so a slice makes
// at most this many.
constexpr uint32_t SA1_SLICE_WRITES = 4 * (SA1_SLICE_LENGTH + 1);

// The log goes round, so that a write need not ask whether the SA-1 runs ahead: in step, what it
// notes is never read. Ahead, it is cleared first, and a lead has room for all of its writes.
struct Sa1UndoLog {
    static constexpr uint32_t SIZE = std::bit_ceil(SA1_LEAD_SLICES * SA1_SLICE_WRITES);
    uint32_t count;
    std::array<Sa1Undo, SIZE> entries;

    Sa1Undo& operator[](uint32_t index) { return entries[index % SIZE]; }
};
inline Sa1UndoLog sa1_undo_log;

// Before the SA-1 writes the arena at `position`.
inline void sa1_note_write(Position position) {
    sa1_undo_log[sa1_undo_log.count++] = {position, load_le<uint16_t>(memory_map.arena + position)};
}

// Writes the bytes that the write protection lets the SA-1 write.
template <typename Word>
void sa1_write_guarded(Word value, Position position) {
    for (unsigned i = 0; i < sizeof(Word); ++i) {
        if (sa1_refuses_sa1(position + i)) continue;
        sa1_note_write(position + i);
        memory_map.arena[position + i] = static_cast<uint8_t>(value >> 8 * i);
    }
}

// False, with nothing written, unless the whole of `value` lies in one block of plain memory.
template <typename Word>
bool sa1_write_memory(Word value, uint32_t address) {
    Position position = 0;
    if (!sa1_in_plain_memory<Word>(sa1_state.write_map, address, position)) [[unlikely]]
        return false;
    if (sa1_state.sa1_writes_guarded) [[unlikely]] {
        sa1_write_guarded(value, position);
        return true;
    }
    sa1_note_write(position);
    store_le(memory_map.arena + position, value);
    return true;
}

// The base from which the SA-1 fetches code in a block that is not plain memory.
Position sa1_served_code_base(MapEntry code, uint32_t address);

// No block: the maps, or the window's place, have changed since the code base was found.
constexpr uint32_t SA1_NO_CODE_BLOCK = BLOCK_COUNT;

inline void sa1_forget_code_block() {
    sa1_state.code_block = SA1_NO_CODE_BLOCK;
}

// The SA-1 fetches code at `address` from the memory found there until the next jump. A jump
// within the block of the last one finds the same.
inline void sa1_set_code_base(uint32_t address) {
    const uint32_t block = block_of(address);
    if (block == sa1_state.code_block) return;
    sa1_state.code_block = block;
    const MapEntry entry = sa1_state.read_map[block];
    if (is_memory(entry)) [[likely]] {
        sa1_state.pc_base = entry;
    } else {
        sa1_state.pc_base = sa1_served_code_base(entry, address);
        if (sa1_runs_work_ram(sa1_state.pc_base)) sa1_held_back();
    }
    sa1_state.code = memory_map.arena + sa1_state.pc_base;
}

// Points the SA-1's program counter at `address`.
inline void sa1_set_pc_base(uint32_t address) {
    sa1_registers.pc = offset_of(address);
    sa1_forget_code_block();
    sa1_set_code_base(address);
}
