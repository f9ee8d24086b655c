// Tiles as the drawers want them. VRAM holds a tile as bit planes; here it is eight groups of
// pixels in each of four orientations, and where there is no vector unit a note of which rows have
// no transparent pixel. A tile is converted in an orientation when first drawn that way, and again
// after a VRAM write has made it stale: most tiles are only ever drawn upright, and converting the
// other three would fill the processor's cache for nothing.
#pragma once

#include <array>
#include <cstdint>

#include "core/ppu.h"
#include "render/pixel_group.h"

constexpr int TILE_SIZE = 8;

// A tile word: an entry of a background's map, or one made up for a piece of a sprite.
constexpr unsigned TILE_NUMBER = 0x03FF;
constexpr int TILE_PALETTE_SHIFT = 10;
constexpr unsigned TILE_PRIORITY = 0x2000;
constexpr int TILE_FLIP_SHIFT = 14;
constexpr unsigned TILE_HFLIP = 0x4000;
constexpr unsigned TILE_VFLIP = 0x8000;

// Pictures larger than a tile are cut from a sheet this many tiles wide.
constexpr unsigned SHEET_WIDTH = 16;

// Each pixel is its value, or PIXEL_TRANSPARENT for 0.
using TileRows = std::array<PixelGroup, TILE_SIZE>;

constexpr int TILE_ORIENTATIONS = 4;

constexpr unsigned tiles_in_vram(int bits_per_pixel) {
    return VRAM_SIZE / (TILE_SIZE * bits_per_pixel);
}

// For each orientation in turn: all of VRAM as tiles of 2, of 4 and of 8 bits a pixel.
constexpr unsigned TILES_PER_ORIENTATION = tiles_in_vram(2) + tiles_in_vram(4) + tiles_in_vram(8);
// Converted rows are aligned to their size, also where a group's pixels need less, so that they can
// be written a word at a time.
constexpr std::size_t TILE_ROW_ALIGNMENT = sizeof(PixelGroup);
using ConvertedTiles = std::array<TileRows, TILE_ORIENTATIONS * TILES_PER_ORIENTATION>;
alignas(TILE_ROW_ALIGNMENT) extern ConvertedTiles converted_tiles;

// Beside each converted tile, a bit for each of its rows in which no pixel is transparent, row 0
// in bit 0. Only the drawers without vectors have a use for it: with them, such a row costs less
// where it need not be compared with what lies behind.
constexpr bool NOTES_OPAQUE_ROWS = !BRINDLEFOX_VECTOR_PIXELS;
using OpaqueRows = uint8_t;
extern std::array<OpaqueRows, TILE_ORIENTATIONS * TILES_PER_ORIENTATION> opaque_rows_of_tiles;

// The note for the tile whose rows begin at `rows`.
inline OpaqueRows tile_opaque_rows(const PixelGroup* rows) {
    const uintptr_t offset =
        reinterpret_cast<uintptr_t>(rows) - reinterpret_cast<uintptr_t>(converted_tiles.data());
    return opaque_rows_of_tiles[offset / sizeof(TileRows)];
}

// The tiles of one depth.
struct TileCache {
    int bits_per_pixel;
    unsigned index_mask;
    TileState* states;
    TileRows* tiles;

    // The tile that holds a byte of VRAM.
    unsigned index_of(unsigned address) const { return address / (TILE_SIZE * bits_per_pixel); }

    TileRows& oriented(unsigned flips, unsigned index) const {
        return tiles[flips * TILES_PER_ORIENTATION + index];
    }
};

inline constexpr TileCache tile_cache_2bpp = {
    2, tiles_in_vram(2) - 1, ppu_runtime.tile_state_2bpp.data(), converted_tiles.data()};
inline constexpr TileCache tile_cache_4bpp = {4, tiles_in_vram(4) - 1,
                                              ppu_runtime.tile_state_4bpp.data(),
                                              tile_cache_2bpp.tiles + tiles_in_vram(2)};
inline constexpr TileCache tile_cache_8bpp = {8, tiles_in_vram(8) - 1,
                                              ppu_runtime.tile_state_8bpp.data(),
                                              tile_cache_4bpp.tiles + tiles_in_vram(4)};

// Converts a tile in one orientation (a tile word's flip bits), and returns its new state.
TileState tile_convert(int bits_per_pixel, unsigned index, unsigned flips);

// The rows of a tile, flipped as `word` says, or null if the tile is blank. The index wraps at the
// end of VRAM.
inline const PixelGroup* tile_lookup(const TileCache& cache, unsigned index, unsigned word) {
    index &= cache.index_mask;
    const unsigned flips = word >> TILE_FLIP_SHIFT;
    const TileState state = cache.states[index];
    if ((state >> flips & TILE_CONVERTED) == 0) {
        if (state == TILE_BLANK) return nullptr;
        if (tile_convert(cache.bits_per_pixel, index, flips) == TILE_BLANK) return nullptr;
    }
    return cache.oriented(flips, index).data();
}
