// Putting tiles into a layer plane.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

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
    OpaqueRows opaque_rows;  // where they are noted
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

// Without a vector unit a row goes pixel by pixel, and a pixel is stored only where it wins: a
// load, an add, a load, a compare and a conditional store. A tile's attributes share no bit with
// its pixels' values, so adding them is ORing them; but a sum stays a sign-extended number, where
// the compiler would narrow an OR and then sign-extend it again before the compare.
[[gnu::always_inline]] inline void plot_pixel_in_front(LayerPixel* at, int value, int attributes) {
    const int pixel = value + attributes;
    if (pixel > *at) *at = static_cast<LayerPixel>(pixel);
}

[[gnu::always_inline]] inline void plot_row_in_front(LayerPixel* at, const PixelGroup& row,
                                                     int attributes) {
#pragma GCC unroll 8
    for (int x = 0; x < GROUP_WIDTH; ++x) plot_pixel_in_front(at + x, row[x], attributes);
}

// Where all that a plane holds lies behind a background, as the backdrop does, every pixel of the
// background is in front, and a row without transparent pixels is stored without a compare, two
// pixels a word: a load, an add and a store for each pair. A pixel's value and its attributes share
// no bit, so neither carries into its neighbour.
[[gnu::always_inline]] inline void store_row(LayerPixel* at, const PixelGroup& row,
                                             int attributes) {
    constexpr int WORDS = sizeof(PixelGroup) / sizeof(uint32_t);
    const uint32_t in_both = static_cast<uint16_t>(attributes) * 0x0001'0001U;
    std::array<uint32_t, WORDS> words;
    std::memcpy(words.data(), std::assume_aligned<TILE_ROW_ALIGNMENT>(&row), sizeof row);
    if (reinterpret_cast<uintptr_t>(at) % alignof(uint32_t) == 0) {
#pragma GCC unroll 4
        for (int i = 0; i < WORDS; ++i) {
            const uint32_t pair = words[i] + in_both;
            std::memcpy(std::assume_aligned<alignof(uint32_t)>(at + 2 * i), &pair, sizeof pair);
        }
        return;
    }
    // Half a word past one: the first and the last pixel alone, and each pair between them made of
    // the top half of one word of the row and the bottom half of the next.
    at[0] = static_cast<LayerPixel>(words[0] + in_both);
#pragma GCC unroll 3
    for (int i = 0; i + 1 < WORDS; ++i) {
        const uint32_t pair = (words[i] >> 16 | words[i + 1] << 16) + in_both;
        std::memcpy(std::assume_aligned<alignof(uint32_t)>(at + 2 * i + 1), &pair, sizeof pair);
    }
    at[GROUP_WIDTH - 1] = static_cast<LayerPixel>((words[WORDS - 1] >> 16) + in_both);
}

// Whether row `y` of a range that begins at `first` is to be stored without a compare.
template <bool in_front_of_all>
[[gnu::always_inline]] inline bool stored_whole(const PlacedTile& tile, int first, int y) {
    return in_front_of_all && (tile.opaque_rows >> (first + y) & 1) != 0;
}

template <auto plot = plot_group, bool in_front_of_all = false>
[[gnu::always_inline]] inline void tile_draw_full(LayerPixel* at, const PlacedTile& tile,
                                                  RowRange range) {
    if constexpr (!BRINDLEFOX_VECTOR_PIXELS && plot == plot_group) {
        if (tile.rows == nullptr) return;
        const int attributes = tile.attributes[0];
        const PixelGroup* const rows = tile.rows + range.first;
        for (int y = 0; y < range.count; ++y) {
            LayerPixel* const line = at + y * PLANE_PITCH;
            if (stored_whole<in_front_of_all>(tile, range.first, y)) {
                store_row(line, rows[y], attributes);
            } else {
                plot_row_in_front(line, rows[y], attributes);
            }
        }
    } else {
        tile_draw_clipped<plot>(at, tile, range, PixelGroup{});
    }
}

// Draws the columns of a tile that lie in `span`, its column 0 at screen column `x` of `line`.
template <bool in_front_of_all = false>
[[gnu::always_inline]] inline void tile_draw_in_span(LayerPixel* line, int x,
                                                     const PlacedTile& tile, RowRange range,
                                                     Span span) {
    if constexpr (BRINDLEFOX_VECTOR_PIXELS) {
        tile_draw_clipped(line + x, tile, range, outside_span(span, x));
    } else {
        if (tile.rows == nullptr) return;
        const int attributes = tile.attributes[0];
        const int first = std::max(span.left - x, 0);
        const int end = std::min(span.right - x, TILE_SIZE);
        LayerPixel* at = line + x;
        for (int y = 0; y < range.count; ++y, at += PLANE_PITCH) {
            const PixelGroup& row = tile.rows[range.first + y];
            const bool whole = stored_whole<in_front_of_all>(tile, range.first, y);
            for (int column = first; column < end; ++column) {
                if (whole) {
                    at[column] = static_cast<LayerPixel>(row[column] + attributes);
                } else {
                    plot_pixel_in_front(at + column, row[column], attributes);
                }
            }
        }
    }
}
