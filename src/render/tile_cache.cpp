#include "render/tile_cache.h"

#include "render/layer_plane.h"

namespace {

constexpr int ORIENTATIONS = 4;

// Planes come in pairs, their rows interleaved.
constexpr int PLANE_PAIR_BYTES = 2 * TILE_SIZE;

template <int bits_per_pixel>
std::array<TileRows, ORIENTATIONS * VRAM_SIZE / (TILE_SIZE * bits_per_pixel)> converted_tiles;

template <int bits_per_pixel, size_t tile_count>
constexpr TileCache cache_for(std::array<TileState, tile_count>& states) {
    static_assert(converted_tiles<bits_per_pixel>.size() == ORIENTATIONS * tile_count);
    return {bits_per_pixel, tile_count, states.data(), converted_tiles<bits_per_pixel>.data()};
}

// One byte of a bit plane as eight pixels of 0 or 1, as it stands and mirrored.
struct PlaneRow {
    alignas(PixelGroup) std::array<int16_t, GROUP_WIDTH> upright, mirrored;
};

constexpr auto tile_plane_expand = [] {
    std::array<PlaneRow, 256> rows{};
    for (unsigned byte = 0; byte < rows.size(); ++byte) {
        for (int x = 0; x < TILE_SIZE; ++x) {
            rows[byte].mirrored[x] = rows[byte].upright[TILE_SIZE - 1 - x] = byte >> x & 1;
        }
    }
    return rows;
}();

PixelGroup mark_transparent(PixelGroup values) {
    return values | ((values == 0) & PIXEL_TRANSPARENT);
}

template <int bits_per_pixel>
TileState convert(const TileCache& cache, unsigned index) {
    const uint8_t* const planes = memory_map.vram + index * TILE_SIZE * bits_per_pixel;
    const auto oriented = [&](unsigned flips) -> TileRows& {
        return cache.tiles[(flips >> TILE_FLIP_SHIFT) * cache.tile_count + index];
    };
    PixelGroup seen{};
    for (int y = 0; y < TILE_SIZE; ++y) {
        PixelGroup upright{}, mirrored{};
        for (int plane = bits_per_pixel - 1; plane >= 0; --plane) {
            const PlaneRow& bits =
                tile_plane_expand[planes[plane / 2 * PLANE_PAIR_BYTES + 2 * y + plane % 2]];
            upright += upright + load_group<PixelGroup>(bits.upright.data());
            mirrored += mirrored + load_group<PixelGroup>(bits.mirrored.data());
        }
        seen |= upright;
        const int flipped_y = TILE_SIZE - 1 - y;
        oriented(0)[y] = oriented(TILE_VFLIP)[flipped_y] = mark_transparent(upright);
        oriented(TILE_HFLIP)[y] = oriented(TILE_HFLIP | TILE_VFLIP)[flipped_y] =
            mark_transparent(mirrored);
    }
    return any_set(seen) ? TILE_HAS_PIXELS : TILE_BLANK;
}

}  // namespace

constexpr TileCache tile_cache_2bpp = cache_for<2>(ppu_runtime.tile_state_2bpp);
constexpr TileCache tile_cache_4bpp = cache_for<4>(ppu_runtime.tile_state_4bpp);
constexpr TileCache tile_cache_8bpp = cache_for<8>(ppu_runtime.tile_state_8bpp);

TileState tile_convert(const TileCache& cache, unsigned index) {
    switch (cache.bits_per_pixel) {
    case 2: return convert<2>(cache, index);
    case 4: return convert<4>(cache, index);
    default: return convert<8>(cache, index);
    }
}
