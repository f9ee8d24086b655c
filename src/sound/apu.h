// The sound unit's CPU, an SPC700 with 64 KB of its own, and what it shares with the console.
// It never runs by itself: the core lets it catch up after each scan line and before the main CPU
// can notice that it is behind.
#pragma once

#include <array>
#include <cstdint>

constexpr uint32_t SOUND_RAM_SIZE = 0x10000;
constexpr int32_t DEFAULT_SOUND_CYCLE_SCALE = 21;

// Where the sound CPU finds what the main CPU wrote to the four ports.
constexpr uint16_t SOUND_PORTS = 0xF4;

// `pc` and the flags in `psw` are valid between frames.
struct SoundCpuRegisters {
    uint16_t pc;
    uint8_t psw, a, y, x, s;
};
inline SoundCpuRegisters sound_registers;

struct SoundCpuContext {
    uint16_t pc;
    uint8_t* ram;
    uint16_t direct_page;  // 0x000 or 0x100
    bool running;
    bool carry, overflow;
    uint8_t nz_result;    // N is its bit 7; Z is set when it is 0
    int32_t cycle_scale;  // master cycles in one of the sound CPU's
    int32_t branch_cycles;
};
inline SoundCpuContext sound_cpu;

struct SoundIoState {
    int32_t cycles;  // master cycles into the scan line
    bool boot_rom_mapped;
    uint8_t reserved;
    uint8_t keyed_on;
    std::array<uint8_t, 4> ports_out;
    std::array<uint8_t, 128> dsp_registers;
    std::array<uint8_t, 64> boot_shadow;  // the RAM under the boot ROM
    std::array<uint32_t, 3> timer_counter, timer_target;
    std::array<bool, 3> timer_enabled, timer_target_written;
};
inline SoundIoState sound_io;

// Obtains the sound RAM, in place of any earlier one.
[[nodiscard]] bool apu_alloc_memory();
void apu_free_memory();

void apu_reset();

// While the sound CPU is running, executes instructions until its clock reaches `target`. A polling
// loop that it was last seen in is gone round by counting, while the byte it reads stays the same.
void apu_catch_up(int32_t target);

void apu_tick_timers(int line);

// Stores a timer's target at `address` (0xFA-0xFC) from outside, and marks it as written.
void apu_write_timer_target(uint16_t address, uint8_t value);

// Brings `sound_registers` up to date at the end of a frame.
void apu_store_registers();

// The reverse, after a state has been loaded: the running CPU takes over `sound_registers`, and
// the clock and the timers of `sound_io` are brought into a safe range.
void apu_load_registers();
