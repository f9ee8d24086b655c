// The joypad that portrait play shows under the picture. The upper half of a skin's bitmap is what
// is seen; the lower half is a map of the same area, whose colours say what a tap presses.
#pragma once

#include <vector>

#include "platform/geometry.h"
#include "platform/pictures.h"
#include "shell/skin_file.h"

constexpr int SKIN_ROWS = 96;

inline std::vector<Skin> skin_list;
inline size_t skin_current = 0;

// The current skin's. It may have any size, or be empty.
inline Bitmap skin_bitmap;

// The two built-in skins, then those in the skins folder.
void skin_load_files();

void skin_load_bitmap();

// Clears the display and, in portrait, draws the skin.
void skin_draw_screen();

// Presses or releases the buttons at that point of the screen. False when there are none.
bool skin_hit_test(Point point, bool press);
