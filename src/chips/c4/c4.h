// A minimal C4: 8 KB of RAM at 0x6000, kept in the register image, and three of its commands.
#pragma once

#include <cstdint>

constexpr uint16_t C4_COMMAND = 0x7F4F;

void c4_map_ram();
void c4_write_command(uint8_t command);
