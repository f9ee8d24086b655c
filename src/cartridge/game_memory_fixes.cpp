#include <algorithm>
#include <array>

#include "cartridge/game_fixes.h"
#include "cartridge/game_keys.h"
#include "cartridge/map_blocks.h"
#include "cartridge/map_builders.h"

namespace {

void force_lorom() {
    memory_map.hirom = false;
    memory_map.lorom = true;
    map_build_lorom();
}

// Satellite games ran from the receiver's RAM. Unused space of the ROM area stands in for it.
void add_receiver_ram() {
    constexpr Position LARGE_RAM = ROM_POSITION + 0x200000;
    constexpr Position SMALL_RAM = ROM_POSITION + 0x305000;
    for (uint32_t bank = 0; bank < 8; ++bank) {
        map_memory(0x70 + bank, WHOLE_BANK, LARGE_RAM + bank * BANK_SIZE, BlockKind::RAM);
    }
    for (const uint32_t bank : SYSTEM_BANKS) {
        map_memory(bank, EXPANSION_BLOCK, SMALL_RAM, BlockKind::RAM);
    }
    map_write_protect_rom();
}

void put_sram_in_window() {
    for (const uint32_t bank : SYSTEM_BANKS) {
        map_memory(bank, CARTRIDGE_WINDOW, SRAM_POSITION + CARTRIDGE_WINDOW.start, BlockKind::RAM);
    }
    map_write_protect_rom();
}

// These games expect to find the ROM's start again at 40:8000.
void mirror_first_bank() {
    std::fill(&memory_map.read_map[block_of(0x408000)], &memory_map.read_map[block_of(0x410000)],
              ROM_POSITION - UPPER_HALF.start);
}

void widen_sram_banks() {
    map_lorom_sram(0x70, 0x7D);
    map_write_protect_rom();
}

// For a game that ends up executing the empty window: a jump there leads back into its ROM.
void plant_jump_in_window() {
    constexpr std::array<uint8_t, 3> JMP_EA4B = {0x4C, 0x4B, 0xEA};
    std::ranges::copy(JMP_EA4B, memory_map.arena + WINDOW_RAM_POSITION + 0xB18);
}

constexpr struct {
    std::string_view title;
    void (*apply)();
} map_fixes[] = {
    {"BATMAN--REVENGE JOKER", force_lorom},
    {"RADICAL DREAMERS", add_receiver_ram},
    {"TREASURE CONFLIX", add_receiver_ram},
    {"SFX \xC5\xB2\xC4\xB6\xDE\xDD\xC0\xDE\xD1\xD3\xC9\xB6\xDE\xC0?1", plant_jump_in_window},
    {"GOGO ACKMAN3", put_sram_in_window},
    {"HOME ALONE", put_sram_in_window},
    {"demon's blazon", mirror_first_bank},
    {"demon's crest", mirror_first_bank},
    {"ROCKMAN X", mirror_first_bank},
    {"MEGAMAN X", mirror_first_bank},
    {"DRAGON KNIGHT 4", widen_sram_banks},
};

constexpr uint8_t NOP = 0xEA;
constexpr uint8_t RTL = 0x6B;

// Mostly the two bytes of a branch that would wait for ever. Another revision of the game has other
// bytes there, and is left alone.
constexpr struct {
    std::string_view title;
    uint32_t offset;
    uint8_t expected, replacement;
} rom_patches[] = {
    {"LOVE QUEST", 0x1385EC, 0xD0, NOP},          {"LOVE QUEST", 0x1385ED, 0xB2, NOP},
    {"NANGOKUSYONEN PAPUWA", 0x1F0D1, 0xA0, RTL}, {"Tetsuwan Atom", 0xE24C5, 0x90, NOP},
    {"Tetsuwan Atom", 0xE24C6, 0xF3, NOP},        {"SFC ODA NOBUNAGA", 0x7497, 0x80, NOP},
    {"SFC ODA NOBUNAGA", 0x7498, 0xD5, NOP},      {"Super Batter Up", 0x27AE0, 0xD0, NOP},
    {"Super Batter Up", 0x27AE1, 0xFA, NOP},      {"SUPER PRO. BASE BALL2", 0x1E4, 0x50, NOP},
    {"SUPER PRO. BASE BALL2", 0x1E5, 0xFB, NOP},
};

}  // namespace

void rom_apply_memory_fixes() {
    for (const auto& fix : map_fixes) {
        if (game_is(title(fix.title))) fix.apply();
    }
    for (const auto& patch : rom_patches) {
        uint8_t& byte = memory_map.rom[patch.offset];
        if (game_is(title(patch.title)) && byte == patch.expected) byte = patch.replacement;
    }
}
