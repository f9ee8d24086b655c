/*
 * Turns hardware key codes into joypad bits through a table of 256 entries. `keys_handle` looks a
 * code up in the active table and passes the button on to `joypad_change`, which sets or clears
 * its bits in the shared joypad word. The player's own mapping is the portrait table; the
 * landscape table is derived from it by `keys_select_table`, which has to run again after a change
 * of mapping or orientation before landscape play shows the change.
 */
#include "shell/keys.h"

#include <algorithm>
#include <utility>

#include "platform/display.h"
#include "shell/options.h"

namespace {

// The order is what `rotate` counts in: one place further is a quarter turn clockwise.
constexpr std::array CLOCKWISE = {BUTTON_UP, BUTTON_RIGHT, BUTTON_DOWN, BUTTON_LEFT};

KeyTable keys_landscape_table;
const KeyTable* keys_active_table = &keys_portrait_table;

// Each direction key gives the direction that lies so many quarter turns clockwise of its own.
void rotate(size_t quarter_turns) {
    // Starting from a fresh copy keeps turns from adding up over repeated calls, and carries over
    // the keys that are not directions.
    keys_landscape_table = keys_portrait_table;
    for (size_t i = 0; i < CLOCKWISE.size(); ++i) {
        // With one quarter turn the key for up gives right; with three it gives left. The lookup
        // is in the portrait table, which does not change during the loop. A direction without a
        // key lands in entry 0, which no key uses.
        keys_landscape_table[keys_find_index(keys_portrait_table, CLOCKWISE[i])] =
            CLOCKWISE[(i + quarter_turns) % CLOCKWISE.size()];
    }
}

void keys_rotate_left() {
    rotate(1);
}

void keys_rotate_right() {
    rotate(3);
}

}  // namespace

KeyTable keys_load_gapi_defaults() {
    const GXKeyList keys = GXGetDefaultKeys();
    const std::pair<uint32_t, JoypadButton> defaults[] = {
        {keys.vkUp, BUTTON_UP},       {keys.vkDown, BUTTON_DOWN},   {keys.vkLeft, BUTTON_LEFT},
        {keys.vkRight, BUTTON_RIGHT}, {keys.vkA, BUTTON_B},         {keys.vkB, BUTTON_A},
        {keys.vkC, BUTTON_SELECT},    {keys.vkStart, BUTTON_START}, {VK_APP1, BUTTON_X},
        {VK_APP2, BUTTON_Y},
    };
    KeyTable table{};
    for (const auto& [code, button] : defaults) {
        // A code beyond the table is left out, and its button then has no default key.
        if (code < KEY_CODE_COUNT) table[code] = button;
    }
    return table;
}

uint32_t keys_find_index(const KeyTable& table, JoypadButton button) {
    const auto found = std::ranges::find(table, button);
    return found == table.end() ? NO_KEY : static_cast<uint32_t>(found - table.begin());
}

void keys_assign(uint32_t code, JoypadButton button) {
    if (code >= KEY_CODE_COUNT) return;
    // The old key is cleared first, so that a button has one key at most. Done the other way
    // round, giving a button the key it already has would erase it.
    keys_portrait_table[keys_find_index(keys_portrait_table, button)] = 0;
    keys_portrait_table[code] = button;
}

void keys_select_table() {
    keys_active_table = shell_options.landscape ? &keys_landscape_table : &keys_portrait_table;
    if (!shell_options.landscape) return;
    if (shell_options.landscape_left) {
        keys_rotate_left();
    } else {
        keys_rotate_right();
    }
}

void keys_handle(uint32_t code, bool pressed) {
    // A key without a button has the value 0, which changes no bits.
    if (code < KEY_CODE_COUNT) joypad_change((*keys_active_table)[code], pressed);
}
