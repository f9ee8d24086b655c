/*
 * Writes text straight into gfx_screen as white glyphs over black ones. A message or frame rate
 * becomes a start position, each character a glyph, each glyph dot a square of pixels. Positions
 * are plain indexes into the buffer, so moving down a line means adding SCREEN_WIDTH.
 */
#include "render/overlays.h"

#include <cstdio>

#include "render/osd_font.h"
#include "render/renderer.h"

namespace {

constexpr uint16_t WHITE = 0xFFFF;
constexpr uint16_t BLACK = 0x0000;

constexpr int PITCH = 7;
constexpr int ROW_HEIGHT = 9;
constexpr int CHARACTERS_PER_ROW = SCREEN_WIDTH / PITCH;
constexpr int MESSAGE_ROWS = 5;
constexpr int FRAME_RATE_CHARACTERS = 5;

// Positions count pixels from the top left corner, row after row.
int position_of(int rows_above_bottom, int column) {
    return (static_cast<int>(ppu_runtime.screen_height) - rows_above_bottom) * SCREEN_WIDTH +
           column;
}

void draw_square(int corner, int size, uint16_t colour) {
    const int screen_end = position_of(0, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int position = corner + y * SCREEN_WIDTH + x;
            // Squares may reach past the last line, so each pixel is tested by itself.
            if (position >= 0 && position < screen_end) gfx_screen[position] = colour;
        }
    }
}

void draw_dots(int position, unsigned char character, int size, uint16_t colour) {
    for (int y = 0; y < OSD_GLYPH_HEIGHT; ++y) {
        for (int x = 0; x < OSD_GLYPH_WIDTH; ++x) {
            if (osd_font_dot(character, x, y)) {
                draw_square(position + y * SCREEN_WIDTH + x, size, colour);
            }
        }
    }
}

// The outline is the glyph drawn with a fatter pen.
void osd_draw_glyph(int position, unsigned char character) {
    // Black goes first for the whole glyph, since each 3 by 3 square also covers neighbouring
    // dots.
    draw_dots(position, character, 3, BLACK);
    // One row down and one column right is the centre of the black square.
    draw_dots(position + SCREEN_WIDTH + 1, character, 1, WHITE);
}

}  // namespace

void osd_draw_message(std::string_view text) {
    int position = position_of(MESSAGE_ROWS * ROW_HEIGHT, 1);
    int placed = 0;
    for (const unsigned char character : text) {
        const bool is_control = character < OSD_FIRST_CHARACTER;
        if (placed >= CHARACTERS_PER_ROW || is_control) {
            // After a full row this returns to column 1, nine lines lower. Rows start 45, 36, 27,
            // 18 and 9 lines above the bottom, and a sixth would start at the end, so drawing
            // stops.
            position += ROW_HEIGHT * SCREEN_WIDTH - CHARACTERS_PER_ROW * PITCH;
            if (position >= position_of(0, 0)) return;
            placed -= CHARACTERS_PER_ROW;
        }
        if (!is_control) {
            osd_draw_glyph(position, character);
            position += PITCH;
        }
        ++placed;
    }
}

void osd_draw_frame_rate() {
    std::array<char, 24> text{};
    // Padding makes 7 of 60 read "07/60", five characters.
    std::snprintf(text.data(), text.size(), "%02u/%02u", ppu_runtime.drawn_frames_per_second,
                  memory_map.frame_rate);
    const int position = position_of(ROW_HEIGHT + 1, 8);
    for (int i = 0; i < FRAME_RATE_CHARACTERS; ++i) osd_draw_glyph(position + i * PITCH, text[i]);
}
