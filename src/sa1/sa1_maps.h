// The SA-1's bank switching. Each switch rewrites the maps, so that no access has to look at a
// register.
#pragma once

#include <cstdint>

// Each slot shows one megabyte of ROM to both CPUs, twice: as 16 whole banks from 0xC0 on, and as
// the upper halves of 32 system banks.
constexpr unsigned ROM_SLOT_COUNT = 4;

// Each takes the value of its register.
void sa1_map_rom_bank(unsigned slot, uint8_t value);
void sa1_map_main_bwram_bank(uint8_t bmaps);
void sa1_map_bwram_bank(uint8_t bmap);
void sa1_set_bitmap_format(uint8_t bbf);

bool sa1_window_shows_pixels();
