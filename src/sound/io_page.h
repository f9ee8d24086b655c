// The sound CPU's view of its memory: plain RAM, but for the sixteen I/O addresses at 0x00F0 and
// the boot ROM that can lie over the last 64 bytes.
#pragma once

#include <cstdint>

#include "sound/apu.h"
#include "sound/boot_rom.h"
#include "sound/dsp.h"

constexpr uint16_t SOUND_IO_PAGE = 0xF0;
constexpr uint16_t SOUND_CONTROL = 0xF1;
constexpr uint16_t SOUND_DSP_DATA = 0xF3;
constexpr uint16_t SOUND_TIMER_TARGETS = 0xFA;
constexpr uint16_t SOUND_TIMER_OUTPUTS = 0xFD;

constexpr unsigned SOUND_TIMER_COUNT = 3;
constexpr uint32_t LONGEST_TIMER_TARGET = 256;  // written as 0

// Bits 0-2 of the control register enable the timers.
constexpr uint8_t CONTROL_CLEAR_PORTS_01 = 0x10;
constexpr uint8_t CONTROL_CLEAR_PORTS_23 = 0x20;
constexpr uint8_t CONTROL_BOOT_ROM = 0x80;

constexpr bool in_io_page(uint32_t address) {
    return address - SOUND_IO_PAGE < 16;
}

constexpr bool is_port(uint32_t address) {
    return address - SOUND_PORTS < 4;
}

constexpr bool is_timer_output(uint32_t address) {
    return address - SOUND_TIMER_OUTPUTS < SOUND_TIMER_COUNT;
}

void apu_write_control(uint8_t value);
void apu_write_io(uint16_t address, uint8_t value);

// Each of these has a form for the running CPU, which holds the RAM's address in a register of its
// own, and one for everything else.
inline uint8_t apu_read_byte(uint8_t* ram, uint16_t address) {
    const uint8_t value = ram[address];
    if (in_io_page(address)) [[unlikely]] {
        if (address == SOUND_DSP_DATA) return dsp_read_register();
        if (is_timer_output(address)) ram[address] = 0;
    }
    return value;
}

inline uint8_t apu_read_byte(uint16_t address) {
    return apu_read_byte(sound_cpu.ram, address);
}

// For an address that cannot lie under the boot ROM.
inline void apu_write_direct(uint8_t* ram, uint16_t address, uint8_t value) {
    if (in_io_page(address)) [[unlikely]] {
        apu_write_io(address, value);
    } else {
        ram[address] = value;
    }
}

inline void apu_write_byte(uint8_t* ram, uint16_t address, uint8_t value) {
    if (address >= BOOT_ROM_ADDRESS) [[unlikely]] {
        sound_io.boot_shadow[address - BOOT_ROM_ADDRESS] = value;
        if (sound_io.boot_rom_mapped) return;
    }
    apu_write_direct(ram, address, value);
}

inline void apu_write_byte(uint16_t address, uint8_t value) {
    apu_write_byte(sound_cpu.ram, address, value);
}

// Reads past the I/O page, as the CPU does for pointers and the DSP for its directory.
inline uint16_t sound_ram_word(const uint8_t* ram, uint16_t address) {
    return ram[address] | ram[static_cast<uint16_t>(address + 1)] << 8;
}

inline uint16_t sound_ram_word(uint16_t address) {
    return sound_ram_word(sound_cpu.ram, address);
}
