/*
 * Translates Qt key events into the handheld's virtual key codes. virtual_key tries the cases in
 * order: arrows, which follow the turn of the screen, then keypad digits, then the key's symbol,
 * and last its position on the keyboard. A result of 0 means that the key has no code. Separately,
 * a flag records whether the program has opened the hardware keys, which the dialogs consult
 * before diverting keys from a control.
 */
#include "platform/desktop/keyboard.h"

#include <string_view>

#include "platform/display.h"

namespace {

constexpr uint32_t VK_BACK = 0x08;
constexpr uint32_t VK_RETURN = 0x0D;
constexpr uint32_t VK_LEFT = 0x25;  // and clockwise from there
constexpr uint32_t VK_UP = 0x26;
constexpr uint32_t VK_RIGHT = 0x27;
constexpr uint32_t VK_DOWN = 0x28;
constexpr uint32_t VK_NUMPAD0 = 0x60;
constexpr uint32_t VK_F1 = 0x70;

// Letters and digits are their own codes.
constexpr struct {
    int key;
    uint32_t code;
} named_keys[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Tab, 0x09},          {Qt::Key_Backtab, 0x09},     {Qt::Key_Shift, 0x10},
    {Qt::Key_Control, 0x11},      {Qt::Key_Alt, 0x12},         {Qt::Key_Escape, 0x1B},
    {Qt::Key_Space, 0x20},        {Qt::Key_PageUp, 0x21},      {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},          {Qt::Key_Home, 0x24},        {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},       {Qt::Key_Meta, VK_LWIN},     {Qt::Key_Super_L, VK_LWIN},
    {Qt::Key_Asterisk, 0x6A},     {Qt::Key_Plus, 0x6B},        {Qt::Key_Semicolon, 0xBA},
    {Qt::Key_Equal, 0xBB},        {Qt::Key_Comma, 0xBC},       {Qt::Key_Minus, 0xBD},
    {Qt::Key_Period, 0xBE},       {Qt::Key_Slash, 0xBF},       {Qt::Key_QuoteLeft, 0xC0},
    {Qt::Key_BracketLeft, 0xDB},  {Qt::Key_Backslash, 0xDC},   {Qt::Key_BracketRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE},
};

// What an American keyboard has at each scan code, for keys whose own symbol has no code: those of
// other alphabets, and shifted digits.
constexpr struct {
    uint32_t first_scan_code;
    std::string_view keys;
} key_rows[] = {
    {10, "1234567890-="}, {24, "QWERTYUIOP[]"}, {38, "ASDFGHJKL;'`"}, {51, "\\ZXCVBNM,./"}};

bool keys_open = false;

bool is_digit(int key) {
    return key >= Qt::Key_0 && key <= Qt::Key_9;
}

uint32_t code_of_symbol(int key) {
    if (is_digit(key) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return key;
    // Stops short of TURN_KEY, which therefore gets no function key code here.
    if (key >= Qt::Key_F1 && key < TURN_KEY) return VK_F1 + (key - Qt::Key_F1);
    for (const auto& named : named_keys) {
        if (named.key == key) return named.code;
    }
    return 0;
}

uint32_t code_of_position(uint32_t scan_code) {
    for (const auto& row : key_rows) {
        // Unsigned subtraction wraps for scan codes below the row, so one comparison checks both
        // ends. Scan code 26 gives 16 in the first row, past its 12 keys, and 2 in the second,
        // which is E.
        const uint32_t column = scan_code - row.first_scan_code;
        if (column < row.keys.size()) return code_of_symbol(row.keys[column]);
    }
    return 0;
}

}  // namespace

uint32_t virtual_key(const QKeyEvent& event, Turn turn) {
    const int key = event.key();
    if (key >= Qt::Key_Left && key <= Qt::Key_Down) {
        // Qt and the device both number the arrows left, up, right, down. With one quarter turn
        // clockwise, Up gives (1 + 4 - 1) % 4 = 0, which is VK_LEFT; the 4 keeps the sum from
        // going negative.
        return VK_LEFT + (key - Qt::Key_Left + 4 - turn) % 4;
    }
    // Has to come before the lookup by symbol, which would take these for the digits of the main
    // row.
    if (is_digit(key) && event.modifiers().testFlag(Qt::KeypadModifier)) {
        return VK_NUMPAD0 + (key - Qt::Key_0);
    }
    uint32_t code = code_of_symbol(key);
    // An exclamation mark at scan code 10 has no code of its own and becomes 1.
    if (code == 0) code = code_of_position(event.nativeScanCode());
    // Except in a shortcut, A and S stand in for two keys that no keyboard has.
    if (event.modifiers().testFlag(Qt::ControlModifier)) return code;
    // Applies to letters found by position too: a Cyrillic letter at scan code 38 counts as A and
    // gives VK_APP2.
    if (code == 'A') return VK_APP2;
    if (code == 'S') return VK_APP1;
    return code;
}

bool hardware_keys_are_open() {
    return keys_open;
}

bool GXOpenInput() {
    keys_open = true;
    return true;
}

void GXCloseInput() {
    keys_open = false;
}

GXKeyList GXGetDefaultKeys() {
    return {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, 'Z', 'X', VK_BACK, VK_RETURN};
}
