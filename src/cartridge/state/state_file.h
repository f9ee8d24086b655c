// Save states: the whole machine in one file. To be called between frames.
// docs/file-formats.md describes the files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "support/outcome.h"

// A write that fails leaves the file as it was.
Outcome state_save_file(const std::string& path);

// Takes our own format and the two foreign ones. A file that is refused changes nothing.
Outcome state_load_file(const std::string& path);

// The same two in memory, and without the compression.
std::vector<uint8_t> state_write();
Outcome state_load(std::span<const uint8_t> bytes);
