// What the three ways of drawing a tile background share: plain, as a mosaic, and with
// offset-per-tile.
#pragma once

#include <algorithm>

#include "render/background_map.h"
#include "render/render_state.h"

void gfx_draw_bg_mosaic(int bg, BackgroundMap& map, const LayerTarget& target);
void gfx_draw_bg_offset_per_tile(int mode, int bg, const BackgroundMap& map,
                                 const LayerTarget& target);

// How many lines of the batch, from `line` on and at most `limit`, scroll the background alike.
inline int lines_scrolled_alike(int bg, int line, int limit) {
    const int end = std::min(line + limit, render_state.end_line);
    int next = line + 1;
    while (next < end && gfx_line_scroll[next][bg] == gfx_line_scroll[line][bg]) ++next;
    return next - line;
}

// The cells of one map row that lie under a span.
struct Strip {
    const PlacedTile* cells;
    int count;
    int x;  // the screen column at which the first cell begins
};

inline Strip strip_under(Span span, BackgroundMap& map, unsigned y, unsigned scroll) {
    const unsigned left = (span.left + scroll) % MAP_MAX_WIDTH;
    const int first = left / TILE_SIZE;
    const int end = (left + span.right - span.left + TILE_SIZE - 1) / TILE_SIZE;
    const int overhang = left % TILE_SIZE;
    return {map.cells(y / TILE_SIZE, first, end), end - first, span.left - overhang};
}
