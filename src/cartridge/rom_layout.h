// Decides whether an image is LoROM or HiROM, and undoes what copiers did to its order.
#pragma once

#include "cartridge/rom_image.h"

enum class Interleaving { DETECT, RULED_OUT };

// Sets the image's size and layout, and leaves its bytes in the cartridge's own order. Returns
// false when de-interleaving has produced nonsense: the image must then be read again, and arranged
// with interleaving ruled out.
[[nodiscard]] bool rom_arrange(RomImage& image, Interleaving interleaving);
