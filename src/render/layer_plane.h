// The main and the sub screen before they have colours.
//
// Layers are drawn into a plane of 16-bit words that say how far in front a pixel is, how it takes
// part in colour maths, and which palette entry it shows. The depth lies in the top bits and a
// transparent pixel is negative, so the pixel that wins is simply the greater one. Only the winners
// are ever looked up in the palette.
#pragma once

#include <array>
#include <cstdint>

#include "core/ppu.h"
#include "render/pixel_group.h"

using LayerPixel = int16_t;

constexpr LayerPixel PIXEL_COLOUR = 0x00FF;
constexpr LayerPixel PIXEL_DIRECT = 0x0100;  // the colour is BBGGGRRR, not a palette entry
constexpr LayerPixel PIXEL_MATHS = 0x0200;   // its layer takes part in colour maths
constexpr int PIXEL_DEPTH_SHIFT = 11;
constexpr LayerPixel PIXEL_TRANSPARENT = INT16_MIN;

// Depth 0 is the backdrop. The sprites' four priorities lie at 3, 6, 9 and 12, and each background
// mode fits its layers between them.
constexpr LayerPixel at_depth(int depth) {
    return static_cast<LayerPixel>(depth << PIXEL_DEPTH_SHIFT);
}

constexpr LayerPixel sprite_depth(int priority) {
    return at_depth(3 * (priority + 1));
}

// A background's two depths, by the priority bit of a tile.
struct LayerDepths {
    uint8_t low, high;

    bool operator==(const LayerDepths&) const = default;
};

[[gnu::always_inline]] inline PixelGroup shows_a_layer(PixelGroup pixels) {
    return pixels > static_cast<LayerPixel>(at_depth(1) - 1);
}

// Each line has a margin at both ends, so a group that hangs over the edge needs no clipping.
constexpr int PLANE_MARGIN = GROUP_WIDTH;
constexpr int PLANE_PITCH = SCREEN_WIDTH + 2 * PLANE_MARGIN;

struct LayerPlane {
    alignas(PixelGroup) std::array<LayerPixel, PLANE_PITCH * SCREEN_HEIGHT_OVERSCAN> pixels;

    LayerPixel* line(int y) { return pixels.data() + y * PLANE_PITCH + PLANE_MARGIN; }

    void fill_lines(int first, int end, LayerPixel pixel) {
        const PixelGroup group = repeat_pixel(pixel);
        for (int y = first; y < end; ++y) {
#pragma GCC unroll 32
            for (int x = 0; x < SCREEN_WIDTH; x += GROUP_WIDTH) store_group(line(y) + x, group);
        }
    }
};

// Draws the pixels that are in front of what is there.
[[gnu::always_inline]] inline void plot_group(LayerPixel* at, PixelGroup pixels) {
    const auto behind = load_group<PixelGroup>(at);
    store_group(at, greater_of(pixels, behind));
}

// Draws every pixel that is not transparent, whatever the depth of what is there.
[[gnu::always_inline]] inline void overwrite_group(LayerPixel* at, PixelGroup pixels) {
    const PixelGroup kept = load_group<PixelGroup>(at) & (pixels < 0);
    store_group(at, greater_of(pixels, kept));
}
