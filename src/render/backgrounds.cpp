// The tile backgrounds of modes 0 to 6: plain, with offset-per-tile, and as a mosaic.
#include <algorithm>

#include "core/settings.h"
#include "render/background_map.h"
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

constexpr int MODE_0_COLOURS_PER_BG = 32;

// In modes 2 and 4, BG3's map holds scroll values for the columns of the other two.
constexpr unsigned OFFSET_APPLIES_TO_BG1 = 0x2000;  // the next bit is BG2's
constexpr unsigned OFFSET_IS_VERTICAL = 0x8000;     // mode 4 only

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
    if (bits_per_pixel == 8) {
        source.cache = &tile_cache_8bpp;
        source.palette_size = 0;
        if (render_state.cgwsel & CGWSEL_DIRECT_COLOUR) source.attributes |= PIXEL_DIRECT;
    }
    return source;
}

// How many lines of the batch, from `line` on and at most `limit`, scroll the background alike.
int lines_scrolled_alike(int bg, int line, int limit) {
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

Strip strip_under(Span span, BackgroundMap& map, unsigned y, unsigned scroll) {
    const int left = (span.left + scroll) % MAP_MAX_WIDTH;
    const int first = left / TILE_SIZE;
    const int end = (left + span.right - span.left + TILE_SIZE - 1) / TILE_SIZE;
    return {map.cells(y / TILE_SIZE, first, end), end - first, span.left - left % TILE_SIZE};
}

void draw_strip(LayerPixel* line, Span span, Strip strip, RowRange rows) {
    const auto draw_edge = [&](int cell) {
        const int x = strip.x + cell * TILE_SIZE;
        tile_draw_clipped(line + x, strip.cells[cell], rows, outside_span(span, x));
    };
    int first = 0;
    int end = strip.count;
    if (span.left > 0) draw_edge(first++);
    if (span.right < SCREEN_WIDTH && first < end) draw_edge(--end);
    if (first == end) return;
    tile_drawer_full[rows.count - 1](line + strip.x + first * TILE_SIZE, strip.cells + first,
                                     strip.cells + end, rows.first);
}

void gfx_draw_bg_plain(int bg, const LayerTarget& target) {
    for (int line = render_state.first_line; line < render_state.end_line;) {
        const Scroll scroll = gfx_line_scroll[line][bg];
        const unsigned y = line + scroll.vertical;
        const int first_row = y % TILE_SIZE;
        const RowRange rows = {first_row, lines_scrolled_alike(bg, line, TILE_SIZE - first_row)};
        for (const Span span : target.spans) {
            draw_strip(target.plane.line(line), span,
                       strip_under(span, maps[bg], y, scroll.horizontal), rows);
        }
        line += rows.count;
    }
}

// Each block shows the pixel at its top left corner. Blocks lie on a grid fixed to the screen.
void gfx_draw_bg_mosaic(int bg, const LayerTarget& target) {
    constexpr int MAX_BLOCK_SIZE = 2 * GROUP_WIDTH;
    const int size = ppu.mosaic_size;
    std::array<LayerPixel, SCREEN_WIDTH + MAX_BLOCK_SIZE> blocks{};
    for (int line = render_state.first_line; line < render_state.end_line;) {
        const Scroll scroll = gfx_line_scroll[line][bg];
        const unsigned y = line - line % size + scroll.vertical;
        const int end_line = line + lines_scrolled_alike(bg, line, size - line % size);
        for (const Span span : target.spans) {
            const Strip strip = strip_under(span, maps[bg], y, scroll.horizontal);
            for (int x = span.left, grid = x - x % size; x < span.right; x = grid += size) {
                const unsigned column = x - strip.x;
                const PlacedTile& tile = strip.cells[column / TILE_SIZE];
                const PixelGroup block =
                    tile.rows ? tile.attributes | tile.rows[y % TILE_SIZE][column % TILE_SIZE]
                              : repeat_pixel(PIXEL_TRANSPARENT);
                store_group(&blocks[x], block);
                store_group(&blocks[x + GROUP_WIDTH], block);
            }
            for (int x = span.left; x < span.right; x += GROUP_WIDTH) {
                const auto pixels = load_group<PixelGroup>(&blocks[x]) | outside_span(span, x);
                for (int at = line; at < end_line; ++at) {
                    plot_group(target.plane.line(at) + x, pixels);
                }
            }
        }
        line = end_line;
    }
}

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

void gfx_draw_bg_offset_per_tile(int mode, int bg, const LayerTarget& target) {
    for (int line = render_state.first_line; line < render_state.end_line;) {
        const int own_run = lines_scrolled_alike(bg, line, SCREEN_HEIGHT_OVERSCAN);
        const int end_line = line + lines_scrolled_alike(LAYER_BG3, line, own_run);
        for (const Span span : target.spans) {
            int allowance = TILE_SIZE - span.left % TILE_SIZE;
            for (int x = span.left; x < span.right; allowance = TILE_SIZE) {
                const Scroll scroll = scroll_of_piece(mode, bg, line, x);
                const int to_cell_edge = TILE_SIZE - (x + scroll.horizontal) % TILE_SIZE;
                const int right = std::min({x + allowance, x + to_cell_edge, span.right});
                draw_piece(target.plane, maps[bg], {x, right}, scroll, line, end_line);
                x = right;
            }
        }
        line = end_line;
    }
}

}  // namespace

void gfx_forget_bg_rows() {
    for (BackgroundMap& map : maps) map.forget_row();
}

void gfx_draw_bg(int mode, int bg, LayerDepths depths, const LayerTarget& target) {
    const bool mosaic = ppu.mosaic[bg] && ppu.mosaic_size > 1;
    TileSource source = tile_source(mode, bg, depths);
    if (!mosaic) source.attributes |= PIXEL_HALVES_FIXED;
    maps[bg].use(source);

    if (mosaic) {
        gfx_draw_bg_mosaic(bg, target);
    } else if (mode == 4 || (mode == 2 && !settings.mode2_plain_bg)) {
        gfx_draw_bg_offset_per_tile(mode, bg, target);
    } else {
        gfx_draw_bg_plain(bg, target);
    }
}
