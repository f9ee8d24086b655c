/*
 * Fills the block tables of `memory_map` one range of a bank at a time. A later stroke replaces
 * the entry and the kind that an earlier one left, so builders can draw a broad layout first and
 * exceptions over it. The write map is derived at the end.
 */
#include "cartridge/map_blocks.h"

namespace {

void set_blocks(uint32_t bank, BankRange range, MapEntry entry, BlockKind kind) {
    for (uint32_t offset = range.start; offset < range.end; offset += BLOCK_SIZE) {
        const uint32_t block = block_of(long_address(bank, offset));
        memory_map.read_map[block] = entry;
        memory_map.block_is_ram[block] = kind == BlockKind::RAM;
        memory_map.block_is_rom[block] = kind == BlockKind::ROM;
        memory_map.block_is_shared[block] = kind == BlockKind::SHARED;
        // The picture unit's bus is the fast one. Only the offset decides, in every bank.
        const bool fast = offset >= PPU_PORTS_START && offset < CPU_PORTS_START;
        memory_map.block_cycles[block] = fast ? FAST_CYCLES : SLOW_CYCLES;
    }
}

}  // namespace

void map_code(uint32_t bank, BankRange range, MapBlockCode code, BlockKind kind) {
    set_blocks(bank, range, code, kind);
}

void map_memory(uint32_t bank, BankRange range, Position position, BlockKind kind) {
    // All blocks of the range share one entry, so the range's start is taken off beforehand: at
    // 0x8000 plus an offset of 0x8000, the entry leads back to `position`.
    set_blocks(bank, range, position - range.start, kind);
}

void map_rom(uint32_t bank, BankRange range, uint32_t rom_offset) {
    map_memory(bank, range, ROM_POSITION + rom_offset, BlockKind::ROM);
}

void map_lorom_sram(uint32_t first, uint32_t last) {
    for (uint32_t bank = first; bank <= last; ++bank) {
        map_code(bank, WHOLE_BANK, BLOCK_SRAM_LOROM, BlockKind::RAM);
    }
}

void map_write_protect_rom() {
    // Has to follow the last stroke, since later read entries would not reach the write map.
    memory_map.write_map = memory_map.read_map;
    for (uint32_t block = 0; block < BLOCK_COUNT; ++block) {
        if (memory_map.block_is_rom[block]) memory_map.write_map[block] = BLOCK_OPEN_BUS;
    }
}
