// Copiers that could only address LoROM stored a cartridge's 32 KB half banks out of order.
#pragma once

#include "cartridge/rom_image.h"

enum class Interleave {
    NONE,
    PLAIN,             // the upper half of every bank, then the lower halves
    EXHIROM,           // the same for 2 MB, and then again for 4 MB
    BIT_SHUFFLE,       // two pairs of address lines exchanged
    ODD_HALVES_FIRST,  // the reverse of PLAIN: a LoROM cartridge was "repaired" as if it were HiROM
};

// Puts the half banks in order, and sets the layout that the image then has.
void rom_deinterleave(RomImage& image, Interleave interleave);
