#include "render/background_map.h"

#include <algorithm>

void BackgroundMap::change_source(const TileSource& source) {
    constexpr unsigned PALETTE_COUNT = 8;
    source_ = source;
    first_tile_ = source.cache->index_of(2 * source.name_base);
    for (unsigned palette = 0; palette < PALETTE_COUNT; ++palette) {
        const int common = source.attributes + palette * source.palette_size;
        attributes_[palette] = repeat_pixel(common | at_depth(source.depths.low));
        attributes_[PALETTE_COUNT + palette] = repeat_pixel(common | at_depth(source.depths.high));
    }
    forget_row();
}

void BackgroundMap::extend_row(unsigned row, int first, int end) {
    if (row != row_ || end < first_ || first > end_) {
        row_ = row;
        first_ = end_ = first;
    }
    if (first < first_) look_up_cells(first, first_);
    if (end > end_) look_up_cells(end_, end);
    first_ = std::min(first_, first);
    end_ = std::max(end_, end);
}

void BackgroundMap::look_up_cells(int first, int end) {
    if (source_.big_tiles) {
        for (int column = first; column < end; ++column) cells_[column] = cell(row_, column);
        return;
    }
    // The common case goes along the words of one screen at a time.
    const TileCache cache = *source_.cache;
    const MapRow words = map_row(row_);
    for (unsigned column = first; column < static_cast<unsigned>(end);) {
        const uint8_t* word = words.screen_row(column) + column % MAP_SCREEN_SIZE * 2;
        const unsigned stop = std::min<unsigned>(end, (column | (MAP_SCREEN_SIZE - 1)) + 1);
        for (; column < stop; ++column, word += 2) {
            cells_[column] = place(cache, load_le<uint16_t>(word), 0);
        }
    }
}
