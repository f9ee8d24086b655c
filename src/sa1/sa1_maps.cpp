/*
 * Turns the values of the bank registers into entries of the block maps through which both CPUs
 * find memory. An entry for plain memory is an arena position with the block's offset in its bank
 * already taken off, so adding a 16-bit offset gives the byte; other entries are codes for blocks
 * that need special handling. `sa1_build_maps` must come first, once the main CPU's maps are
 * complete, because it copies them and remembers their ROM layout for `sa1_reset_maps`. The main
 * CPU's vector block is derived from the SA-1's entry, so it is worked out again after each change
 * to a ROM slot.
 */
#include "sa1/sa1_maps.h"

#include <algorithm>
#include <array>

#include "core/w65816/control_operations.h"
#include "sa1/register_file.h"
#include "sa1/sa1_bus.h"
#include "sa1/sa1_core.h"
#include "sa1/units.h"

namespace {

constexpr uint32_t BANK_COUNT = 0x100;
constexpr uint32_t MEGABYTE = 0x100000;
constexpr uint32_t UPPER_HALF_START = 0x8000;
constexpr uint32_t PIXEL_BANKS_START = 0x600000;
constexpr uint32_t WORK_RAM_BANKS_START = 0x7E0000;

constexpr uint8_t XB_MEGABYTE = 0x07;
constexpr uint8_t BMAP_BANK = 0x07;
constexpr uint8_t BBF_TWO_BITS = 0x80;
constexpr uint32_t WINDOW_SIZE = 0x2000;
constexpr uint32_t PIXEL_WINDOW_STEP = 0x800;

constexpr struct {
    uint8_t whole_banks, half_banks;
} rom_slots[ROM_SLOT_COUNT] = {{0xC0, 0x00}, {0xD0, 0x20}, {0xE0, 0x80}, {0xF0, 0xA0}};

// Each bank's ROM as the cartridge was mapped when it was loaded. No register value gives this
// layout: in it, banks 0x80-0xBF repeat banks 0x00-0x3F.
std::array<MapEntry, BANK_COUNT> unswitched_rom;

// In the SA-1's maps, gives `entry` to the block at `offset` of every system bank.
void map_in_system_banks(uint32_t offset, MapEntry entry) {
    for (uint32_t bank = 0; bank < 0x40; ++bank) {
        for (const uint32_t mirror : {bank, bank + 0x80}) {
            const uint32_t block = block_of(long_address(mirror, offset));
            sa1_state.read_map[block] = sa1_state.write_map[block] = entry;
        }
    }
    sa1_forget_code_block();
}

void map_window(MapBlockCode code) {
    for (uint32_t offset = 0; offset < WINDOW_SIZE; offset += BLOCK_SIZE) {
        map_in_system_banks(CARTRIDGE_WINDOW_START + offset, code);
    }
}

// In both CPUs' read maps, gives each block of the slot `entry_for` its address and its offset in
// the megabyte.
template <typename EntryFor>
void map_rom_slot(unsigned slot, EntryFor entry_for) {
    // In slot 1, offset 0x12000 appears at 0xD12000 and again at 0x22A000: two upper halves of
    // 0x8000 bytes come before it, and 0x2000 remains.
    const auto map = [&](uint32_t address, uint32_t offset) {
        const uint32_t block = block_of(address);
        memory_map.read_map[block] = sa1_state.read_map[block] = entry_for(address, offset);
    };
    for (uint32_t offset = 0; offset < MEGABYTE; offset += BLOCK_SIZE) {
        map(long_address(rom_slots[slot].whole_banks, offset), offset);
        map(long_address(rom_slots[slot].half_banks + offset / UPPER_HALF_START,
                         UPPER_HALF_START + offset % UPPER_HALF_START),
            offset);
    }
    sa1_forget_code_block();
    // Has to follow the loop. Slot 0 includes the block with bank 0's vectors, and the loop has
    // just written plain ROM over any replacement there.
    sa1_map_vector_block();
}

// The SA-1's own map always shows the ROM there.
constexpr uint32_t VECTOR_BLOCK = block_of(0x00F000);

// Bank 0 as a DMA reads it while the SA-1 replaces a vector.
std::array<uint8_t, BANK_SIZE> bank_0_with_vectors;

}  // namespace

