// Fits the console to the image in its ROM area: chips, memory map, TV system and battery RAM.
#pragma once

// `exhirom_reordered`: de-interleaving has put the upper 2 MB of an ExHiROM image first.
void rom_init_cartridge(bool exhirom_reordered);

// Sets the frame time and rate along with the TV system.
void rom_set_tv_system(bool pal);

// Sets the size code of the battery RAM and the address mask that follows from it.
void rom_set_sram_size(unsigned code);

// For games that misread anything but the plain joypad.
void rom_allow_joypad_only();
