/*
 * Copies the finished frame in `gfx_screen` to the display row by row, upright or turned to either
 * side, and stretched in landscape if the options ask for it. `blit_frame` lets `blit_begin` check
 * the display, has `choose_blitter` pick one function for the whole frame, and closes with
 * `blit_end`. The blitters cut or stretch a row and hand it to `put_line`, or to `put_block` where
 * its pixels adjoin in memory. `blit_read_display_properties` must run before all this, since the
 * check and the choice rest on what it stores.
 */
#include "shell/blitters.h"

#include <algorithm>
#include <array>
#include <span>

#include "platform/geometry.h"
#include "render/renderer.h"
#include "shell/options.h"

namespace {

using Pixels = std::span<const uint16_t>;

constexpr int FRAME_WIDTH = SCREEN_WIDTH;
constexpr int PIXEL_BYTES = sizeof(uint16_t);

// Some devices report the first for the second.
constexpr int32_t MISREPORTED_PITCH = 61440;
constexpr int32_t TRUE_PITCH = 640;

// Pixels have five bits of red at the top, six of green, and five of blue at the bottom.
constexpr uint16_t RED_BITS = 0xF800;
constexpr uint16_t BLUE_BITS = 0x001F;

// In landscape the frame's rows are the display's columns.
constexpr int FIRST_COLUMN = (DEVICE_WIDTH - SHOWN_ROWS) / 2 - 1;
constexpr int FIRST_STRETCHED_COLUMN = (DEVICE_WIDTH - SHOWN_ROWS) / 2;
constexpr int LANDSCAPE_MARGIN = (DEVICE_HEIGHT - FRAME_WIDTH) / 2;
constexpr int LAST_FRAME_ROW = SHOWN_ROWS - 1;
constexpr int LAST_DISPLAY_ROW = DEVICE_HEIGHT - 1;

constexpr Point RIGHTWARDS = {1, 0};
constexpr Point UPWARDS = {0, -1};
constexpr Point DOWNWARDS = {0, 1};

Pixels whole_row(int row) {
    return Pixels(gfx_screen).subspan(static_cast<size_t>(row) * FRAME_WIDTH, FRAME_WIDTH);
}

// The middle of a row, as much as the display is wide.
Pixels cropped_row(int row) {
    return whole_row(row).subspan((FRAME_WIDTH - DEVICE_WIDTH) / 2, DEVICE_WIDTH);
}

// Three pixels become four. The two in the middle take whole colour components from their
// neighbours, which is much cheaper than averaging and looks nearly the same.
std::array<uint16_t, DEVICE_HEIGHT> stretched_row(int row) {
    // The loop relies on a cropped width that divides by three and on an output exactly four
    // thirds as long. Otherwise it would leave the row or the array.
    const Pixels in = cropped_row(row);
    std::array<uint16_t, DEVICE_HEIGHT> out;
    for (size_t from = 0, to = 0; from < in.size(); from += 3, to += 4) {
        out[to] = in[from];
        // Red, blue and white (0xF800, 0x001F, 0xFFFF) become 0xF800, 0xF81F, 0x001F, 0xFFFF: the
        // second takes its red from the first pixel, the third its blue from the last.
        out[to + 1] = (in[from] & RED_BITS) | (in[from + 1] & ~RED_BITS);
        out[to + 2] = (in[from + 1] & ~BLUE_BITS) | (in[from + 2] & BLUE_BITS);
        out[to + 3] = in[from + 2];
    }
    return out;
}

void put_line(Pixels pixels, Point start, Point direction) {
    uint16_t* const first = display_pixel(start.x, start.y);
    // The stride comes from two neighbouring addresses, so it suits any pitch and may be negative.
    // It counts pixels, not bytes.
    const ptrdiff_t stride = display_pixel(start.x + direction.x, start.y + direction.y) - first;
    for (ptrdiff_t i = 0; i < std::ssize(pixels); ++i) first[i * stride] = pixels[i];
}

// For a line whose pixels follow each other in the display's memory.
void put_block(Pixels pixels, Point start) {
    std::ranges::copy(pixels, display_pixel(start.x, start.y));
}

// Each blitter places one row of the frame.

void blit_portrait(int row) {
    put_line(cropped_row(row), {0, row}, RIGHTWARDS);
}

void blit_portrait_rows(int row) {
    put_block(cropped_row(row), {0, row});
}

void blit_landscape_left(int row) {
    put_line(whole_row(row), {FIRST_COLUMN + row, LAST_DISPLAY_ROW - LANDSCAPE_MARGIN}, UPWARDS);
}

void blit_landscape_left_rows(int row) {
    // The row runs up the display, so copying forwards is right only where one step up is one
    // pixel onwards in memory.
    put_block(whole_row(row), {FIRST_COLUMN + row, LAST_DISPLAY_ROW - LANDSCAPE_MARGIN});
}

void blit_landscape_right(int row) {
    // Turned the other way, the rows fill the columns from right to left: row 0 takes the
    // rightmost and the last row `FIRST_COLUMN`.
    put_line(whole_row(row), {FIRST_COLUMN + LAST_FRAME_ROW - row, LANDSCAPE_MARGIN}, DOWNWARDS);
}

void blit_landscape_left_stretched(int row) {
    // The stretched row is a temporary that lives until this call returns, so the span to it must
    // not be kept. It fills the display's whole height and needs no margin.
    put_line(stretched_row(row), {FIRST_STRETCHED_COLUMN + row, LAST_DISPLAY_ROW}, UPWARDS);
}

void blit_landscape_right_stretched(int row) {
    put_line(stretched_row(row), {FIRST_STRETCHED_COLUMN + LAST_FRAME_ROW - row, 0}, DOWNWARDS);
}

using Blitter = void (*)(int row);

Blitter choose_blitter() {
    const bool left = shell_options.landscape_left;
    if (!shell_options.landscape) {
        return blit_display_props.cbxPitch == PIXEL_BYTES ? blit_portrait_rows : blit_portrait;
    }
    if (shell_options.widescreen) {
        return left ? blit_landscape_left_stretched : blit_landscape_right_stretched;
    }
    if (!left) return blit_landscape_right;
    // A y pitch of minus one pixel means that going up the display goes forwards in memory, as
    // `put_block` needs.
    return blit_display_props.cbyPitch == -PIXEL_BYTES ? blit_landscape_left_rows
                                                       : blit_landscape_left;
}

}  // namespace

