// The program's main window, and the bars that the system puts around it.
#pragma once

#include <cstdint>
#include <span>

#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/text.h"

struct WindowClass {
    TextView name;
    WindowProcedure procedure;
    std::span<const uint8_t> icon;  // a PNG file
};

// An item without a text is a separator.
struct MenuItem {
    TextView text;
    uint32_t command;
    bool grayed;
    const MenuItem* submenu;
    size_t submenu_size;
};

enum MessageBoxIcon { MB_ICONINFORMATION, MB_ICONERROR };

// The main window of a running copy of this program, if there is one. All that can be done with it
// is to bring it to the front.
Window* FindWindowW(TextView class_name, TextView caption);

// There is one main window to a process. It starts hidden, between the bars.
Window* CreateWindowExW(const WindowClass& window_class, TextView caption);
void DestroyWindow(Window* window);

void ShowWindow(Window* window, bool shown);
void SetForegroundWindow(Window* window);

// The main window is placed on the screen, a control within its dialog.
void MoveWindow(Window* window, Rect place);
Rect GetClientRect(Window* window);
Point ClientToScreen(Window* window, Point point);

// Has the window erased and painted again.
void InvalidateRect(Window* window);

Window* SHCreateMenuBar(Window* owner, std::span<const MenuItem> menus);

// Hides the title bar, or brings it back.
void SHFullScreen(bool full_screen);

// Puts the on-screen keyboard away.
void SHSipPreference();

void MessageBoxW(TextView text, MessageBoxIcon icon);

// Starts one of the device's own programs. Only its browser is there.
void ShellExecuteEx(TextView program, TextView parameters);
