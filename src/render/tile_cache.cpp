#include "render/tile_cache.h"

#include "render/layer_plane.h"

std::array<TileRows, TILE_ORIENTATIONS * TILES_PER_ORIENTATION> converted_tiles;

namespace {

// Planes come in pairs, their rows interleaved.
constexpr int PLANE_PAIR_BYTES = 2 * TILE_SIZE;

// One byte of a bit plane as eight pixels of 0 or 1: as it stands, and mirrored.
struct PlaneRow {
    alignas(PixelGroup) std::array<std::array<int16_t, GROUP_WIDTH>, 2> facing;
};

constexpr auto tile_plane_expand = [] {
    std::array<PlaneRow, 256> rows{};
    for (unsigned byte = 0; byte < rows.size(); ++byte) {
        for (int x = 0; x < TILE_SIZE; ++x) {
            rows[byte].facing[1][x] = rows[byte].facing[0][TILE_SIZE - 1 - x] = byte >> x & 1;
        }
    }
    return rows;
}();

constexpr unsigned FLIPS_HORIZONTAL = TILE_HFLIP >> TILE_FLIP_SHIFT;
constexpr unsigned FLIPS_VERTICAL = TILE_VFLIP >> TILE_FLIP_SHIFT;

[[gnu::always_inline]] inline PixelGroup mark_transparent(PixelGroup values) {
    return values | ((values == 0) & PIXEL_TRANSPARENT);
}

template <const TileCache& cache>
TileState convert(unsigned index, unsigned flips) {
    constexpr int bits_per_pixel = cache.bits_per_pixel;
    const uint8_t* const planes = memory_map.vram + index * TILE_SIZE * bits_per_pixel;
    const unsigned facing = (flips & FLIPS_HORIZONTAL) != 0 ? 1 : 0;
    const int last_row = (flips & FLIPS_VERTICAL) != 0 ? TILE_SIZE - 1 : 0;
    TileRows& rows = cache.oriented(flips, index);
    PixelGroup seen{};
    for (int y = 0; y < TILE_SIZE; ++y) {
        PixelGroup values{};
        for (int plane = bits_per_pixel - 1; plane >= 0; --plane) {
            const PlaneRow& bits =
                tile_plane_expand[planes[plane / 2 * PLANE_PAIR_BYTES + 2 * y + plane % 2]];
            values += values + load_group<PixelGroup>(bits.facing[facing].data());
        }
        seen |= values;
        rows[y ^ last_row] = mark_transparent(values);
    }
    TileState& state = cache.states[index];
    state = any_set(seen) ? static_cast<TileState>(state | TILE_CONVERTED << flips) : TILE_BLANK;
    return state;
}

}  // namespace

TileState tile_convert(int bits_per_pixel, unsigned index, unsigned flips) {
    switch (bits_per_pixel) {
    case 2: return convert<tile_cache_2bpp>(index, flips);
    case 4: return convert<tile_cache_4bpp>(index, flips);
    default: return convert<tile_cache_8bpp>(index, flips);
    }
}
