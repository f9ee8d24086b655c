// A host with no screen, speaker or clock, for tools and tests. It draws every frame, never waits,
// and writes no file of its own accord.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/outcome.h"

struct HeadlessHost {
    bool record_sound = false;
    std::vector<uint8_t> sound;  // every buffer mixed while `record_sound` was set
    uint32_t frames_shown = 0;
    uint32_t auto_saves = 0;
    std::vector<uint8_t> saved_sram;  // the battery RAM as the last auto-save found it
    std::string sa1_log_path;         // empty: no log
};
inline HeadlessHost headless;

// Starts afresh with empty memories. Sound, if on, is 32000 Hz, 16-bit stereo with echo.
[[nodiscard]] bool headless_init(bool sound);

// Loads a cartridge with blank battery RAM, and readies the picture and the sound for its first
// frame.
Outcome headless_load(const std::string& path);
