// The menu bar, its commands and the keyboard's shortcuts.
#pragma once

#include <array>
#include <span>

#include "platform/window.h"

// The slots' commands are kept in the tables below but share this number space, between 40023 and
// 40046. A new command must avoid them as well.
enum Command : uint32_t {
    COMMAND_ABOUT = 40003,  // has a shortcut, and no effect
    COMMAND_LOAD_ROM = 40004,
    COMMAND_EXIT = 40008,
    COMMAND_SKIN_CHOOSER = 40010,
    COMMAND_BUTTONS = 40013,
    COMMAND_CREDITS = 40014,
    COMMAND_LOAD_STATE = 40015,
    COMMAND_SAVE_STATE = 40016,
    COMMAND_DISPLAY = 40017,
    COMMAND_SOUND = 40018,
    COMMAND_RESET_GAME = 40022,
    COMMAND_NO_RECENT_GAME = 40044,
    COMMAND_SYSTEM = 40049,
};

constexpr size_t SLOT_COUNT = 9;
using SlotCommands = std::array<uint32_t, SLOT_COUNT>;
// Indexed by slot, from zero. The numbers have gaps, so a slot is found by searching, not by
// subtraction: 40035 is index 5, "Slot #6".
constexpr SlotCommands load_slot_commands = {40023, 40024, 40025, 40026, 40027,
                                             40035, 40036, 40045, 40046};
constexpr SlotCommands save_slot_commands = {40031, 40032, 40033, 40042, 40043,
                                             40038, 40039, 40040, 40041};

// IDOK is the platform's own number, outside Command.
constexpr Accelerator main_accelerators[] = {{'A', COMMAND_ABOUT}, {'Q', IDOK}};

extern const std::span<const MenuItem> main_menu;
