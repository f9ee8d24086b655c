// The fonts and colours of what the shell paints itself.
#pragma once

#include "platform/drawing.h"

// A point is 1/72 inch. Multiplying first keeps the precision, and the division rounds down: at 96
// dots per inch, 10 points give 960 / 72 = 13.
constexpr int font_height(int points) {
    return points * LOGPIXELSY / 72;
}

constexpr Font shell_font_title = {.face = u"Tahoma", .height = font_height(12), .bold = true};
constexpr Font shell_font_text = {.face = u"Tahoma", .height = font_height(10)};
constexpr Font shell_font_link = {.face = u"Tahoma", .height = font_height(10), .underlined = true};
constexpr Font shell_font_pause = {.face = u"Tahoma", .height = font_height(10), .bold = true};

// Colours are written 0xRRGGBB, with red in the high byte.
constexpr Colour BLACK = 0x000000;
constexpr Colour LIGHT_GREY = 0xC0C0C0;
constexpr Colour RED = 0xFF0000;
constexpr Colour BLUE = 0x0000FF;
