// A tile background seen as a grid of 8 x 8 cells, whatever its tile size and number of screens.
// Rows and columns of cells may be any size: the map repeats.
#pragma once

#include <array>
#include <cstdint>

#include "core/ppu.h"
#include "render/tile_drawers.h"

// A map is one, two or four screens of 32 x 32 tile words.
constexpr unsigned MAP_SCREEN_SIZE = 32;
constexpr unsigned MAP_ROW_BYTES = 2 * MAP_SCREEN_SIZE;
constexpr unsigned MAP_TWO_ACROSS = 0x01, MAP_TWO_DOWN = 0x02;  // in a background's `map_size`

// The widest map, in pixels: two screens of 16 x 16 tiles.
constexpr unsigned MAP_MAX_WIDTH = 2 * MAP_SCREEN_SIZE * 2 * TILE_SIZE;

// A tile word of a map. Byte by byte, as a processor without unaligned loads would need a call to
// copy it otherwise.
inline unsigned map_word(const uint8_t* at) {
    return at[0] | at[1] << 8;
}

// Where a row of tile words lies in VRAM.
class MapRow {
public:
    MapRow(unsigned map_base, unsigned map_size, unsigned row) {
        constexpr unsigned SCREEN_BYTES = MAP_SCREEN_SIZE * MAP_ROW_BYTES;
        const bool two_across = map_size & MAP_TWO_ACROSS;
        const bool two_down = map_size & MAP_TWO_DOWN;
        to_right_screen_ = two_across ? SCREEN_BYTES : 0;
        address_ = 2 * map_base + row % MAP_SCREEN_SIZE * MAP_ROW_BYTES;
        if (two_down && (row & MAP_SCREEN_SIZE)) address_ += SCREEN_BYTES + to_right_screen_;
    }

    // The 32 words that follow in memory, even past the end of the screen.
    MapRow next_in_memory() const {
        MapRow next = *this;
        next.address_ += MAP_ROW_BYTES;
        return next;
    }

    // The 32 words of the screen that holds `column`.
    const uint8_t* screen_row(unsigned column) const {
        const unsigned address = address_ + (column & MAP_SCREEN_SIZE ? to_right_screen_ : 0);
        return memory_map.vram + address % VRAM_SIZE;
    }

    unsigned entry(unsigned column) const {
        return map_word(screen_row(column) + column % MAP_SCREEN_SIZE * 2);
    }

private:
    unsigned address_, to_right_screen_;
};

// All that decides what a background's tile words stand for.
struct TileSource {
    const TileCache* cache;
    uint16_t map_base, name_base, map_size;
    bool big_tiles;
    uint16_t palette_size;  // 0 when the tile words' palette bits are ignored
    LayerPixel attributes;  // flags, and the first colour of palette 0
    LayerDepths depths;

    bool operator==(const TileSource&) const = default;
};

// Looks cells up, and remembers the latest row of them. Up to eight lines show the same row, so it
// is looked up once even if HDMA scrolls each of them or makes each a batch of its own.
class BackgroundMap {
public:
    void use(const TileSource& source) {
        if (source != source_) change_source(source);
    }

    // To be called when VRAM has changed.
    void forget_cells() {
        first_ = end_ = 0;
        ++version_;
    }

    // Changes whenever cells that were looked up earlier may no longer be good.
    unsigned version() const { return version_; }

    PlacedTile cell(unsigned row, unsigned column) const {
        const int shift = source_.big_tiles ? 1 : 0;
        const unsigned word = map_row(row >> shift).entry(column >> shift);
        return place(*source_.cache, word, shift ? quarter_of(word, row, column) : 0);
    }

    // The cells [first, end) of a row: at most a screen's width, from a column within the widest
    // map. They are good until the next call.
    const PlacedTile* cells(unsigned row, int first, int end) {
        if (row != row_ || first < first_ || end > end_) extend_row(row, first, end);
        return &cells_[first];
    }

private:
    // A big tile is two by two on the sheet, and its flips exchange the quarters too.
    static unsigned quarter_of(unsigned word, unsigned row, unsigned column) {
        const unsigned flips = word >> TILE_FLIP_SHIFT;
        return ((column ^ flips) & 1) + ((row ^ flips >> 1) & 1) * SHEET_WIDTH;
    }

    MapRow map_row(unsigned row) const { return {source_.map_base, source_.map_size, row}; }

    // The attributes are put together pixel by pixel (| 0), where there is no vector unit: copied
    // whole, a group of halfwords would be passed to the library to copy.
    PlacedTile place(const TileCache& cache, unsigned word, unsigned quarter) const {
        const PixelGroup* const rows =
            tile_lookup(cache, first_tile_ + ((word + quarter) & TILE_NUMBER), word);
        return {attributes_[(word >> TILE_PALETTE_SHIFT) % attributes_.size()] | 0, rows,
                NOTES_OPAQUE_ROWS && rows != nullptr ? tile_opaque_rows(rows) : OpaqueRows{0}};
    }

    void change_source(const TileSource& source);
    void extend_row(unsigned row, int first, int end);
    template <bool big_tiles>
    void look_up_cells(unsigned first, unsigned end);

    TileSource source_{};
    unsigned first_tile_ = 0;
    std::array<PixelGroup, 16> attributes_{};  // by a tile word's priority and palette

    unsigned version_ = 0;
    unsigned row_ = 0;
    int first_ = 0, end_ = 0;
    std::array<PlacedTile, (MAP_MAX_WIDTH + SCREEN_WIDTH) / TILE_SIZE> cells_{};
};
