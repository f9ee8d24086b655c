// A background as a mosaic. The blocks lie on a grid that is fixed to the screen, and each shows
// the pixel at its top left corner.
#include "render/backgrounds.h"

namespace {

constexpr int MAX_BLOCK_SIZE = 2 * GROUP_WIDTH;
using BlockLine = std::array<LayerPixel, SCREEN_WIDTH + MAX_BLOCK_SIZE>;

// Every block is filled to the greatest size, and then cut short by the next.
void sample_blocks(BlockLine& blocks, Span span, Strip strip, int row, int size) {
    for (int x = span.left, grid = x - x % size; x < span.right; x = grid += size) {
        const unsigned column = x - strip.x;
        const PlacedTile& tile = strip.cells[column / TILE_SIZE];
        const PixelGroup block = tile.rows ? tile.attributes | tile.rows[row][column % TILE_SIZE]
                                           : repeat_pixel(PIXEL_TRANSPARENT);
        store_group(&blocks[x], block);
        store_group(&blocks[x + GROUP_WIDTH], block);
    }
}

}  // namespace

void gfx_draw_bg_mosaic(int bg, BackgroundMap& map, const LayerTarget& target) {
    const int size = ppu.mosaic_size;
    BlockLine blocks{};
    for (int line = render_state.first_line; line < render_state.end_line;) {
        const Scroll scroll = gfx_line_scroll[line][bg];
        const unsigned y = line - line % size + scroll.vertical;
        const int end_line = line + lines_scrolled_alike(bg, line, size - line % size);
        for (const Span span : target.spans) {
            sample_blocks(blocks, span, strip_under(span, map, y, scroll.horizontal), y % TILE_SIZE,
                          size);
            for (int at = line; at < end_line; ++at) {
                plot_span(target.plane.line(at), blocks.data(), span);
            }
        }
        line = end_line;
    }
}
