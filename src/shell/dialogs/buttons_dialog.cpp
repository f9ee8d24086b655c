// The player presses one of the twelve push buttons, and then the key that is to be that button.
#include <cstdio>
#include <optional>

#include "platform/display.h"
#include "shell/dialogs/dialog_frame.h"
#include "shell/dialogs/option_dialogs.h"
#include "shell/keys.h"
#include "shell/resources/dialog_templates.h"

namespace {

struct Function {
    ControlId push_button, label;
    JoypadButton button;
};
constexpr Function functions[] = {
    {ID_UP, ID_UP_KEY, BUTTON_UP},
    {ID_DOWN, ID_DOWN_KEY, BUTTON_DOWN},
    {ID_LEFT, ID_LEFT_KEY, BUTTON_LEFT},
    {ID_RIGHT, ID_RIGHT_KEY, BUTTON_RIGHT},
    {ID_B, ID_B_KEY, BUTTON_B},
    {ID_A, ID_A_KEY, BUTTON_A},
    {ID_Y, ID_Y_KEY, BUTTON_Y},
    {ID_X, ID_X_KEY, BUTTON_X},
    {ID_START, ID_START_KEY, BUTTON_START},
    {ID_SELECT, ID_SELECT_KEY, BUTTON_SELECT},
    {ID_L, ID_L_KEY, BUTTON_L},
    {ID_R, ID_R_KEY, BUTTON_R},
};

// The button that the next key press will be given to. Empty means that key presses are left
// alone.
std::optional<JoypadButton> awaiting_key;

// Looks for the lowest code that gives the button, starting above `NO_KEY` because entry 0 stands
// for no key at all. A button on code 38 is shown as 0x26, and one without a key as three dots.
// Codes stay below 256, so two hex digits are enough and the text fits its array.
Text keys_label_text(JoypadButton button) {
    for (uint32_t code = NO_KEY + 1; code < KEY_CODE_COUNT; ++code) {
        if (keys_portrait_table[code] != button) continue;
        char text[sizeof "0xff"];
        std::snprintf(text, sizeof text, "0x%2x", code);
        return to_wide(text);
    }
    return u"...";
}

// Every label is written again after a change, not just one, because a key that moves to a new
// button leaves its former button without one.
void show_keys(Window* dialog) {
    for (const Function& function : functions) {
        SetDlgItemTextW(dialog, function.label, keys_label_text(function.button));
    }
}

// Ends the wait after a key has been assigned, and is also the dialog's confirm step, so that
// pressing Done in the middle of a wait gives the key input back.
void stop_waiting(Window* /*dialog*/) {
    awaiting_key.reset();
    GXCloseInput();
}

// Key presses go to the push button that has the focus, not to the dialog, so each push button is
// subclassed with this. Returning true keeps the key from its usual work, such as moving the
// focus; without a wait it returns false and the key acts as normal.
bool ui_button_subclass_proc(const Message& message) {
    if (message.kind != WM_KEYDOWN || !awaiting_key) return false;
    // Some devices send this one ahead of each of their application keys.
    if (message.code == VK_LWIN) return true;
    keys_assign(message.code, *awaiting_key);
    show_keys(message.window);
    stop_waiting(message.window);
    return true;
}

void init(Window* dialog) {
    // The variable outlives the dialog, so a new one must not start with an old wait.
    awaiting_key.reset();
    show_keys(dialog);
    for (const Function& function : functions) {
        SubclassDlgItem(dialog, function.push_button, ui_button_subclass_proc);
    }
}

}  // namespace

bool ui_buttons_dialog_proc(const Message& message) {
    if (message.kind == WM_COMMAND) {
        for (const Function& function : functions) {
            if (function.push_button != message.code) continue;
            // While one button waits, pressing another changes nothing and does not open the input
            // a second time. If the input cannot be opened, no wait begins.
            if (!awaiting_key && GXOpenInput()) awaiting_key = function.button;
            return true;
        }
    }
    return ui_dialog_frame_proc(message, {BLACK_RULE, init, nullptr, stop_waiting});
}
