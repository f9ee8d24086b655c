// What happens to a window reaches its procedure as a message. Input and commands wait in a queue
// until the program takes them; the rest is sent straight to the procedure.
#pragma once

#include <cstdint>
#include <span>

#include "platform/geometry.h"

struct Window;

enum MessageKind {
    WM_CREATE,
    WM_INITDIALOG,
    WM_PAINT,
    WM_DRAWITEM,   // code: the owner-drawn button to be painted
    WM_KILLFOCUS,  // another program has taken the keyboard
    WM_KEYDOWN,    // code: the virtual key
    WM_KEYUP,
    WM_LBUTTONDOWN,  // point: where the stylus is, from the window's corner
    WM_LBUTTONUP,
    WM_COMMAND,  // code: the menu item or button
    WM_CLOSE,    // left unhandled, it destroys the window
    WM_DESTROY,
    WM_QUIT,
};

// The command of the button in the title bar.
constexpr uint32_t IDOK = 1;

struct Message {
    Window* window;
    MessageKind kind;
    uint32_t code;
    Point point;
    bool control_held;
};

// Returns whether it has dealt with the message; if not, the default processing follows.
using WindowProcedure = bool (*)(const Message& message);

// Ctrl with `key` gives `command`.
struct Accelerator {
    uint32_t key, command;
};

// Waits for the next message. False when that is WM_QUIT.
bool GetMessageW(Message& message);

// Takes the next message if there is one. A release is kept back until the call after the one that
// returns false, so that a program which polls once a frame sees even the shortest press.
bool PeekMessageW(Message& message);

// Sends the command if the message is one of the accelerators, and says so.
bool TranslateAcceleratorW(std::span<const Accelerator> accelerators, const Message& message);

bool SendMessageW(const Message& message);
void PostMessageW(const Message& message);
void PostQuitMessage();
