// Turns a file into a running cartridge.
#pragma once

#include <string>

#include "support/outcome.h"

// Reads the image (plain, gzip or zip, perhaps in several parts), patches it, works out its layout,
// maps it and resets the console. A load that fails changes nothing.
Outcome rom_load(const std::string& path);

// One line on the loaded cartridge: title, checksum, layout, size, chips.
const std::string& rom_information_line();

// Why the patch beside the loaded cartridge was applied only in part; empty when it was not.
const std::string& rom_patch_failure();
