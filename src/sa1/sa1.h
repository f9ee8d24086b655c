// The SA-1: a second 65816 on the cartridge, with a DMA, a character converter, an arithmetic unit
// and a bit-stream reader. It keeps no time of its own, but runs up to three instructions after
// each of the main CPU's.
#pragma once

#include <cstdint>

#include "core/cpu.h"
#include "core/dma.h"
#include "core/memory_map.h"

constexpr uint16_t SA1_REGISTERS_FIRST = 0x2200;
constexpr uint16_t SA1_REGISTERS_LAST = 0x23FE;
constexpr uint16_t SA1_IRAM = 0x3000;  // in the register image

// SCNT lets the SA-1 replace the main CPU's interrupt vectors with SNV and SIV.
constexpr uint16_t SA1_SCNT = 0x2209;
constexpr uint16_t SA1_SNV = 0x220C;
constexpr uint16_t SA1_SIV = 0x220E;
constexpr uint8_t SCNT_REPLACE_NMI = 0x20;
constexpr uint8_t SCNT_REPLACE_IRQ = 0x40;

using Sa1CpuRegisters = Registers65816;
inline Sa1CpuRegisters sa1_registers;

enum Sa1Event : uint32_t {
    SA1_EVENT_STP = 0x001,
    SA1_EVENT_IRQ = 0x800,
};

struct Sa1State {
    uint32_t flags;  // Sa1Event bits
    uint8_t spare;
    uint8_t irq_sources;
    bool waiting_for_interrupt;
    bool executing;
    bool stopped;  // the main CPU holds it in reset or wait
    Position pc_base;
    const uint8_t* code;  // the arena at `pc_base`, so that a fetch is one addition

    // The idle halt: a game's known wait loop, and the bytes whose change can end it.
    Position known_wait_address;
    Position wait_address;  // the same, until the SA-1 is seen to count
    uint32_t wait_count;
    Position wake_address_1, wake_address_2;

    BlockMap read_map, write_map;
    uint8_t switched_rom_slots;  // bit n: the game has written the bank register of slot n
    Position bwram_window;
    uint8_t bitmap_format;  // bits per pixel of the pixel views: 2 or 4

    int16_t math_a, math_b;
    uint32_t math_mode;
    int64_t math_result;
    bool math_overflow;

    uint32_t conv_count;      // conversion type 1: 1 while armed; type 2: the pairs of rows held
    uint8_t bitport_pending;  // bits already taken of the word at the bit port's address
};
inline Sa1State sa1_state;

// Forgets all of the previous cartridge and derives the SA-1's maps from the main CPU's.
void sa1_build_maps();

// Undoes all bank switching. A reset begins with this, as its vector is read from switched ROM.
void sa1_reset_maps();

void sa1_reset_registers();
uint8_t sa1_read_register(uint16_t address);
void sa1_write_register(uint8_t value, uint16_t address);

// The main CPU is writing one of the two wake addresses.
void sa1_wake();

// The main CPU has written a BLOCK_BWRAM_WAKE or BLOCK_SRAM_WAKE block.
void sa1_wake_unless_stopped();

// Turns the bitmap that a DMA to VRAM is about to read into tiles, and returns 64 KB that
// begin with them.
const uint8_t* sa1_char_conv_type1(const DmaChannel& channel);

// Before a state is written: brings `sa1_registers` and the register image up to date.
void sa1_store_registers();

// After a state is read: rebuilds what `sa1_registers` and the register image imply.
void sa1_restore_after_load();
