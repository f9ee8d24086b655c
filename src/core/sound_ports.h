// The main CPU's side of the four ports to the sound CPU, at 0x2140-0x217F.
#pragma once

#include <cstdint>

void sound_ports_reset();
uint8_t sound_ports_read(uint16_t address);
void sound_ports_write(uint8_t value, uint16_t address);
