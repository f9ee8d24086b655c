// Arithmetic on RGB565 colours, on all three components at once: of groups of pixels, or of one
// pixel in a 32-bit number. Operands have five bits a component: green's sixth bit is clear.
#pragma once

#include <cstdint>

#include "core/ppu.h"
#include "render/pixel_group.h"

constexpr uint16_t COLOUR_WHITE = rgb565(31, 31, 31);
constexpr uint16_t COMPONENT_LOW_BITS = rgb565(1, 1, 1);
constexpr uint16_t COMPONENT_HIGH_BITS = rgb565(16, 16, 16);

// An odd sum of the greens shows in green's sixth bit.
template <typename Colours>
[[gnu::always_inline]] constexpr Colours colour_add_half(Colours a, Colours b) {
    constexpr uint16_t STAYS_IN_COMPONENT = COLOUR_WHITE & ~rgb565(1, 0, 1);
    return (a & b) + (((a ^ b) & STAYS_IN_COMPONENT) >> 1);
}

template <typename Colours>
[[gnu::always_inline]] constexpr Colours colour_add(Colours a, Colours b) {
    // A component overflows when the top bit of its half sum is set.
    const Colours overflows = colour_add_half(a, b) & COMPONENT_HIGH_BITS;
    const Colours carries = overflows << 1;
    return (a + b - carries) | (carries - (overflows >> 4));
}

// Taking light away is adding it to the negative.
template <typename Colours>
[[gnu::always_inline]] constexpr Colours colour_subtract(Colours a, Colours b) {
    return colour_add(a ^ COLOUR_WHITE, b) ^ COLOUR_WHITE;
}

template <typename Colours>
[[gnu::always_inline]] constexpr Colours colour_subtract_half(Colours a, Colours b) {
    constexpr uint16_t EVEN_PARTS = COLOUR_WHITE & ~COMPONENT_LOW_BITS;
    return (colour_subtract(a, b) & EVEN_PARTS) >> 1;
}

// The colours of BBGGGRRR pixels. They bypass the palette, and so the screen's brightness.
template <typename Pixels>
[[gnu::always_inline]] constexpr Pixels gfx_direct_colour(Pixels pixels) {
    return (pixels & 0x07) << 13 | (pixels & 0x38) << 5 | (pixels & 0xC0) >> 3;
}

// The average of any four RGB565 pixels, rounded down. The two low bits of each component are
// summed apart from the rest, so that nothing spills into a neighbour.
constexpr uint16_t gfx_average4(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    constexpr unsigned LOW_BITS = 0x1863;
    unsigned high = 0, low = 0;
    for (const unsigned pixel : {a, b, c, d}) {
        high += pixel & ~LOW_BITS;
        low += pixel & LOW_BITS;
    }
    return (high >> 2) + (low >> 2 & LOW_BITS);
}
