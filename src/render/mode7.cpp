// Mode 7: a field of 1024 x 1024 pixels that each screen line crosses at any angle and scale.
//
// The low bytes of VRAM's words are a map of 128 x 128 tile numbers, and the high bytes are 256
// tiles of 8 x 8 pixels.
#include <algorithm>

#include "core/settings.h"
#include "render/layers.h"
#include "support/bytes.h"

namespace {

constexpr int FIELD_SIZE = 1024;
constexpr int FRACTION_BITS = 8;
constexpr int FRACTION_MASK = (1 << FRACTION_BITS) - 1;
constexpr int FLIPPED_BEAM_LINE = 255;
constexpr int16_t EXTBG_PRIORITY = 0x80;
constexpr int16_t EXTBG_COLOUR = 0x7F;

// M7SEL's choice of what lies outside the field. 1 is transparent too, but only 2 is subject to
// the game fix that repeats the field every 2048 pixels.
enum ScreenOver : uint8_t { OVER_WRAP = 0, OVER_TRANSPARENT = 2, OVER_TILE_0 = 3 };

constexpr WordGroup COLUMNS = {0, 1, 2, 3, 4, 5, 6, 7};

int sign_extend_13(int value) {
    return ((value & 0x1FFF) ^ 0x1000) - 0x1000;
}

// The difference between a scroll and the centre keeps ten bits and its sign.
int clip_offset(int difference) {
    constexpr int KEPT = 0x3FF, SIGN = 0x2000;
    return difference & SIGN ? difference | ~KEPT : difference & KEPT;
}

// The products that place a line's first pixel are each rounded down to a quarter of a pixel.
int32_t rounded(int32_t product) {
    constexpr int32_t QUARTER_PIXEL = 1 << (FRACTION_BITS - 2);
    return product & ~(QUARTER_PIXEL - 1);
}

// One coordinate of eight neighbouring pixels on their way across the field.
#if BRINDLEFOX_VECTOR_PIXELS
// Whole pixels and fractions are kept apart so that each fits a vector's 16-bit lane.
class Coordinate {
public:
    Coordinate(int32_t start, int32_t step)
        : whole_(whole_of(start) + COLUMNS * whole_of(step)),
          fraction_(fraction_of(start) + COLUMNS * fraction_of(step)),
          whole_step_(repeat_word(whole_of(step * GROUP_WIDTH))),
          fraction_step_(repeat_word(fraction_of(step * GROUP_WIDTH))) {}

    // The whole pixels of the next group. The fractions of a line's 32 groups cannot overflow.
    [[gnu::always_inline]] WordGroup next() {
        const WordGroup pixels = whole_ + (fraction_ >> FRACTION_BITS);
        whole_ += whole_step_;
        fraction_ += fraction_step_;
        return pixels;
    }

private:
    static uint16_t whole_of(int32_t value) { return value >> FRACTION_BITS; }
    static uint16_t fraction_of(int32_t value) { return value & FRACTION_MASK; }

    WordGroup whole_, fraction_, whole_step_, fraction_step_;
};
#else
// Without vectors a pixel is one sum after another, and its whole pixels the 16 bits above the
// fraction.
class Coordinate {
public:
    Coordinate(int32_t start, int32_t step) : position_(start), step_(step) {}

    [[gnu::always_inline]] WordGroup next() {
        return gather([&](int) {
            const auto pixel = static_cast<uint16_t>(position_ >> FRACTION_BITS);
            position_ += step_;
            return pixel;
        });
    }

private:
    uint32_t position_, step_;
};
#endif

// How one span crosses the field.
struct Walk {
    int32_t x, y, step_x, step_y;
    WordGroup tile_0_pixels;  // which of tile 0's pixels each group shows outside the field
};

// M7SEL's flips, which hold for a whole batch.
struct Flips {
    bool x, y;
};

Walk walk_of(int line, Span span, Flips flips) {
    const Mode7Params& m = mode7_line_params[line];
    const Scroll scroll = gfx_line_scroll[line][LAYER_BG1];
    const int centre_x = sign_extend_13(m.centre_x);
    const int centre_y = sign_extend_13(m.centre_y);
    const int scroll_x = sign_extend_13(scroll.horizontal);
    const int offset_x = clip_offset(scroll_x - centre_x);
    const int offset_y = clip_offset(sign_extend_13(scroll.vertical - 1) - centre_y);
    // The picture's first line is the beam's second, and v-flip counts the lines from the bottom.
    const int beam_line = line + 1;
    const int y = flips.y ? FLIPPED_BEAM_LINE - beam_line : beam_line;

    // A horizontal flip mirrors each span within itself.
    const int direction = flips.x ? -1 : 1;
    const int column = flips.x ? span.right - 1 : span.left;
    const WordGroup columns = repeat_word(column + scroll_x) + COLUMNS * repeat_word(direction);
    return {
        .x = rounded(m.a * offset_x) + rounded(m.b * offset_y) + rounded(m.b * y) + m.a * column +
             centre_x * (1 << FRACTION_BITS),
        .y = rounded(m.c * offset_x) + rounded(m.d * offset_y) + rounded(m.d * y) + m.c * column +
             centre_y * (1 << FRACTION_BITS),
        .step_x = m.a * direction,
        .step_y = m.c * direction,
        .tile_0_pixels = (repeat_word(y + offset_y + centre_y) & 7) << 3 | (columns & 7),
    };
}

// A line covers at most 32768 pixels of the field's plane. So if it comes within the field's range
// at all, 16 bits are enough to tell inside from outside.
bool comes_within_range(int32_t start, int32_t step) {
    const int32_t end = start + step * (SCREEN_WIDTH - 1);
    return std::max(start, end) >= 0 && std::min(start, end) < FIELD_SIZE << FRACTION_BITS;
}

// The mask of the pixels of a group that are in the field.
class FieldBounds {
public:
    explicit FieldBounds(const Walk& walk) {
        if (ppu.m7_repeat == OVER_TRANSPARENT && settings.mode7_wrap_2048) {
            outside_bits_ = repeat_word(FIELD_SIZE);
        } else if (!comes_within_range(walk.x, walk.step_x) ||
                   !comes_within_range(walk.y, walk.step_y)) {
            inside_value_ = repeat_word(1);  // which no coordinate has
        }
    }

