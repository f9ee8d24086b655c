/*
 * Carves the memories out of one zeroed allocation, gives the upper banks' ROM its speed and turns
 * the battery RAM's size code into bytes.
 */
#include "core/memory_map.h"

#include <cstdlib>

#include "core/cpu.h"

bool map_alloc_memory() {
    map_free_memory();
    // calloc leaves the pages untouched, so the margins cost address space but no memory.
    auto* arena = static_cast<uint8_t*>(std::calloc(ARENA_SIZE, 1));
    if (arena == nullptr) return false;
    memory_map.arena = arena;
    memory_map.ram = arena + RAM_POSITION;
    memory_map.sram = arena + SRAM_POSITION;
    memory_map.vram = arena + VRAM_POSITION;
    memory_map.io_image = arena + IO_IMAGE_POSITION;
    memory_map.rom = arena + ROM_POSITION;
    return true;
}

void map_free_memory() {
    std::free(memory_map.arena);
    // Resets the whole record, block maps and cartridge details included, not just the pointers.
    memory_map = {};
}

void map_set_fastrom_speed() {
    for (uint32_t block = block_of(0x800000); block < BLOCK_COUNT; ++block) {
        if (memory_map.block_is_rom[block]) {
            memory_map.block_cycles[block] = static_cast<uint8_t>(cpu_state.fast_rom_speed);
        }
    }
}

uint32_t map_sram_length() {
    constexpr unsigned LARGEST_CODE = 7;
    if (memory_map.sram_size == 0) return 0;
    // Code 3 gives 1024 << 3, or 8 KB; codes from 7 up all give 128 KB.
    return memory_map.sram_size < LARGEST_CODE ? 1024U << memory_map.sram_size : SRAM_SIZE;
}
