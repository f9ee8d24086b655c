#include "render/tile_cache.h"

#include <bit>
#include <cstring>
#include <memory>
#include <type_traits>

#include "render/layer_plane.h"

alignas(TILE_ROW_ALIGNMENT) ConvertedTiles converted_tiles;
std::array<OpaqueRows, TILE_ORIENTATIONS * TILES_PER_ORIENTATION> opaque_rows_of_tiles;

namespace {

// Planes come in pairs, their rows interleaved.
constexpr int PLANE_PAIR_BYTES = 2 * TILE_SIZE;

// One byte of a bit plane as eight pixels of 0 or 1: as it stands, and mirrored.
struct PlaneRow {
    alignas(TILE_ROW_ALIGNMENT) std::array<std::array<int16_t, GROUP_WIDTH>, 2> facing;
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

// A row is put together in words of several pixels: the whole row where the processor has vectors,
// two pixels in a 32-bit word where it has not. No pixel's value reaches into its neighbour's.
#if BRINDLEFOX_VECTOR_PIXELS
using RowWord = WordGroup;

[[gnu::always_inline]] inline RowWord in_each_pixel(uint16_t value) {
    return repeat_word(value);
}

[[gnu::always_inline]] inline bool any_pixel_set(RowWord word) {
    return any_set(as_pixels(word));
}

// Only the form without vectors notes opaque rows.
[[maybe_unused, gnu::always_inline]] inline unsigned pixels_ored(RowWord word) {
    using Halves [[gnu::vector_size(16)]] = uint64_t;
    const auto halves = std::bit_cast<Halves>(word);
    uint64_t ored = halves[0] | halves[1];
    ored |= ored >> 32;
    return static_cast<uint16_t>(ored | ored >> 16);
}
#else
using RowWord = uint32_t;

constexpr RowWord in_each_pixel(uint16_t value) {
    return value * 0x00010001U;
}

constexpr bool any_pixel_set(RowWord word) {
    return word != 0;
}

constexpr unsigned pixels_ored(RowWord word) {
    return static_cast<uint16_t>(word | word >> 16);
}
#endif
constexpr int ROW_WORDS = sizeof(PixelGroup) / sizeof(RowWord);
constexpr int PIXELS_PER_WORD = GROUP_WIDTH / ROW_WORDS;

template <const TileCache& cache>
TileState convert(unsigned index, unsigned flips) {
    constexpr int bits_per_pixel = cache.bits_per_pixel;
    const uint8_t* const planes = memory_map.vram + index * TILE_SIZE * bits_per_pixel;
    const unsigned facing = (flips & FLIPS_HORIZONTAL) != 0 ? 1 : 0;
    const int last_row = (flips & FLIPS_VERTICAL) != 0 ? TILE_SIZE - 1 : 0;
    TileRows& rows = cache.oriented(flips, index);
    // A pixel of 0 is transparent. Adding 0x7FFF carries into the top bit of every pixel but those
    // of 0; a pixel is at most 0xFF, so nothing carries beyond it.
    const RowWord carry = in_each_pixel(0x7FFF);
    const RowWord top_bit = in_each_pixel(PIXEL_TRANSPARENT);
    constexpr int TOP_BIT = 15;  // the one PIXEL_TRANSPARENT sets
    RowWord seen{};
    // In each pixel, a bit for each row in which that pixel is transparent.
    RowWord transparent_rows{};
    for (int y = 0; y < TILE_SIZE; ++y) {
        std::array<RowWord, ROW_WORDS> values{};
        for (int plane = 0; plane < bits_per_pixel; ++plane) {
            const uint8_t byte = planes[plane / 2 * PLANE_PAIR_BYTES + 2 * y + plane % 2];
            if (byte == 0) continue;  // it adds nothing
            const int16_t* const bits = std::assume_aligned<TILE_ROW_ALIGNMENT>(
                tile_plane_expand[byte].facing[facing].data());
            for (int i = 0; i < ROW_WORDS; ++i) {
                RowWord word;
                std::memcpy(&word, bits + i * PIXELS_PER_WORD, sizeof word);
                values[i] |= word << plane;
            }
        }
        RowWord transparent_in_row{};
        for (RowWord& word : values) {
            seen |= word;
            const RowWord transparent = ~(word + carry) & top_bit;
            word |= transparent;
            transparent_in_row |= transparent;
        }
        if constexpr (NOTES_OPAQUE_ROWS) {
            transparent_rows |= transparent_in_row >> (TOP_BIT - (y ^ last_row));
        }
        auto* const row = reinterpret_cast<unsigned char*>(&rows[y ^ last_row]);
        std::memcpy(std::assume_aligned<TILE_ROW_ALIGNMENT>(row), values.data(),
                    sizeof(PixelGroup));
    }
    if constexpr (NOTES_OPAQUE_ROWS) {
        opaque_rows_of_tiles[&rows - converted_tiles.data()] =
            static_cast<OpaqueRows>(~pixels_ored(transparent_rows));
    }
    TileState& state = cache.states[index];
    state =
        any_pixel_set(seen) ? static_cast<TileState>(state | TILE_CONVERTED << flips) : TILE_BLANK;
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
