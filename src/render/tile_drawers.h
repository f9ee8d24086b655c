// Putting tiles into a layer plane.
#pragma once

#include "render/layer_plane.h"
#include "render/tile_cache.h"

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
void tile_draw_clipped(LayerPixel* at, const PlacedTile& tile, RowRange range, PixelGroup hidden) {
    if (tile.rows == nullptr) return;
    const PixelGroup attributes = tile.attributes | hidden;
    const PixelGroup* const rows = tile.rows + range.first;
    for (int y = 0; y < range.count; ++y) plot(at + y * PLANE_PITCH, rows[y] | attributes);
}

// Draws the tiles [tile, end) side by side.
template <int row_count>
void tile_draw_full(LayerPixel* at, const PlacedTile* tile, const PlacedTile* end, int first_row) {
#pragma GCC unroll 4
    for (; tile != end; ++tile, at += TILE_SIZE) {
        tile_draw_clipped(at, *tile, {first_row, row_count}, PixelGroup{});
    }
}

// By the number of rows less one, so that the loop over the rows is unrolled.
inline constexpr std::array tile_drawer_full = {
    tile_draw_full<1>, tile_draw_full<2>, tile_draw_full<3>, tile_draw_full<4>,
    tile_draw_full<5>, tile_draw_full<6>, tile_draw_full<7>, tile_draw_full<8>,
};
