// The handheld application's main window, and which of its three screens it shows.
#pragma once

#include "platform/messages.h"

enum AppState { APP_TITLE, APP_RUNNING, APP_PAUSED };

inline AppState shell_app_state = APP_TITLE;
inline bool shell_keep_running = true;
inline Window* shell_main_window = nullptr;
inline Window* shell_menu_bar = nullptr;

bool shell_window_proc(const Message& message);

// False for a command that is not ours.
bool shell_run_command(uint32_t command);
