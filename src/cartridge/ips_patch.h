// IPS patches: "PATCH", records that each replace or fill a range of the image, "EOF", and perhaps
// a size to cut the image to. All numbers are big-endian.
#pragma once

#include <string>

#include "cartridge/rom_image.h"

// Applies the patch that lies beside `rom_path`, if there is one, as far as it is well-formed; a
// failure says why it stopped there.
Outcome ips_apply(const std::string& rom_path, RomImage& image);
