// The DSP-1 maths processor. The main CPU writes a command and its parameters to one byte-wide
// port, and reads the results from it.
#pragma once

#include <cstdint>

void dsp1_reset();
uint8_t dsp1_read(uint16_t address);
void dsp1_write(uint8_t value, uint16_t address);
