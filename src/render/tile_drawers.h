// Putting tiles into a layer plane.
#pragma once

#include "render/clip_windows.h"
#include "render/layer_plane.h"
#include "render/tile_cache.h"

// Draws a span of one line of pixels into another.
inline void plot_span(LayerPixel* line, const LayerPixel* pixels, Span span) {
    if (span.is_whole_line()) {
#pragma GCC unroll 32
        for (int x = 0; x < SCREEN_WIDTH; x += GROUP_WIDTH) {
            plot_group(line + x, load_group<PixelGroup>(pixels + x));
        }
        return;
    }
    for (int x = span.left; x < span.right; x += GROUP_WIDTH) {
        plot_group(line + x, load_group<PixelGroup>(pixels + x) | outside_span(span, x));
    }
}

// A tile word, looked up.
struct PlacedTile {
    PixelGroup attributes;   // ORed into every pixel: depth, flags and the palette's first colour
    const PixelGroup* rows;  // null if the tile is blank
};

// Some of a tile's rows.
struct RowRange {
    int first, count;
};

// Leaves out the columns that are set in `hidden`. `at` is where the range's first row begins.
template <auto plot = plot_group>
[[gnu::always_inline]] inline void tile_draw_clipped(LayerPixel* at, const PlacedTile& tile,
                                                     RowRange range, PixelGroup hidden) {
    if (tile.rows == nullptr) return;
    const PixelGroup attributes = tile.attributes | hidden;
    const PixelGroup* const rows = tile.rows + range.first;
    for (int y = 0; y < range.count; ++y) plot(at + y * PLANE_PITCH, rows[y] | attributes);
}

template <auto plot = plot_group>
[[gnu::always_inline]] inline void tile_draw_full(LayerPixel* at, const PlacedTile& tile,
                                                  RowRange range) {
    tile_draw_clipped<plot>(at, tile, range, PixelGroup{});
}
