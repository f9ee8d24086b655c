// Tiles as the drawers want them. VRAM holds a tile as bit planes; here it is eight groups of
// pixels, ready in all four orientations. A tile is converted when first drawn, and again after a
// VRAM write has made it stale.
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

// All of VRAM, read as tiles of one depth.
struct TileCache {
    int bits_per_pixel;
    unsigned tile_count;
    TileState* states;
    TileRows* tiles;  // `tile_count` for each orientation in turn

    // The tile that holds a byte of VRAM.
    unsigned index_of(unsigned address) const { return address / (TILE_SIZE * bits_per_pixel); }
};
extern const TileCache tile_cache_2bpp, tile_cache_4bpp, tile_cache_8bpp;

TileState tile_convert(const TileCache& cache, unsigned index);

// The rows of a tile, flipped as `word` says, or null if the tile is blank. The index wraps at the
// end of VRAM.
inline const PixelGroup* tile_lookup(const TileCache& cache, unsigned index, unsigned word) {
    index &= cache.tile_count - 1;
    if (cache.states[index] != TILE_HAS_PIXELS) {
        if (cache.states[index] == TILE_STALE) cache.states[index] = tile_convert(cache, index);
        if (cache.states[index] == TILE_BLANK) return nullptr;
    }
    return cache.tiles[(word >> TILE_FLIP_SHIFT) * cache.tile_count + index].data();
}
