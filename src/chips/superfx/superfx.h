// The SuperFX (GSU) graphics processor. It runs inside the register write that starts it, until
// STOP; between runs the main CPU sees it through a window of the register image.
#pragma once

#include <cstdint>

constexpr uint16_t FX_REGISTERS_FIRST = 0x3000;
constexpr uint16_t FX_REGISTERS_LAST = 0x32FF;

// The chip's share of a system reset, for the cartridge that `memory_map` describes.
void fx_init_default();

// The chip comes out of reset stopped, with its status clear, while the registers around it read
// open bus until they are written. So this follows the filling of the register image.
void fx_clear_status();

uint8_t fx_read_register(uint16_t address);
void fx_write_register(uint8_t value, uint16_t address);

// The chip's work takes no emulated time, so it is rationed by the frame.
void fx_end_frame();
