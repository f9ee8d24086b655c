// One builder for each way that a cartridge's board wires its ROM, RAM and chips to the address
// bus. Each fills the whole of `memory_map`'s read and write maps, for its `rom_size`.
#pragma once

// 32 KB of ROM in the upper half of each bank.
void map_build_lorom();

// 64 KB of ROM in each bank, of which the system banks show the upper half.
void map_build_hirom();

// HiROM beyond 4 MB. `reordered`: the part above 4 MB comes first in the image.
void map_build_exhirom(bool reordered);

// LoROM in the system banks and HiROM in the others.
void map_build_lorom_linear();

// Also lays a doubled copy of the first 2 MB behind them, which is how the SuperFX sees the ROM.
void map_build_superfx();

// Also builds the SA-1's own maps.
void map_build_sa1();

// LoROM with the third megabyte in banks 0x80-0x9F.
void map_build_lorom_high_2mb();

// LoROM with all that lies above 2 MB in banks 0x40-0x7F and 0xC0-0xFF.
void map_build_lorom_upper_2mb();

// The system banks in all four quadrants.
void map_build_lorom_mirrored();

// The adapter that takes small cartridges of its own, with their RAM in banks 0x60-0x67.
void map_build_lorom_addon();

// The satellite receiver's HiROM, with RAM at 0x5000.
void map_build_hirom_ram_banks();