void sa1_build_maps() {
    sa1_state = {};
    sa1_registers = {};
    sa1_flags = {};
    sa1_lead = {.undo_end = sa1_undo_log.data()};
    sa1_records.arena = memory_map.arena;
    sa1_char_conv_clear();

    // The copies start out equal to the main CPU's maps, and only the areas where the SA-1 differs
    // are then overwritten.
    sa1_state.read_map = memory_map.read_map;
    sa1_state.write_map = memory_map.write_map;
    // Where the main CPU has work RAM, the SA-1 has its I-RAM and then nothing.
    map_in_system_banks(0, IO_IMAGE_POSITION + SA1_IRAM);
    map_in_system_banks(BLOCK_SIZE, BLOCK_OPEN_BUS);
    for (BlockMap* map : {&sa1_state.read_map, &sa1_state.write_map}) {
        std::fill_n(&(*map)[block_of(PIXEL_BANKS_START)], MEGABYTE / BLOCK_SIZE,
                    BLOCK_BWRAM_PIXELS);
        std::fill_n(&(*map)[block_of(WORK_RAM_BANKS_START)], RAM_SIZE / BLOCK_SIZE, BLOCK_WORK_RAM);
    }
    sa1_forget_code_block();

    // One entry is enough for a bank: with the offset taken off, every block of a contiguous
    // stretch of ROM has the same entry.
    for (uint32_t bank = 0; bank < BANK_COUNT; ++bank) {
        unswitched_rom[bank] = memory_map.read_map[block_of(long_address(bank, UPPER_HALF_START))];
    }
    sa1_reset_maps();
}

void sa1_reset_maps() {
    for (unsigned slot = 0; slot < ROM_SLOT_COUNT; ++slot) {
        // A slot that was never switched still has its first layout. A switched one needs
        // restoring even if its register holds the default value, since that value gives another
        // layout.
        if (!(sa1_state.switched_rom_slots >> slot & 1)) continue;
        map_rom_slot(slot,
                     [](uint32_t address, uint32_t) { return unswitched_rom[address >> 16]; });
    }
    sa1_state.switched_rom_slots = 0;
    // Needed even when no slot was switched, because the entry also depends on SCNT.
    sa1_map_vector_block();
    sa1_map_main_bwram_bank(0);
    sa1_map_bwram_bank(0);
    sa1_set_bitmap_format(0);
}

// Beyond its end, the image repeats.
void sa1_map_rom_bank(unsigned slot, uint8_t value) {
    // With a 2 MB image, value 5 starts at 0x500000, which the remainder below brings back to
    // 0x100000, the image's second megabyte.
    const uint32_t start = (value & XB_MEGABYTE) * MEGABYTE;
    map_rom_slot(slot, [start](uint32_t address, uint32_t offset) {
        return ROM_POSITION + (start + offset) % memory_map.rom_size - offset_of(address);
    });
    // Set for the default value too. `sa1_reset_maps` restores only marked slots, and the save
    // state uses the mark to tell a written default from an untouched register.
    sa1_state.switched_rom_slots |= 1U << slot;
}

void sa1_map_main_bwram_bank(uint8_t bmaps) {
    // Only the position moves; the map entries stay as they are. A value of 0x0B keeps its low
    // three bits, 3, and selects 0x6000 bytes into the RAM.
    memory_map.bwram = SRAM_POSITION + (bmaps & BMAP_BANK) * WINDOW_SIZE;
}

