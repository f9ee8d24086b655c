#include "core/bus.h"

#include "chips/c4/c4.h"
#include "chips/dsp1/dsp1.h"
#include "core/bus_access.h"
#include "core/io_registers.h"

namespace {

// What an access to a served block costs, a byte at a time.
int32_t served_cycles(MapEntry code) {
    switch (code) {
    case BLOCK_PPU_PORTS: return cpu_state.dma_running ? 0 : FAST_CYCLES;
    case BLOCK_CPU_PORTS: return FAST_CYCLES;
    case BLOCK_C4_RAM: return 0;
    default: return SLOW_CYCLES;
    }
}

// LoROM cartridges have 32 KB of battery RAM in each bank, HiROM cartridges 8 KB at 0x6000.
uint8_t& lorom_sram(uint32_t address) {
    return memory_map.sram[((address >> 1 & 0x7F8000) | (address & 0x7FFF)) & memory_map.sram_mask];
}

uint8_t& hirom_sram(uint32_t address) {
    const uint32_t offset = (address & 0x7FFF) - CARTRIDGE_WINDOW_START + (address >> 3 & 0x1E000);
    return memory_map.sram[offset & memory_map.sram_mask];
}

uint8_t& bwram_window(uint32_t address) {
    return memory_map.arena[memory_map.bwram - CARTRIDGE_WINDOW_START + (address & 0x7FFF)];
}

// BW-RAM is what the SA-1 shares, so the SA-1 must be where the main CPU is. Out of line, so that
// the common registers' paths keep no registers for it.
[[gnu::noinline]] uint8_t read_bwram(uint8_t& cell) {
    sa1_settle();
    return cell;
}

inline uint8_t read_served_byte(MapEntry code, uint32_t address) {
    const uint16_t offset = offset_of(address);
    switch (code) {
    case BLOCK_PPU_PORTS: return io_read_ppu(offset);
    case BLOCK_CPU_PORTS: return io_read_cpu(offset);
    case BLOCK_DSP1_PORTS: return dsp1_read(offset);
    case BLOCK_SRAM_LOROM: return lorom_sram(address);
    case BLOCK_SRAM_WAKE: return read_bwram(lorom_sram(address));
    case BLOCK_SRAM_HIROM: return hirom_sram(address);
    case BLOCK_C4_RAM: return memory_map.io_image[offset];
    case BLOCK_BWRAM_WINDOW:
    case BLOCK_BWRAM_WAKE: return read_bwram(bwram_window(address));
    case BLOCK_SA1_VECTORS: return sa1_read_vector_block(offset);
    default: return high_byte(address);  // Open bus: the last byte that it carried.
    }
}

void write_sram(uint8_t& cell, uint8_t value) {
    cell = value;
    cpu_state.sram_modified = true;
}

[[gnu::noinline]] void write_bwram_window(uint8_t value, uint32_t address) {
    sa1_settle();
    uint8_t& cell = bwram_window(address);
    if (!sa1_refuses_main_cpu(static_cast<Position>(&cell - memory_map.arena))) {
        write_sram(cell, value);
    }
}

[[gnu::noinline]] void write_wake_block(uint8_t value, uint16_t offset) {
    sa1_settle();
    memory_map.sram[offset] = value;
    sa1_wake_unless_stopped();
}

inline void write_served_byte(MapEntry code, uint8_t value, uint32_t address) {
    const uint16_t offset = offset_of(address);
    switch (code) {
    case BLOCK_PPU_PORTS: io_write_ppu(value, offset); break;
    case BLOCK_CPU_PORTS: io_write_cpu(value, offset); break;
    case BLOCK_DSP1_PORTS: dsp1_write(value, offset); break;
    case BLOCK_SRAM_LOROM:
        if (memory_map.sram_mask != 0) write_sram(lorom_sram(address), value);
        break;
    case BLOCK_SRAM_HIROM:
        if (memory_map.sram_mask != 0) write_sram(hirom_sram(address), value);
        break;
    case BLOCK_BWRAM_WINDOW: write_bwram_window(value, address); break;
    case BLOCK_BWRAM_WAKE:
    case BLOCK_SRAM_WAKE: write_wake_block(value, offset); break;
    case BLOCK_C4_RAM:
        memory_map.io_image[offset] = value;
        if (offset == C4_COMMAND) c4_write_command(value);
        break;
    default: break;
    }
}

// A 16-bit offset from the register image, and the few bytes that a fetch or an HDMA channel runs
// on beyond one, land in the ROM area that follows it: still inside the arena.
static_assert(IO_IMAGE_POSITION + 2 * BANK_SIZE <= ARENA_SIZE);

// The memory that stands behind a block for those who cannot call its code: fetches, DMA and
// HDMA. A register's last value lies in the image at the register's own address, and that is what
// code placed in the registers, and a table read from them, find there.
Position backing_memory(MapEntry entry) {
    switch (entry) {
    case BLOCK_PPU_PORTS:
    case BLOCK_CPU_PORTS: return IO_IMAGE_POSITION;
    case BLOCK_DSP1_PORTS: return IO_IMAGE_POSITION - CARTRIDGE_WINDOW_START;
    case BLOCK_SRAM_LOROM:
    case BLOCK_SRAM_WAKE: return SRAM_POSITION;
    case BLOCK_SRAM_HIROM: return SRAM_POSITION - CARTRIDGE_WINDOW_START;
    case BLOCK_C4_RAM: return memory_map.c4_ram - CARTRIDGE_WINDOW_START;
    case BLOCK_BWRAM_WINDOW: return memory_map.bwram - CARTRIDGE_WINDOW_START;
    case BLOCK_SA1_VECTORS: return sa1_vector_block_rom();
    default: return is_memory(entry) ? entry : NOWHERE;
    }
}

bool is_ports(MapEntry entry) {
    return entry == BLOCK_PPU_PORTS || entry == BLOCK_CPU_PORTS;
}

template <typename Word>
Word read_once(uint32_t address) {
    BusMaster bus;
    const Word value = bus.read<Word>(address);
    bus.publish();
    return value;
}

template <typename Word>
void write_once(Word value, uint32_t address) {
    BusMaster bus;
    bus.write(value, address);
    bus.publish();
}

}  // namespace

