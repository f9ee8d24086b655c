// The hardware keys as joypad buttons. The player's mapping is kept as it is for portrait play;
// landscape play uses a copy whose directions follow the turned picture.
#pragma once

#include <array>
#include <cstdint>

#include "core/host.h"

constexpr uint32_t KEY_CODE_COUNT = 256;

// No key has this code, so a button that is put there has no key.
constexpr uint32_t NO_KEY = 0;

// The `JoypadButton` of each virtual-key code, or 0.
using KeyTable = std::array<uint16_t, KEY_CODE_COUNT>;

inline KeyTable keys_portrait_table;

// The device's own idea of which key is which button. It has none for L and R.
KeyTable keys_load_gapi_defaults();

// The lowest code that gives the button, or `NO_KEY`.
uint32_t keys_find_index(const KeyTable& table, JoypadButton button);

// Moves the button to that key, taking it from whichever button had it.
void keys_assign(uint32_t code, JoypadButton button);

// Chooses the table for the present orientation.
void keys_select_table();

void keys_handle(uint32_t code, bool pressed);

inline void joypad_change(uint32_t buttons, bool pressed) {
    shell_joypad_word = pressed ? shell_joypad_word | buttons : shell_joypad_word & ~buttons;
}