void blit_read_display_properties() {
    blit_display_props = GXGetDisplayProperties();
    if (blit_display_props.cbxPitch == MISREPORTED_PITCH) blit_display_props.cbxPitch = TRUE_PITCH;
    blit_begin_each_frame = GXIsDisplayDRAMBuffer();
}

bool blit_begin() {
    const GXDisplayProperties& display = blit_display_props;
    if (display.cBPP != 8 * PIXEL_BYTES || display.cxWidth < DEVICE_WIDTH ||
        display.cyHeight < DEVICE_HEIGHT) {
        // Drawing has not begun at this point, so the caller must leave out `blit_end`, as
        // `blit_frame` does.
        return false;
    }
    if (blit_begin_each_frame) blit_frame_pointer = GXBeginDraw();
    return true;
}

void blit_end() {
    // Tests the same flag as `blit_begin`, so that each GXEndDraw has its GXBeginDraw.
    if (blit_begin_each_frame) GXEndDraw();
}

void blit_frame() {
    if (!blit_begin()) return;
    const Blitter blitter = choose_blitter();
    for (int row = 0; row < SHOWN_ROWS; ++row) blitter(row);
    blit_end();
}

// Reads the frame and not the display, so the picture is upright and cropped whatever the
// orientation, and needs no `blit_begin`.
Bitmap blit_snapshot() {
    Bitmap snapshot{DEVICE_WIDTH, SHOWN_ROWS};
    for (int row = 0; row < SHOWN_ROWS; ++row) {
        const Pixels pixels = cropped_row(row);
        snapshot.pixels.insert(snapshot.pixels.end(), pixels.begin(), pixels.end());
    }
    return snapshot;
}
