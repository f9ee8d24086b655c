// The console's memories, and the map that lays them into the 24-bit address space.
//
// All memory that a CPU can address lies in one allocation, the arena, with an empty margin of a
// whole bank around each part. Map entries, program-counter bases and DMA sources are positions in
// the arena, and only 16-bit offsets are ever added to them. So whatever a cartridge makes of them,
// the access lands in the arena, and no fast path has to check.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// An offset into the arena. No memory lies at 0, which stands for "nowhere".
using Position = uint32_t;
constexpr Position NOWHERE = 0;

constexpr uint32_t BANK_SIZE = 0x10000;
constexpr uint32_t BLOCK_SIZE = 0x1000;
constexpr uint32_t BLOCKS_PER_BANK = BANK_SIZE / BLOCK_SIZE;
constexpr uint32_t BLOCK_COUNT = 0x1000;

constexpr uint32_t RAM_SIZE = 0x20000;
constexpr uint32_t SRAM_SIZE = 0x20000;
constexpr uint32_t VRAM_SIZE = 0x10000;
constexpr uint32_t WINDOW_RAM_SIZE = 0x2000;
constexpr uint32_t IO_IMAGE_SIZE = 0x8000;
constexpr uint32_t MAX_ROM_SIZE = 0x600000;
constexpr uint32_t COPIER_HEADER_SIZE = 512;
constexpr uint32_t ROM_AREA_SIZE = MAX_ROM_SIZE + COPIER_HEADER_SIZE;

constexpr uint32_t ARENA_MARGIN = BANK_SIZE;
constexpr Position RAM_POSITION = ARENA_MARGIN;
constexpr Position SRAM_POSITION = RAM_POSITION + RAM_SIZE + ARENA_MARGIN;
constexpr Position VRAM_POSITION = SRAM_POSITION + SRAM_SIZE + ARENA_MARGIN;
constexpr Position WINDOW_RAM_POSITION = VRAM_POSITION + VRAM_SIZE + ARENA_MARGIN;
constexpr Position IO_IMAGE_POSITION = WINDOW_RAM_POSITION + WINDOW_RAM_SIZE + ARENA_MARGIN;
constexpr Position ROM_POSITION = IO_IMAGE_POSITION + IO_IMAGE_SIZE;
constexpr uint32_t ARENA_SIZE = ROM_POSITION + ROM_AREA_SIZE + ARENA_MARGIN;

// Where the registers, and the cartridge's own RAM or chip, appear in the system banks.
constexpr uint32_t PPU_PORTS_START = 0x2000;
constexpr uint32_t CPU_PORTS_START = 0x4000;
constexpr uint32_t CARTRIDGE_WINDOW_START = 0x6000;

// Master cycles of one access.
constexpr int32_t FAST_CYCLES = 6;
constexpr int32_t SLOW_CYCLES = 8;

// What serves a block that is not plain memory.
enum MapBlockCode : uint32_t {
    BLOCK_PPU_PORTS,
    BLOCK_CPU_PORTS,
    BLOCK_DSP1_PORTS,
    BLOCK_SRAM_LOROM,
    BLOCK_SRAM_HIROM,
    BLOCK_OPEN_BUS,
    BLOCK_BWRAM_WAKE,
    BLOCK_C4_RAM,
    BLOCK_BWRAM_WINDOW,
    BLOCK_BWRAM_PIXELS,
    BLOCK_BWRAM_PIXEL_WINDOW,
    BLOCK_SRAM_WAKE,
    BLOCK_WORK_RAM,     // in the SA-1's maps: served, so that it reaches work RAM only in step
    BLOCK_SA1_VECTORS,  // ROM at 00:F000 whose interrupt vectors the SA-1 replaces
    BLOCK_CODE_COUNT,
};

// A `MapBlockCode`, or a position biased so that entry + (address & 0xFFFF) is the byte.
using MapEntry = uint32_t;
using BlockMap = std::array<MapEntry, BLOCK_COUNT>;

constexpr bool is_memory(MapEntry entry) {
    return entry >= BLOCK_CODE_COUNT;
}

constexpr uint32_t block_of(uint32_t address) {
    return (address / BLOCK_SIZE) % BLOCK_COUNT;
}

constexpr uint16_t offset_of(uint32_t address) {
    return address & 0xFFFF;
}

constexpr uint32_t long_address(uint32_t bank, uint32_t offset) {
    return (bank << 16) + offset;
}

// The last value of every memory-mapped register, indexed by its address, and the RAM of the
// cartridge chips that lies among them.
using IoRegisterImage = uint8_t*;

struct MemoryMap {
    uint8_t* arena;
    uint8_t* ram;
    uint8_t* rom;
    uint8_t* vram;
    uint8_t* sram;  // the battery RAM, which is also the SA-1's BW-RAM and the SuperFX's RAM
    IoRegisterImage io_image;
    Position bwram = SRAM_POSITION;  // the 8 KB of BW-RAM that the main CPU sees at 0x6000
    Position c4_ram = IO_IMAGE_POSITION + CARTRIDGE_WINDOW_START;
    uint16_t sram_mask;  // 0: the cartridge has no battery RAM

    BlockMap read_map;
    BlockMap write_map;
    std::array<uint8_t, BLOCK_COUNT> block_cycles;
    std::array<bool, BLOCK_COUNT> block_is_ram;
    std::array<bool, BLOCK_COUNT> block_is_rom;
    std::array<bool, BLOCK_COUNT> block_is_shared;  // memory that the SA-1 may change

    // The cartridge, mostly as its header describes it.
    bool hirom, lorom;
    std::string rom_name, rom_id, company;
    uint8_t map_mode, rom_type, rom_size_code;
    uint8_t sram_size;  // a code: 1 KB << n, or none for 0
    uint16_t rom_checksum, rom_complement;
    uint32_t header_count;  // copier headers removed from the file
    uint32_t rom_size;
    uint32_t frame_rate = 60;
    std::string rom_file_name;  // empty until a cartridge is loaded
};
inline MemoryMap memory_map{};

// Obtains the arena, zero-filled, in place of any earlier one.
[[nodiscard]] bool map_alloc_memory();
void map_free_memory();

// Gives the ROM of banks 0x80-0xFF the speed that MEMSEL has chosen.
void map_set_fastrom_speed();

// The bytes of battery RAM that the cartridge's size code stands for.
uint32_t map_sram_length();
