// The SA-1's DMA, character converter, arithmetic unit and bit port. Each takes its parameters from
// the registers, and has finished before the register access that started it is over.
#pragma once

#include <cstdint>
#include <span>

void sa1_dma_transfer();

// The converter's buffer holds the tiles of type 1, or the rows that type 2 is collecting.
void sa1_char_conv_clear();

// Type 2: the program has written two more rows of pixels. Every eighth row completes a tile.
void sa1_char_conv_take_rows();

// The rows that type 2 has collected of its unfinished tile. There are at most 48 bytes of them.
std::span<uint8_t> sa1_char_conv_pending_rows();
constexpr uint32_t CONV_COUNT_LIMIT = 8;

void sa1_math_set_mode(uint8_t mcnt);
void sa1_math_run();

enum class BitPortMove { RESTART, ADVANCE };
constexpr unsigned BITPORT_WORD_BITS = 16;

// Moves in the bit stream, and shows the 16 bits that begin there.
void sa1_bitport_fetch(BitPortMove move);
