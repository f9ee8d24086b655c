/*
 * Looks up the cells of one map row and holds them for drawing. The held range [first_, end_)
 * belongs to `row_` and grows at either end, so only missing cells are read from VRAM. A new
 * source empties it, as held cells carry the old attributes.
 */
#include "render/background_map.h"

#include <algorithm>
#include <utility>

void BackgroundMap::change_source(const TileSource& source) {
    constexpr unsigned PALETTE_COUNT = 8;
    source_ = source;
    first_tile_ = source.cache->index_of(2 * source.name_base);
    for (unsigned palette = 0; palette < PALETTE_COUNT; ++palette) {
        const int common = source.attributes + palette * source.palette_size;
        // With 16 colours to a palette, palette 3 adds 48, and goes to entry 3 for low priority
        // and 11 for high.
        attributes_[palette] = repeat_pixel(common | at_depth(source.depths.low));
        attributes_[PALETTE_COUNT + palette] = repeat_pixel(common | at_depth(source.depths.high));
    }
    forget_cells();
}

// Goes along the words of one screen at a time.
template <bool big_tiles>
void BackgroundMap::look_up_cells(unsigned first, unsigned end) {
    constexpr unsigned CELLS_PER_WORD = big_tiles ? 2 : 1;
    constexpr unsigned CELLS_PER_SCREEN = CELLS_PER_WORD * MAP_SCREEN_SIZE;
    const TileCache cache = *source_.cache;
    const MapRow words = map_row(row_ / CELLS_PER_WORD);
    while (first < end) {
        const uint8_t* const screen = words.screen_row(first / CELLS_PER_WORD);
        // Small tiles, cells 30 to 39: first 30 and 31 with `left` 0, then 32 to 39 with `left`
        // 32.
        const size_t left = first - first % CELLS_PER_SCREEN;
        const size_t count = std::min<size_t>(end - left, CELLS_PER_SCREEN);
        for (size_t column = first - left; column < count; ++column) {
            const unsigned word = map_word(screen + column / CELLS_PER_WORD * 2);
            cells_[left + column] =
                place(cache, word, big_tiles ? quarter_of(word, row_, column) : 0);
        }
        first = left + count;
    }
}

void BackgroundMap::extend_row(unsigned row, int first, int end) {
    // A range that does not touch the held one starts afresh, since the gap between them would
    // count as looked up.
    if (row != row_ || end < first_ || first > end_) {
        row_ = row;
        first_ = end_ = first;
    }
    const auto look_up = [&](int from, int to) {
        source_.big_tiles ? look_up_cells<true>(from, to) : look_up_cells<false>(from, to);
    };
    // Holding [4, 10) and asked for [2, 12), it reads 2 and 3 here, then 10 and 11.
    if (first < first_) look_up(first, std::exchange(first_, first));
    if (end > end_) look_up(std::exchange(end_, end), end);
}