template <typename Word>
Word mem_read_served(uint32_t address) {
    constexpr bool WIDE = sizeof(Word) == 2;
    if (crosses_block<Word>(address)) {
        const uint8_t low = mem_read_byte(address);
        return low | mem_read_byte(address + 1) << 8;
    }
    const MapEntry code = memory_map.read_map[block_of(address)];
    if (WIDE && code == BLOCK_BWRAM_WAKE) {
        sa1_settle();
        return load_le<Word>(&memory_map.io_image[offset_of(address)]);
    }
    cpu_state.cycles += cycles_for<Word>(served_cycles(code));
    const uint8_t low = read_served_byte(code, address);
    return WIDE ? low | read_served_byte(code, address + 1) << 8 : low;
}

template <typename Word>
void mem_write_served(Word value, uint32_t address) {
    if (crosses_block<Word>(address)) {
        mem_write_byte(low_byte(value), address);
        mem_write_byte(high_byte(value), address + 1);
        return;
    }
    const MapEntry code = memory_map.write_map[block_of(address)];
    cpu_state.cycles +=
        code == BLOCK_BWRAM_WAKE ? SLOW_CYCLES : cycles_for<Word>(served_cycles(code));
    write_served_byte(code, low_byte(value), address);
    if constexpr (sizeof(Word) == 2) write_served_byte(code, high_byte(value), address + 1);
}

template uint8_t mem_read_served(uint32_t);
template uint16_t mem_read_served(uint32_t);
template void mem_write_served(uint8_t, uint32_t);
template void mem_write_served(uint16_t, uint32_t);

uint8_t mem_read_byte(uint32_t address) {
    return read_once<uint8_t>(address);
}

uint16_t mem_read_word(uint32_t address) {
    return read_once<uint16_t>(address);
}

void mem_write_byte(uint8_t value, uint32_t address) {
    write_once(value, address);
}

void mem_write_word(uint16_t value, uint32_t address) {
    write_once(value, address);
}

uint8_t mem_peek_byte(uint32_t address) {
    const MapEntry code = memory_map.read_map[block_of(address)];
    if (is_memory(code)) return memory_map.arena[code + offset_of(address)];
    switch (code) {
    case BLOCK_PPU_PORTS:
    case BLOCK_CPU_PORTS: return memory_map.io_image[offset_of(address)];
    case BLOCK_DSP1_PORTS: return dsp1_peek(offset_of(address));
    default: return read_served_byte(code, address);  // memory, or the open bus
    }
}

// Code that the main CPU fetches from what the SA-1 shares must find it as it is now.
Position mem_code_base(uint32_t address) {
    Position base = backing_memory(memory_map.read_map[block_of(address)]);
    if (base == NOWHERE) base = SRAM_POSITION;
    sa1_settle_for_code(base + offset_of(address));
    return base;
}

Position mem_block_base_speed(uint32_t address) {
    const uint32_t block = block_of(address);
    const MapEntry entry = memory_map.read_map[block];
    cpu_state.mem_speed = is_memory(entry)  ? memory_map.block_cycles[block]
                          : is_ports(entry) ? FAST_CYCLES
                                            : SLOW_CYCLES;
    cpu_state.mem_speed_x2 = 2 * cpu_state.mem_speed;
    if (!is_memory(entry)) return mem_code_base(address);
    sa1_settle_for_code(entry + offset_of(address));
    return entry;
}

void mem_set_pc_base(uint32_t address) {
    cpu_state.pc_base = mem_block_base_speed(address);
    cpu_state.pc = offset_of(address);
}

Position mem_block_base(uint32_t address) {
    return backing_memory(memory_map.read_map[block_of(address)]);
}

Position mem_host_pointer(uint32_t address) {
    const Position base = backing_memory(memory_map.read_map[block_of(address)]);
    return base != NOWHERE ? base + offset_of(address) : NOWHERE;
}
