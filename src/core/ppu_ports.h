// The data ports through which the CPU and DMA reach VRAM, the palette, OAM and work RAM. Each
// advances its own address.
#pragma once

#include <cstdint>
#include <span>

void ppu_vram_write_low(uint8_t value);
void ppu_vram_write_high(uint8_t value);
uint8_t ppu_vram_read_low();
uint8_t ppu_vram_read_high();

// Writes low and high bytes in turn, in one go, if the port is set to store them one after the
// other. Otherwise does nothing and returns false.
bool ppu_vram_write_block(std::span<const uint8_t> bytes);

void ppu_cgram_write(uint8_t value);
uint8_t ppu_cgram_read();

void ppu_oam_write(uint8_t value);
uint8_t ppu_oam_read();

void ppu_wram_port_write(uint8_t value);
uint8_t ppu_wram_port_read();
