/*
 * Draws the complete memory map for each kind of cartridge board. A builder first lays ROM and
 * ports over the system and cartridge banks, then draws battery RAM, chips and work RAM over them,
 * so the order of the calls decides what a bank finally shows. Write protection comes after these
 * strokes because it copies the finished read map. Helpers turn bank numbers into ROM offsets, and
 * `wrapped` folds those that would pass the end of the ROM.
 */
#include "cartridge/map_builders.h"

#include <algorithm>

#include "cartridge/map_blocks.h"
#include "core/settings.h"
#include "sa1/sa1.h"

namespace {

constexpr uint32_t TWO_MEGABYTES = 0x200000;
constexpr uint32_t FOUR_MEGABYTES = 0x400000;

// A board ignores the two highest address lines.
constexpr uint32_t bank_index(uint32_t bank) {
    return bank & 0x3F;
}

// Bank 0x81 has index 1 and so starts at 0x8000, the same as bank 0x01.
constexpr uint32_t lorom_offset(uint32_t bank) {
    return bank_index(bank) * HALF_BANK_SIZE;
}

// Bank 0xC1 has index 1 and so starts at 0x10000.
constexpr uint32_t hirom_offset(uint32_t bank) {
    return bank_index(bank) * BANK_SIZE;
}

// A small ROM repeats.
uint32_t wrapped(uint32_t rom_offset) {
    // In a ROM of 1 MB, offset 0x180000 becomes 0x80000. Only the offset passed in is folded, not
    // the range that is mapped from it. `rom_size` must not be 0.
    return rom_offset % memory_map.rom_size;
}

// Covers the whole bank, from work RAM at the bottom through the ports and the cartridge window to
// 32 KB of ROM. Builders that want something else in a part of it draw over it afterwards.
void map_system_bank(uint32_t bank, MapBlockCode window, uint32_t rom_offset) {
    map_memory(bank, {0, PPU_PORTS_START}, RAM_POSITION, BlockKind::RAM);
    map_code(bank, {PPU_PORTS_START, CPU_PORTS_START}, BLOCK_PPU_PORTS);
    map_code(bank, {CPU_PORTS_START, CARTRIDGE_WINDOW_START}, BLOCK_CPU_PORTS);
    map_code(bank, CARTRIDGE_WINDOW, window);
    map_rom(bank, UPPER_HALF, rom_offset);
}

// Without repetition: beyond the end of the image lie zeros.
void map_lorom_system_banks(MapBlockCode window) {
    for (const uint32_t bank : SYSTEM_BANKS) map_system_bank(bank, window, lorom_offset(bank));
}

// Banks 0xC0-0xFF show the ROM from `high_start` on, and all the others from `low_start` on.
void map_hirom_banks(MapBlockCode window, uint32_t low_start = 0, uint32_t high_start = 0) {
    for (const uint32_t bank : SYSTEM_BANKS) {
        // The half bank is added after the folding, so bank 0x01 of a large enough ROM shows
        // 0x18000 at its offset 0x8000.
        map_system_bank(bank, window, wrapped(low_start + hirom_offset(bank)) + HALF_BANK_SIZE);
    }
    for (const uint32_t bank : CARTRIDGE_BANKS) {
        const uint32_t start = bank >= 0xC0 ? high_start : low_start;
        map_rom(bank, WHOLE_BANK, wrapped(start + hirom_offset(bank)));
    }
}

void map_hirom_sram() {
    for (const uint32_t bank : SYSTEM_BANKS) {
        // Leaves the battery RAM in banks 0x30-0x3F and 0xB0-0xBF, where it replaces the window
        // that was drawn before.
        if (bank_index(bank) < 0x30) continue;
        map_code(bank, CARTRIDGE_WINDOW, BLOCK_SRAM_HIROM, BlockKind::RAM);
    }
}

// The cartridge banks show the ROM above 2 MB, the same 32 KB in both halves.
void map_upper_2mb_banks() {
    for (const uint32_t bank : CARTRIDGE_BANKS) {
        // Bank 0x41 shows 0x208000 in either half. Nothing is folded here.
        map_rom(bank, LOWER_HALF, TWO_MEGABYTES + lorom_offset(bank));
        map_rom(bank, UPPER_HALF, TWO_MEGABYTES + lorom_offset(bank));
    }
}

// Replaces ROM that is already mapped, so it has to come after the ROM strokes.
void map_lorom_dsp1() {
    for (uint32_t bank = 0; bank < 0x10; ++bank) {
        map_code(0x30 + bank, UPPER_HALF, BLOCK_DSP1_PORTS);
        map_code(0xB0 + bank, UPPER_HALF, BLOCK_DSP1_PORTS);
        map_code(0xE0 + bank, WHOLE_BANK, BLOCK_DSP1_PORTS);
    }
}

MapBlockCode dsp1_or_open_bus() {
    return settings.dsp1 ? BLOCK_DSP1_PORTS : BLOCK_OPEN_BUS;
}

void map_wram_banks() {
    map_memory(0x7E, WHOLE_BANK, RAM_POSITION, BlockKind::RAM);
    map_memory(0x7F, WHOLE_BANK, RAM_POSITION + BANK_SIZE, BlockKind::RAM);
}

void map_wram_lorom_sram_banks() {
    map_wram_banks();
    map_lorom_sram(0x70, 0x77);
}

// The four banks overlap by halves, and the last half wraps to the start of the battery RAM.
void map_wram_sram_banks() {
    map_wram_banks();
    for (uint32_t bank = 0x70; bank <= 0x73; ++bank) {
        // Each half is folded on its own: bank 0x72 starts at 0x10000, and the upper half of bank
        // 0x73 reaches 0x20000, which is offset 0 again.
        for (const BankRange half : {LOWER_HALF, UPPER_HALF}) {
            const uint32_t offset = (bank - 0x70) * HALF_BANK_SIZE + half.start;
            map_memory(bank, half, SRAM_POSITION + offset % SRAM_SIZE, BlockKind::RAM);
        }
    }
}

void double_rom_for_superfx() {
    // Halves 0 and 1 both copy the first 32 KB, halves 2 and 3 the second, and so on. The source
    // ends at 2 MB, where the destination begins, so no copied byte is read again. Whatever the
    // ROM area held from 2 MB to 6 MB is overwritten.
    for (uint32_t half = 0; half < FOUR_MEGABYTES / HALF_BANK_SIZE; ++half) {
        std::copy_n(memory_map.rom + half / 2 * HALF_BANK_SIZE, HALF_BANK_SIZE,
                    memory_map.rom + TWO_MEGABYTES + half * HALF_BANK_SIZE);
    }
}

}  // namespace

