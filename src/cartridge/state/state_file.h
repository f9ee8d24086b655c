// Save states: the whole machine in one file. To be called between frames.
#pragma once

#include <string>

#include "support/outcome.h"

// A write that fails leaves the file as it was.
Outcome state_save_file(const std::string& path);

// Takes our own format and the two foreign ones. A file that is refused changes nothing.
Outcome state_load_file(const std::string& path);
