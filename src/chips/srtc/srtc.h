// The S-RTC clock: thirteen decimal digits behind a 4-bit port. It has no time source here, so it
// shows what the game last set.
#pragma once

#include <cstdint>

constexpr uint16_t SRTC_READ_PORT = 0x2800;
constexpr uint16_t SRTC_WRITE_PORT = 0x2801;
constexpr uint32_t SRTC_TAIL_SIZE = 25;

void srtc_reset();
void srtc_reset_protocol();

// The next digit, or 0 while the chip is not in its reading mode.
uint8_t srtc_read();
void srtc_write(uint8_t value);

// The clock travels in battery files and states as a tail behind the battery RAM.
// Both do nothing on a cartridge without the chip.
void srtc_store_tail();
void srtc_load_tail();
