/*
 * Draws a tile background of modes 0 to 6 into a plane, for the lines that `render_state` names.
 * gfx_draw_bg describes the background as a TileSource, gives that to the background's map, and
 * then picks the mosaic, the offset-per-tile or the plain drawer. The plain one takes batches of
 * lines that lie in one row of cells and share their scroll, and draws a strip of cells for each
 * span. The maps outlive a call, so their cells must be forgotten when VRAM changes.
 */
#include "render/backgrounds.h"

#include "core/settings.h"
#include "render/layers.h"

namespace {

// Bits per pixel, for each background that a mode has.
constexpr std::array<std::array<uint8_t, BG_COUNT>, MODE_7> gfx_mode_layer_tables = {{
    {2, 2, 2, 2},
    {4, 4, 2},
    {4, 4},
    {8, 4},
    {8, 2},
    {4, 2},
    {4},
}};

// Eight palettes of four colours, so background 2 starts at colour 64.
constexpr int MODE_0_COLOURS_PER_BG = 32;

std::array<BackgroundMap, BG_COUNT> maps;

TileSource tile_source(int mode, int bg, LayerDepths depths) {
    const BgRegisters& registers = ppu.bg[bg];
    const int bits_per_pixel = gfx_mode_layer_tables[mode][bg];
    TileSource source = {
        .cache = bits_per_pixel == 2 ? &tile_cache_2bpp : &tile_cache_4bpp,
        .map_base = registers.map_base,
        .name_base = registers.name_base,
        .map_size = registers.map_size,
        .big_tiles = registers.big_tiles,
        .palette_size = static_cast<uint16_t>(1 << bits_per_pixel),
        .attributes = maths_flag(bg),
        .depths = depths,
    };
    if (mode == 0) source.attributes |= bg * MODE_0_COLOURS_PER_BG;
    // One tile of this depth reaches all 256 colours, so a palette size of 0 makes every palette
    // entry the same.
    if (bits_per_pixel == 8) {
        source.cache = &tile_cache_8bpp;
        source.palette_size = 0;
        if (render_state.cgwsel & CGWSEL_DIRECT_COLOUR) source.attributes |= PIXEL_DIRECT;
    }
    return source;
}

// A cell that overhangs the screen's edge falls into the plane's margin, so only windows clip.
template <int row_count, bool in_front_of_all>
void draw_strip(LayerPixel* line, Span span, const Strip& strip, int first_row) {
    const RowRange rows = {first_row, row_count};
    const PlacedTile* cell = strip.cells;
    const PlacedTile* end = cell + strip.count;
    int x = strip.x;
    // The cells at the ends go through the clipping drawer, so that the loop below need not look
    // at the span. Five cells from x = -3 have their last at 29.
    if (span.right < SCREEN_WIDTH) {
        tile_draw_in_span<in_front_of_all>(line, x + (strip.count - 1) * TILE_SIZE, *--end, rows,
                                           span);
    }
    // A lone cell may have been drawn just above, with the same span, and must not be drawn twice.
    if (span.left > 0 && cell != end) {
        tile_draw_in_span<in_front_of_all>(line, x, *cell++, rows, span);
        x += TILE_SIZE;
    }
#pragma GCC unroll 4
    for (; cell != end; ++cell, x += TILE_SIZE) {
        tile_draw_full<plot_group, in_front_of_all>(line + x, *cell, rows);
    }
}

using StripDrawer = void (*)(LayerPixel*, Span, const Strip&, int);

// By the number of rows less one, so that the loops over the rows are unrolled.
template <bool in_front_of_all>
constexpr std::array<StripDrawer, TILE_SIZE> strip_drawers = {
    draw_strip<1, in_front_of_all>, draw_strip<2, in_front_of_all>, draw_strip<3, in_front_of_all>,
    draw_strip<4, in_front_of_all>, draw_strip<5, in_front_of_all>, draw_strip<6, in_front_of_all>,
    draw_strip<7, in_front_of_all>, draw_strip<8, in_front_of_all>,
};

void gfx_draw_bg_plain(int bg, const LayerTarget& target, PlaneHolds beneath) {
    // Comparing depths can be left out only if nothing in the plane could lie in front of this
    // background.
    const bool in_front_of_all =
        BACKGROUNDS_STORE_IN_FRONT && beneath == PlaneHolds::ONLY_WHAT_LIES_BEHIND;
    const auto& drawers = in_front_of_all ? strip_drawers<true> : strip_drawers<false>;
    for (int line = render_state.first_line; line < render_state.end_line;) {
        const Scroll scroll = gfx_line_scroll[line][bg];
        const unsigned y = line + scroll.vertical;
        const int first_row = y % TILE_SIZE;
        const int row_count = lines_scrolled_alike(bg, line, TILE_SIZE - first_row);
        for (const Span span : target.spans) {
            const Strip strip = strip_under(span, maps[bg], y, scroll.horizontal);
            drawers[row_count - 1](target.plane.line(line), span, strip, first_row);
        }
        line += row_count;
    }
}

bool is_mosaic(int bg) {
    // Blocks of one pixel change nothing, so size 1 takes the plain way.
    return ppu.mosaic[bg] && ppu.mosaic_size > 1;
}

bool has_offset_per_tile(int mode) {
    return mode == 4 || (mode == 2 && !settings.mode2_plain_bg);
}

}  // namespace

void gfx_forget_bg_cells() {
    for (BackgroundMap& map : maps) map.forget_cells();
}

bool gfx_drawn_alike_in_any_region(int layer) {
    if (layer == LAYER_SPRITES) return true;
    // Tested before the mosaic, which therefore has no say in mode 7; there only the horizontal
    // flip counts. In other modes, the backgrounds that pass are those that gfx_draw_bg would draw
    // plainly.
    if (ppu.bg_mode == MODE_7) return !ppu.m7_flip_x;
    return !is_mosaic(layer) && !has_offset_per_tile(ppu.bg_mode);
}

void gfx_draw_bg(int mode, int bg, LayerDepths depths, const LayerTarget& target,
                 PlaneHolds beneath) {
    // Must come before any drawing, as all three drawers get their cells from this map. An
    // unchanged source keeps the cells already looked up.
    maps[bg].use(tile_source(mode, bg, depths));

    // A mosaic and offset-per-tile compare every pixel, whatever the plane holds.
    if (is_mosaic(bg)) {
        gfx_draw_bg_mosaic(bg, maps[bg], target);
    } else if (has_offset_per_tile(mode)) {
        gfx_draw_bg_offset_per_tile(mode, bg, maps[bg], target);
    } else {
        gfx_draw_bg_plain(bg, target, beneath);
    }
}