    [[gnu::always_inline]] PixelGroup inside(WordGroup x, WordGroup y) const {
        return ((x | y) & outside_bits_) == inside_value_;
    }

private:
    WordGroup outside_bits_ = repeat_word(-FIELD_SIZE & 0xFFFF);
    WordGroup inside_value_{};
};

// The map's bytes, or with `PIXEL_BYTE` the tiles' bytes, of the VRAM words at `addresses`.
constexpr size_t MAP_BYTE = 0, PIXEL_BYTE = 1;

template <size_t byte>
[[gnu::always_inline]] inline WordGroup read_bytes(const uint8_t* vram, WordGroup addresses) {
#if BRINDLEFOX_VECTOR_PIXELS
    // A vector's lane takes a whole word straight from memory.
    const WordGroup words =
        gather([&](int i) { return load_le<uint16_t>(vram + 2 * size_t{addresses[i]}); });
    return byte == MAP_BYTE ? words & 0xFF : words >> 8;
#else
    return gather([&](int i) { return vram[2 * size_t{addresses[i]} + byte]; });
#endif
}

// The word address of the pixel at (x, y), both taken modulo the field's size.
[[gnu::always_inline]] inline WordGroup pixel_addresses(const uint8_t* vram, WordGroup x,
                                                        WordGroup y) {
    constexpr uint16_t TILE_BITS = (FIELD_SIZE - 1) & ~7;
    const WordGroup tiles = read_bytes<MAP_BYTE>(vram, (y & TILE_BITS) << 4 | (x & TILE_BITS) >> 3);
    return tiles << 6 | (y & 7) << 3 | (x & 7);
}

struct Attributes {
    PixelGroup low, high;
};

template <ScreenOver over, bool bg2>
void draw_span(LayerPixel* line, Span span, const Walk& walk, Attributes attributes) {
    const uint8_t* const vram = memory_map.vram;
    const FieldBounds bounds(walk);
    const WordGroup tile_0_pixels = walk.tile_0_pixels;
    Coordinate xs(walk.x, walk.step_x), ys(walk.y, walk.step_y);

    for (int column = span.left; column < span.right; column += GROUP_WIDTH) {
        const WordGroup x = xs.next(), y = ys.next();
        const PixelGroup inside = over == OVER_WRAP ? repeat_pixel(-1) : bounds.inside(x, y);
        if (over == OVER_TRANSPARENT && !any_set(inside)) continue;

        WordGroup addresses = pixel_addresses(vram, x, y);
        if (over == OVER_TILE_0) addresses = choose(inside, addresses, tile_0_pixels);
        PixelGroup values = as_pixels(read_bytes<PIXEL_BYTE>(vram, addresses));
        if (over == OVER_TRANSPARENT) values &= inside;

        // BG2 has seven bits of colour, and a texel without any of them is transparent there.
        const PixelGroup colour = bg2 ? values & EXTBG_COLOUR : values;
        PixelGroup pixels = colour | attributes.low;
        if (bg2) pixels = choose(values >= EXTBG_PRIORITY, colour | attributes.high, pixels);
        pixels |= colour == 0;
        if (column + GROUP_WIDTH > span.right) pixels |= outside_span(span, column);
        plot_group(line + column, pixels);
    }
}

template <bool bg2>
auto span_drawer() {
    switch (ppu.m7_repeat) {
    case OVER_WRAP: return draw_span<OVER_WRAP, bg2>;
    case OVER_TILE_0: return draw_span<OVER_TILE_0, bg2>;
    default: return draw_span<OVER_TRANSPARENT, bg2>;
    }
}

}  // namespace

void mode7_draw(int bg, LayerDepths depths, const LayerTarget& target) {
    const bool bg2 = bg == LAYER_BG2;
    const bool direct = !bg2 && (render_state.cgwsel & CGWSEL_DIRECT_COLOUR);
    const LayerPixel flags = maths_flag(bg) | (direct ? PIXEL_DIRECT : 0);
    const Attributes attributes = {repeat_pixel(flags | at_depth(depths.low)),
                                   repeat_pixel(flags | at_depth(depths.high))};
    const auto draw = bg2 ? span_drawer<true>() : span_drawer<false>();
    const Flips flips = {ppu.m7_flip_x, ppu.m7_flip_y};
    for (int line = render_state.first_line; line < render_state.end_line; ++line) {
        for (const Span span : target.spans) {
            draw(target.plane.line(line), span, walk_of(line, span, flips), attributes);
        }
    }
}
