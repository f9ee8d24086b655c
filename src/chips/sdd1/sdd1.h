// The S-DD1: four switchable 1 MB windows onto the ROM in banks 0xC0-0xFF. Its decompressor is not
// emulated; the transfers that ask for it are logged.
#pragma once

#include <array>
#include <cstdint>

#include "core/dma.h"

constexpr uint16_t SDD1_BANK_FIRST = 0x4804;
constexpr uint16_t SDD1_BANK_LAST = 0x4807;
constexpr uint8_t SDD1_CHUNK_MASK = 0x07;  // of a bank register: the megabyte that its window shows

// One transfer that asked for decompression, the same in memory and in the log file.
struct Sdd1LogRecord {
    uint8_t bank, address_high, address_low;
    uint8_t count_high, count_low;
    uint8_t reserved[2];
    uint8_t chunk;  // the bank register of the source's window, with its top four bits set
};

struct Sdd1Log {
    static constexpr uint32_t CAPACITY = 1024;

    std::array<Sdd1LogRecord, CAPACITY> records;
    uint32_t count;
    uint32_t saved_count;  // how many of them the file has
};
inline Sdd1Log sdd1_log;

void sdd1_reset();
void sdd1_map_region(unsigned region, unsigned chunk);

// Rebuilds the four windows from the register image.
void sdd1_remap_all();

// Called before every general DMA of a cartridge with the chip.
void sdd1_note_transfer(const DmaChannel& channel);
