// The DSP-1 maths processor. The main CPU writes a command and its parameters to one byte-wide
// port, and reads the results from it.
#pragma once

#include <cstdint>

// A cartridge has been put in, whose chip knows nothing of what the last one was told.
void dsp1_power_on();

// Resets the port only. The matrices and the view outlast a reset, and so the loading of a state,
// which does not hold them.
void dsp1_reset();

uint8_t dsp1_read(uint16_t address);
// What a read would give, without handing anything over.
uint8_t dsp1_peek(uint16_t address);
void dsp1_write(uint8_t value, uint16_t address);
