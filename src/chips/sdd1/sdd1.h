// The S-DD1: four switchable 1 MB windows onto the ROM in banks 0xC0-0xFF. Its decompressor is not
// emulated; the transfers that ask for it are logged.
#pragma once

#include <cstdint>

#include "core/dma.h"

constexpr uint16_t SDD1_BANK_FIRST = 0x4804;
constexpr uint16_t SDD1_BANK_LAST = 0x4807;

void sdd1_reset();
void sdd1_map_region(unsigned region, unsigned chunk);

// Rebuilds the four windows from the register image.
void sdd1_remap_all();

// Called before every general DMA of a cartridge with the chip.
void sdd1_note_transfer(const DmaChannel& channel);
