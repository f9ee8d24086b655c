// What the main window shows while no game is running: the title screen and the paused screen.
#pragma once

#include "platform/geometry.h"
#include "platform/pictures.h"

struct Window;

// The frame at which the game was paused.
inline Bitmap shell_pause_snapshot;

void ui_load_title_picture();

void shell_paint_screen(Window* window);

// Where the title screen has its link to the home page.
Rect shell_link_rect(Window* window);
