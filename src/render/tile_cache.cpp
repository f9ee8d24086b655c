#include "render/tile_cache.h"

#include "render/layer_plane.h"

std::array<TileRows, TILE_ORIENTATIONS * TILES_PER_ORIENTATION> converted_tiles;

namespace {

// Planes come in pairs, their rows interleaved.
constexpr int PLANE_PAIR_BYTES = 2 * TILE_SIZE;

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

[[gnu::always_inline]] inline PixelGroup mark_transparent(PixelGroup values) {
    return values | ((values == 0) & PIXEL_TRANSPARENT);
}

template <const TileCache& cache>
TileState convert(unsigned index) {
    constexpr int bits_per_pixel = cache.bits_per_pixel;
    const uint8_t* const planes = memory_map.vram + index * TILE_SIZE * bits_per_pixel;
    const auto oriented = [&](unsigned flips) -> TileRows& {
        return cache.flipped_as(flips, index);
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
    return cache.states[index] = any_set(seen) ? TILE_HAS_PIXELS : TILE_BLANK;
}

}  // namespace

TileState tile_convert(int bits_per_pixel, unsigned index) {
    switch (bits_per_pixel) {
    case 2: return convert<tile_cache_2bpp>(index);
    case 4: return convert<tile_cache_4bpp>(index);
    default: return convert<tile_cache_8bpp>(index);
    }
}
