// The shell's own options, and the registry key that holds them, the emulator's and the keys.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/text.h"

struct OptionRange {
    uint32_t lowest, highest;

    constexpr uint32_t clamp(uint32_t value) const { return std::clamp(value, lowest, highest); }
};
constexpr OptionRange FRAME_SKIP_RANGE = {0, 10};
constexpr OptionRange CYCLES_RANGE = {70, 100};
constexpr OptionRange SOUND_QUALITY_RANGE = {0, 7};

struct ShellOptions {
    bool landscape;
    bool landscape_left;
    bool widescreen;      // landscape is stretched to the whole length of the display
    bool auto_skip;       // frames are skipped only when the emulation is late
    uint32_t frame_skip;  // frames skipped between two that are drawn; with `auto_skip`, the most
    uint32_t cycles;
    bool resume_after_load_state, resume_after_save_state;
};
inline ShellOptions shell_options;

// A value that is missing or unreadable takes its default. Nothing here reports a failure.
void settings_load();
void settings_save();

// The ROM that was chosen last.
Text settings_read_last_dir();
void settings_write_last_dir(TextView path);

std::optional<Text> settings_read_skins_path();
