#include "sa1/sa1_bus.h"

#include "sa1/register_file.h"

namespace {

uint32_t window_offset(uint32_t address) {
    return offset_of(address) - CARTRIDGE_WINDOW_START;
}

Position window_position(uint32_t address) {
    return sa1_state.bwram_window + window_offset(address);
}

uint8_t& window_byte(uint32_t address) {
    return memory_map.arena[window_position(address)];
}

void write_window(uint8_t value, uint32_t address) {
    sa1_write_guarded(value, window_position(address));
}

// Of the blocks that code serves, the window and the registers take a word that lies in one block
// as a word: games keep their variables in the window, and the arithmetic unit's operands are
// words. Any other block, or a word that lies in two, is two bytes.
MapEntry word_block(const BlockMap& map, uint32_t address) {
    return crosses_block<uint16_t>(address) ? BLOCK_OPEN_BUS : map[block_of(address)];
}

// The pixel views give an address to each 2 or 4 bits of BW-RAM, the lowest bits first.
struct Pixel {
    Position position;
    unsigned shift;

    static unsigned mask() { return (1U << sa1_state.bitmap_format) - 1; }
    uint8_t& byte() const { return memory_map.arena[position]; }
    uint8_t read() const { return byte() >> shift & mask(); }

    void write(uint8_t value) const {
        if (sa1_refuses_sa1(position)) return;
        sa1_note_write(position);
        byte() ^= ((read() ^ value) & mask()) << shift;
    }
};

// Banks 0x60-0x6F repeat the first 64 KB.
Pixel pixel_in_banks(uint32_t address) {
    const uint32_t bit = address * sa1_state.bitmap_format;
    return {SRAM_POSITION + bit / 8 % BANK_SIZE, bit % 8};
}

Pixel pixel_in_window(uint32_t address) {
    const uint32_t bit = window_offset(address) * sa1_state.bitmap_format;
    const uint32_t start = sa1_state.bwram_window - SRAM_POSITION;
    return {SRAM_POSITION + (start + bit / 8) % SRAM_SIZE, bit % 8};
}

// Work RAM, which the main CPU uses without a word to the SA-1.
uint8_t& work_ram(uint32_t address) {
    return memory_map.ram[address % RAM_SIZE];
}

// While the SA-1 runs ahead, only the arithmetic unit and the bit port are its own: every other
// register either reaches the main CPU, or its reading is reported.
bool is_private_read(uint16_t address) {
    constexpr uint16_t RESULT_BYTES = 5;  // 40 bits
    return (address >= SA1_MR && address < SA1_MR + RESULT_BYTES) || address == SA1_VDP ||
           address == SA1_VDP + 1;
}

// Writes outside the register file, or to the read-only registers, have no effect.
bool is_private_write(uint16_t address) {
    return address < SA1_REGISTERS_FIRST || address >= SA1_SFR ||
           (address >= SA1_UNITS_FIRST && address < SA1_UNITS_END);
}

uint8_t read_register(uint16_t address) {
    if (!is_private_read(address) && sa1_held_back()) return 0;
    return sa1_read_register(address);
}

void write_register(uint8_t value, uint16_t address) {
    if (!is_private_write(address) && sa1_held_back()) return;
    sa1_write_register(value, address);
}

}  // namespace

uint8_t sa1_read_byte(uint32_t address) {
    const MapEntry entry = sa1_state.read_map[block_of(address)];
    switch (entry) {
    case BLOCK_PPU_PORTS: return read_register(offset_of(address));
    case BLOCK_BWRAM_WINDOW: return window_byte(address);
    case BLOCK_BWRAM_PIXELS: return pixel_in_banks(address).read();
    case BLOCK_BWRAM_PIXEL_WINDOW: return pixel_in_window(address).read();
    case BLOCK_WORK_RAM: return sa1_held_back() ? 0 : work_ram(address);
    default: return is_memory(entry) ? memory_map.arena[entry + offset_of(address)] : 0;
    }
}

uint16_t sa1_read_word(uint32_t address) {
    switch (word_block(sa1_state.read_map, address)) {
    case BLOCK_BWRAM_WINDOW: return load_le<uint16_t>(&window_byte(address));
    case BLOCK_PPU_PORTS: {
        const uint8_t low = read_register(offset_of(address));
        return low | read_register(offset_of(address + 1)) << 8;
    }
    default: {
        const uint8_t low = sa1_read_byte(address);
        return low | sa1_read_byte(address + 1) << 8;
    }
    }
}

void sa1_write_byte(uint8_t value, uint32_t address) {
    switch (sa1_state.write_map[block_of(address)]) {
    case BLOCK_PPU_PORTS: write_register(value, offset_of(address)); break;
    case BLOCK_BWRAM_WINDOW: write_window(value, address); break;
    case BLOCK_BWRAM_PIXELS: pixel_in_banks(address).write(value); break;
    case BLOCK_BWRAM_PIXEL_WINDOW: pixel_in_window(address).write(value); break;
    case BLOCK_WORK_RAM:
        if (!sa1_held_back()) work_ram(address) = value;
        break;
    default: sa1_write_memory(value, address);
    }
}

void sa1_write_word(uint16_t value, uint32_t address) {
    switch (word_block(sa1_state.write_map, address)) {
    case BLOCK_BWRAM_WINDOW: return sa1_write_guarded(value, window_position(address));
    case BLOCK_PPU_PORTS:
        write_register(low_byte(value), offset_of(address));
        return write_register(high_byte(value), offset_of(address + 1));
    default:
        sa1_write_byte(low_byte(value), address);
        sa1_write_byte(high_byte(value), address + 1);
    }
}

Position sa1_served_code_base(MapEntry code, uint32_t address) {
    switch (code) {
    case BLOCK_PPU_PORTS: return IO_IMAGE_POSITION - PPU_PORTS_START;
    case BLOCK_CPU_PORTS: return IO_IMAGE_POSITION - CPU_PORTS_START;
    case BLOCK_BWRAM_WINDOW: return sa1_state.bwram_window - CARTRIDGE_WINDOW_START;
    case BLOCK_WORK_RAM: return RAM_POSITION + (address >> 16 & 1) * BANK_SIZE;
    default: return RAM_POSITION;
    }
}

void sa1_set_served_code_base(MapEntry code, uint32_t address) {
    Sa1State& state = sa1_state;
    state.pc_base = sa1_served_code_base(code, address);
    if (sa1_runs_work_ram(state.pc_base)) sa1_held_back();
    state.code = sa1_records.arena + state.pc_base;
}
