// Finds the cartridge image among an archive's members.
#pragma once

#include <string>

#include "cartridge/rom_image.h"
#include "cartridge/zip/zip_archive.h"

// An archive in which nothing could be a cartridge image is refused with this.
constexpr const char* ZIP_NO_IMAGE = "The archive holds no cartridge image";

// Whether the file is to be read as an archive, which its own name decides.
bool zip_is_archive(const std::string& path);

// Appends the member whose name ends in ".1", or else the largest that could be a cartridge, and
// then the members that continue it.
Outcome zip_load_rom(const std::string& path, RomImage& image);

// The same, from an archive that is open.
Outcome zip_load_rom(ZipArchive& archive, RomImage& image);