void sa1_map_bwram_bank(uint8_t bmap) {
    const bool pixels = bmap & BMAP_PIXELS;
    // The window's blocks hold a code and not a position, so they are rewritten only when the kind
    // of view changes. Another bank of the same kind just moves `bwram_window`.
    if (pixels != sa1_window_shows_pixels()) {
        map_window(pixels ? BLOCK_BWRAM_PIXEL_WINDOW : BLOCK_BWRAM_WINDOW);
    }
    // Bank 5 starts at 0x2800 in the pixel view but at 0xA000 in the plain one. The remainder
    // keeps either start inside the RAM.
    const uint32_t start =
        pixels ? (bmap & ~BMAP_PIXELS) * PIXEL_WINDOW_STEP : (bmap & BMAP_BANK) * WINDOW_SIZE;
    sa1_state.bwram_window = SRAM_POSITION + start % SRAM_SIZE;
    // Also needed when the map entries stayed the same, because the window now shows other memory.
    sa1_forget_code_block();
}

void sa1_set_bitmap_format(uint8_t bbf) {
    sa1_state.bitmap_format = bbf & BBF_TWO_BITS ? 2 : 4;
}

// Asks the map and not BMAP, since the two can disagree, as the save state's conditions allow for.
// One block answers for the window because `map_window` changes them all together.
bool sa1_window_shows_pixels() {
    return sa1_state.read_map[block_of(CARTRIDGE_WINDOW_START)] == BLOCK_BWRAM_PIXEL_WINDOW;
}

void sa1_map_vector_block() {
    constexpr uint8_t REPLACING = SCNT_REPLACE_NMI | SCNT_REPLACE_IRQ;
    const bool replaced = sa1_register(SA1_SCNT) & REPLACING;
    // The SA-1's entry is never replaced by the code, so it serves as the copy from which the main
    // CPU gets its ROM back.
    memory_map.read_map[VECTOR_BLOCK] =
        replaced ? BLOCK_SA1_VECTORS : sa1_state.read_map[VECTOR_BLOCK];
}

// Programs pass the main CPU data this way.
uint8_t sa1_read_vector_block(uint16_t offset) {
    const uint8_t scnt = sa1_register(SA1_SCNT);
    // Both bytes of a vector compare as its even address, and the low bit then picks the register
    // byte. For the native NMI, 0xFFEB becomes 0xFFEA and reads SNV + 1.
    const uint16_t vector = offset & ~1;
    if ((scnt & SCNT_REPLACE_NMI) && vector == w65816::NMI_VECTOR.native) {
        return sa1_register(SA1_SNV + (offset & 1));
    }
    if ((scnt & SCNT_REPLACE_IRQ) && vector == w65816::IRQ_VECTOR.native) {
        return sa1_register(SA1_SIV + (offset & 1));
    }
    const Position rom = sa1_vector_block_rom();
    // Without plain memory there, the read gives the high byte of its own address: 0xF1 for
    // 0xF123.
    return rom != NOWHERE ? memory_map.arena[rom + offset] : high_byte(offset);
}

Position sa1_vector_block_rom() {
    const MapEntry entry = sa1_state.read_map[VECTOR_BLOCK];
    return is_memory(entry) ? entry : NOWHERE;
}

const uint8_t* sa1_dma_view_of_bank_0(Position base) {
    const bool replacing = memory_map.read_map[VECTOR_BLOCK] == BLOCK_SA1_VECTORS;
    // Null means that the memory at `base` can be read as it stands, because no vector is replaced
    // in it.
    if (!replacing || base != sa1_vector_block_rom()) return nullptr;
    // Copied afresh at each call, as the vectors and the ROM bank may have changed. The buffer is
    // shared, so a result holds only until the next call.
    std::copy_n(memory_map.arena + base, BANK_SIZE, bank_0_with_vectors.begin());
    for (const uint16_t vector : {w65816::NMI_VECTOR.native, w65816::IRQ_VECTOR.native}) {
        bank_0_with_vectors[vector] = sa1_read_vector_block(vector);
        bank_0_with_vectors[vector + 1] = sa1_read_vector_block(vector + 1);
    }
    return bank_0_with_vectors.data();
}
