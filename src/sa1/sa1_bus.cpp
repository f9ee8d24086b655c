#include "sa1/sa1_bus.h"

namespace {

uint32_t window_offset(uint32_t address) {
    return offset_of(address) - CARTRIDGE_WINDOW_START;
}

uint8_t& window_byte(uint32_t address) {
    return memory_map.arena[sa1_state.bwram_window + window_offset(address)];
}

// Games keep their variables there, so such a word is not split into bytes.
bool word_in_window(uint32_t address) {
    return sa1_state.read_map[block_of(address)] == BLOCK_BWRAM_WINDOW &&
           !crosses_block<uint16_t>(address);
}

// The pixel views give an address to each 2 or 4 bits of BW-RAM, the lowest bits first.
struct Pixel {
    uint8_t& byte;
    unsigned shift;

    static unsigned mask() { return (1U << sa1_state.bitmap_format) - 1; }
    uint8_t read() const { return byte >> shift & mask(); }
    void write(uint8_t value) const { byte ^= ((read() ^ value) & mask()) << shift; }
};

// Banks 0x60-0x6F repeat the first 64 KB.
Pixel pixel_in_banks(uint32_t address) {
    const uint32_t bit = address * sa1_state.bitmap_format;
    return {memory_map.sram[bit / 8 % BANK_SIZE], bit % 8};
}

Pixel pixel_in_window(uint32_t address) {
    const uint32_t bit = window_offset(address) * sa1_state.bitmap_format;
    const uint32_t start = sa1_state.bwram_window - SRAM_POSITION;
    return {memory_map.sram[(start + bit / 8) % SRAM_SIZE], bit % 8};
}

}  // namespace

uint8_t sa1_read_byte(uint32_t address) {
    const MapEntry entry = sa1_state.read_map[block_of(address)];
    switch (entry) {
    case BLOCK_PPU_PORTS: return sa1_read_register(offset_of(address));
    case BLOCK_BWRAM_WINDOW: return window_byte(address);
    case BLOCK_BWRAM_PIXELS: return pixel_in_banks(address).read();
    case BLOCK_BWRAM_PIXEL_WINDOW: return pixel_in_window(address).read();
    default: return is_memory(entry) ? memory_map.arena[entry + offset_of(address)] : 0;
    }
}

uint16_t sa1_read_word(uint32_t address) {
    if (word_in_window(address)) return load_le<uint16_t>(&window_byte(address));
    const uint8_t low = sa1_read_byte(address);
    return low | sa1_read_byte(address + 1) << 8;
}

void sa1_write_byte(uint8_t value, uint32_t address) {
    switch (sa1_state.write_map[block_of(address)]) {
    case BLOCK_PPU_PORTS: sa1_write_register(value, offset_of(address)); break;
    case BLOCK_BWRAM_WINDOW: window_byte(address) = value; break;
    case BLOCK_BWRAM_PIXELS: pixel_in_banks(address).write(value); break;
    case BLOCK_BWRAM_PIXEL_WINDOW: pixel_in_window(address).write(value); break;
    default: sa1_write_memory(value, address);
    }
}

void sa1_write_word(uint16_t value, uint32_t address) {
    if (word_in_window(address)) return store_le(&window_byte(address), value);
    sa1_write_byte(low_byte(value), address);
    sa1_write_byte(high_byte(value), address + 1);
}

Position sa1_served_code_base(MapEntry code) {
    switch (code) {
    case BLOCK_PPU_PORTS: return IO_IMAGE_POSITION - PPU_PORTS_START;
    case BLOCK_CPU_PORTS: return IO_IMAGE_POSITION - CPU_PORTS_START;
    case BLOCK_BWRAM_WINDOW: return sa1_state.bwram_window - CARTRIDGE_WINDOW_START;
    default: return RAM_POSITION;
    }
}
