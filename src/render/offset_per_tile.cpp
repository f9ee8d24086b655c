// In modes 2 and 4, BG3's map holds scroll values for the columns of the other two backgrounds.
#include "core/settings.h"
#include "render/backgrounds.h"

namespace {

constexpr unsigned OFFSET_APPLIES_TO_BG1 = 0x2000;  // the next bit is BG2's
constexpr unsigned OFFSET_IS_VERTICAL = 0x8000;     // mode 4 only

// The scroll that BG3's map gives to the piece of a line that begins at `x`.
Scroll scroll_of_piece(int mode, int bg, int line, int x) {
    Scroll scroll = gfx_line_scroll[line][bg];
    if (x == 0) return scroll;

    const Scroll table_scroll = gfx_line_scroll[line][LAYER_BG3];
    const BgRegisters& table = ppu.bg[LAYER_BG3];
    const MapRow offsets(table.map_base, table.map_size, table_scroll.vertical / TILE_SIZE);
    unsigned column = (table_scroll.horizontal + x - 1U) / TILE_SIZE;
    // With big tiles the count wraps at 128, and all but its first 32 are in the right screen.
    if (ppu.bg[bg].big_tiles && (column & 2 * MAP_SCREEN_SIZE)) column |= MAP_SCREEN_SIZE;

    const unsigned applies = OFFSET_APPLIES_TO_BG1 << bg;
    const unsigned offset = offsets.entry(column);
    if (mode == 2) {
        const unsigned vertical = offsets.next_in_memory().entry(column);
        if (vertical & applies) scroll.vertical = vertical + 1;
        scroll.horizontal =
            offset & applies ? offset : scroll.horizontal - settings.opt_line_offset;
    } else if ((offset & applies) && (offset & OFFSET_IS_VERTICAL)) {
        scroll.vertical = offset + 1;
    } else if (offset & applies) {
        scroll.horizontal = offset;
    }
    return scroll;
}

// Draws part of one column of cells, down the lines [line, end_line).
void draw_piece(LayerPlane& plane, const BackgroundMap& map, Span piece, Scroll scroll, int line,
                int end_line) {
    const unsigned map_x = piece.left + scroll.horizontal;
    const int x = piece.left - static_cast<int>(map_x % TILE_SIZE);
    const PixelGroup hidden = outside_span(piece, x);
    while (line < end_line) {
        const unsigned y = line + scroll.vertical;
        const int first_row = y % TILE_SIZE;
        const RowRange rows = {first_row, std::min(TILE_SIZE - first_row, end_line - line)};
        tile_draw_clipped(plane.line(line) + x, map.cell(y / TILE_SIZE, map_x / TILE_SIZE), rows,
                          hidden);
        line += rows.count;
    }
}

}  // namespace

void gfx_draw_bg_offset_per_tile(int mode, int bg, const BackgroundMap& map,
                                 const LayerTarget& target) {
    for (int line = render_state.first_line; line < render_state.end_line;) {
        const int own_run = lines_scrolled_alike(bg, line, SCREEN_HEIGHT_OVERSCAN);
        const int end_line = line + lines_scrolled_alike(LAYER_BG3, line, own_run);
        for (const Span span : target.spans) {
            int allowance = TILE_SIZE - span.left % TILE_SIZE;
            for (int x = span.left; x < span.right; allowance = TILE_SIZE) {
                const Scroll scroll = scroll_of_piece(mode, bg, line, x);
                const int to_cell_edge = TILE_SIZE - (x + scroll.horizontal) % TILE_SIZE;
                const int right = std::min({x + allowance, x + to_cell_edge, span.right});
                draw_piece(target.plane, map, {x, right}, scroll, line, end_line);
                x = right;
            }
        }
        line = end_line;
    }
}
