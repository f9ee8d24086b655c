// The file that stands in for the cartridge's battery.
#pragma once

#include <string>

#include "support/outcome.h"

// Battery RAM as a new cartridge has it: the fill value throughout, and the clock unset.
void sram_clear();

// A missing file is a new cartridge, not a failure. A file that exists but cannot be read is one,
// and `sram_save` will then refuse to replace it.
Outcome sram_load(const std::string& path);

// Succeeds without a file when there is no cartridge, or it has no battery RAM.
Outcome sram_save(const std::string& path);