void map_build_lorom() {
    const MapBlockCode chip = settings.dsp1 ? BLOCK_DSP1_PORTS : BLOCK_C4_RAM;
    for (const uint32_t bank : SYSTEM_BANKS) {
        map_system_bank(bank, chip, wrapped(lorom_offset(bank)));
        // Without either chip, the window entry just drawn is replaced by plain memory.
        if (!settings.dsp1 && !settings.c4) {
            map_memory(bank, CARTRIDGE_WINDOW, WINDOW_RAM_POSITION, BlockKind::OTHER);
        }
    }
    for (const uint32_t bank : CARTRIDGE_BANKS) {
        map_rom(bank, LOWER_HALF, wrapped(lorom_offset(bank)));
        // Bank 0x40 shows offset 0 below and 0x200000 above. With a ROM of 2 MB or a smaller power
        // of two, the upper offset folds back and both halves show the same bytes.
        map_rom(bank, UPPER_HALF, wrapped(TWO_MEGABYTES + lorom_offset(bank)));
    }
    if (settings.dsp1) map_lorom_dsp1();
    // Takes banks 0x70-0x77, 0x7E and 0x7F back from the ROM that was mapped there.
    map_wram_lorom_sram_banks();
    map_write_protect_rom();
}

void map_build_hirom() {
    map_hirom_banks(dsp1_or_open_bus());
    map_hirom_sram();
    map_wram_lorom_sram_banks();
    map_write_protect_rom();
}

void map_build_exhirom(bool reordered) {
    // Banks 0xC0-0xFF need the first 4 MB of the cartridge. These start the image normally, but
    // lie behind the 2 MB that come first in a reordered one.
    map_hirom_banks(BLOCK_OPEN_BUS, reordered ? 0 : FOUR_MEGABYTES, reordered ? TWO_MEGABYTES : 0);
    map_hirom_sram();
    map_wram_lorom_sram_banks();
    map_write_protect_rom();
}

void map_build_lorom_linear() {
    map_lorom_system_banks(BLOCK_DSP1_PORTS);
    for (const uint32_t bank : CARTRIDGE_BANKS) {
        map_rom(bank, WHOLE_BANK, wrapped(hirom_offset(bank)));
    }
    map_wram_lorom_sram_banks();
    map_write_protect_rom();
}

