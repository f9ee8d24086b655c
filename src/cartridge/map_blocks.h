// The strokes that a memory map is drawn with. Each sets the read entries of a range of one bank,
// and says what kind of thing lies there.
#pragma once

#include <array>
#include <cstdint>

#include "core/memory_map.h"

constexpr uint32_t HALF_BANK_SIZE = BANK_SIZE / 2;

// Offsets within a bank, from `start` up to but not including `end`.
struct BankRange {
    uint32_t start, end;
};
constexpr BankRange WHOLE_BANK{0, BANK_SIZE};
constexpr BankRange LOWER_HALF{0, HALF_BANK_SIZE};
constexpr BankRange UPPER_HALF{HALF_BANK_SIZE, BANK_SIZE};
constexpr BankRange CARTRIDGE_WINDOW{CARTRIDGE_WINDOW_START, HALF_BANK_SIZE};
constexpr BankRange EXPANSION_BLOCK{0x5000, CARTRIDGE_WINDOW_START};

// Reads of RAM may be a game polling in an idle loop. ROM is write-protected and may be fast. The
// SA-1 writes the memory that it shares with the main CPU.
enum class BlockKind { OTHER, RAM, ROM, SHARED };

// The 64 banks from `first` on, and their mirrors 0x80 above.
constexpr std::array<uint8_t, 0x80> mirrored_quadrant(unsigned first) {
    std::array<uint8_t, 0x80> banks{};
    for (unsigned i = 0; i < 0x40; ++i) {
        banks[i] = static_cast<uint8_t>(first + i);
        banks[0x40 + i] = static_cast<uint8_t>(0x80 + first + i);
    }
    return banks;
}
constexpr auto SYSTEM_BANKS = mirrored_quadrant(0x00);  // the console's registers lie in these
constexpr auto CARTRIDGE_BANKS = mirrored_quadrant(0x40);

void map_code(uint32_t bank, BankRange range, MapBlockCode code, BlockKind kind = BlockKind::OTHER);

// The first byte of the range is the one at `position`, and the others follow it.
void map_memory(uint32_t bank, BankRange range, Position position, BlockKind kind);
void map_rom(uint32_t bank, BankRange range, uint32_t rom_offset);

// The banks from `first` to `last` are the battery RAM, folded in the LoROM way.
void map_lorom_sram(uint32_t first, uint32_t last);

// Derives the write map from the read map.
void map_write_protect_rom();
