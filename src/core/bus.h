// The main CPU's bus. Every access is charged to `cpu_state.cycles`. Addresses have 24 bits; any
// higher ones are ignored.
#pragma once

#include <cstdint>

#include "core/memory_map.h"

uint8_t mem_read_byte(uint32_t address);
uint16_t mem_read_word(uint32_t address);
void mem_write_byte(uint8_t value, uint32_t address);
void mem_write_word(uint16_t value, uint32_t address);

// What the main CPU would read at `address`, found without reading: no register or chip notices
// it, and no time passes. A register shows the value that it last held.
uint8_t mem_peek_byte(uint32_t address);

// Points the main CPU's program counter at `address`, with the speed of the block there.
void mem_set_pc_base(uint32_t address);

// The base from which code at `address` is fetched.
Position mem_code_base(uint32_t address);

// The same, and sets `mem_speed` for it.
Position mem_block_base_speed(uint32_t address);

// The base from which a DMA reads the bank of `address`, or NOWHERE when there is no memory.
Position mem_block_base(uint32_t address);

// The position of the byte itself, or NOWHERE.
Position mem_host_pointer(uint32_t address);