void map_build_superfx() {
    for (const uint32_t bank : SYSTEM_BANKS) {
        map_system_bank(bank, BLOCK_OPEN_BUS, lorom_offset(bank));
        map_memory(bank, CARTRIDGE_WINDOW, SRAM_POSITION, BlockKind::RAM);
    }
    for (const uint32_t bank : CARTRIDGE_BANKS) {
        // Goes block by block so that the ROM can repeat in the middle of a bank. With a size of
        // 0x108000, bank 0x50 shows 0x100000 at first, and from its offset 0x8000 on the ROM from
        // 0 again.
        for (uint32_t offset = 0; offset < BANK_SIZE; offset += BLOCK_SIZE) {
            map_rom(bank, {offset, offset + BLOCK_SIZE}, wrapped(hirom_offset(bank) + offset));
        }
    }
    map_memory(0x70, WHOLE_BANK, SRAM_POSITION, BlockKind::RAM);
    map_memory(0x71, WHOLE_BANK, SRAM_POSITION + BANK_SIZE, BlockKind::RAM);
    map_wram_banks();
    double_rom_for_superfx();
    map_write_protect_rom();
}

// The RAM that the two CPUs share does not count as RAM: a loop that polls it is waiting for the
// SA-1, which would stand still while the main CPU's idle time was skipped.
void map_build_sa1() {
    for (const uint32_t bank : SYSTEM_BANKS) {
        map_system_bank(bank, BLOCK_BWRAM_WINDOW, lorom_offset(bank));
        map_memory(bank, {SA1_IRAM, SA1_IRAM + BLOCK_SIZE}, IO_IMAGE_POSITION + SA1_IRAM,
                   BlockKind::SHARED);
    }
    for (uint32_t bank = 0x40; bank < 0x80; ++bank) {
        // Even banks show the first 64 KB and odd banks the second.
        map_memory(bank, WHOLE_BANK, SRAM_POSITION + bank % 2 * BANK_SIZE, BlockKind::SHARED);
        map_rom(0x80 + bank, WHOLE_BANK, wrapped(hirom_offset(bank)));
    }
    // Must follow the loop above, which also gave banks 0x7E and 0x7F to the shared memory.
    map_wram_banks();
    map_write_protect_rom();
    memory_map.bwram = SRAM_POSITION;
    sa1_build_maps();
}

void map_build_lorom_high_2mb() {
    map_build_lorom_upper_2mb();
    for (uint32_t bank = 0x80; bank < 0xA0; ++bank) {
        // Bank 0x80 now shows 0x200000 and bank 0x9F shows 0x2F8000, while banks 0x00-0x1F keep
        // the first megabyte.
        map_rom(bank, UPPER_HALF, TWO_MEGABYTES + lorom_offset(bank));
    }
    map_write_protect_rom();
}

void map_build_lorom_upper_2mb() {
    map_lorom_system_banks(BLOCK_OPEN_BUS);
    map_upper_2mb_banks();
    map_wram_sram_banks();
    map_write_protect_rom();
}

void map_build_lorom_mirrored() {
    for (uint32_t bank = 0; bank <= 0xFF; ++bank) {
        // The offset ignores the two highest bits of the bank, so banks 0x00, 0x40, 0x80 and 0xC0
        // show the same ROM until the RAM is drawn over some of them.
        map_system_bank(bank, BLOCK_OPEN_BUS, lorom_offset(bank));
    }
    map_wram_sram_banks();
    map_write_protect_rom();
}

void map_build_lorom_addon() {
    map_lorom_system_banks(dsp1_or_open_bus());
    map_upper_2mb_banks();
    // Replaces ROM that `map_upper_2mb_banks` has just put in these banks.
    map_lorom_sram(0x60, 0x67);
    map_wram_banks();
    if (settings.dsp1) map_lorom_dsp1();
    map_write_protect_rom();
}

void map_build_hirom_ram_banks() {
    map_hirom_banks(BLOCK_OPEN_BUS);
    for (const uint32_t bank : SYSTEM_BANKS) {
        // Every system bank shows the same bytes, those from 0x5000 on in the battery RAM.
        map_memory(bank, EXPANSION_BLOCK, SRAM_POSITION + EXPANSION_BLOCK.start, BlockKind::RAM);
    }
    // Banks 0x60-0x7D count as RAM, and are write-protected all the same.
    std::fill(&memory_map.block_is_ram[block_of(0x600000)],
              &memory_map.block_is_ram[block_of(0x7E0000)], true);
    map_wram_lorom_sram_banks();
    map_write_protect_rom();
}
