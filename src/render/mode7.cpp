// Mode 7: a field of 1024 x 1024 pixels that each screen line crosses at any angle and scale.
//
// The low bytes of VRAM's words are a map of 128 x 128 tile numbers, and the high bytes are 256
// tiles of 8 x 8 pixels.
#include <algorithm>

#include "core/settings.h"
#include "render/layers.h"
#include "support/bytes.h"

namespace {

constexpr int FIELD_BITS = 10;
constexpr int FIELD_SIZE = 1 << FIELD_BITS;
constexpr int FRACTION_BITS = 8;
constexpr int FRACTION_MASK = (1 << FRACTION_BITS) - 1;
constexpr int FLIPPED_BEAM_LINE = 255;
constexpr int16_t EXTBG_PRIORITY = 0x80;
constexpr int16_t EXTBG_COLOUR = 0x7F;
constexpr uint16_t TILE_BITS = (FIELD_SIZE - 1) & ~7;

// M7SEL's choice of what lies outside the field. 1 is transparent too, but only 2 is subject to
// the game fix that repeats the field every 2048 pixels, which makes it the fourth kind.
enum ScreenOver : uint8_t {
    OVER_WRAP = 0,
    OVER_TRANSPARENT = 2,
    OVER_TILE_0 = 3,
    OVER_REPEATED_TRANSPARENT = 4,
};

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

// The map's bytes, or with `PIXEL_BYTE` the tiles' bytes, of VRAM's words.
constexpr size_t MAP_BYTE = 0, PIXEL_BYTE = 1;

// What a layer's pixels carry beside their colour, at its two depths.
struct Attributes {
    LayerPixel low, high;

    bool operator==(const Attributes&) const = default;
};

// A span is drawn in one of two forms, which share the walk across the field and differ in how
// many pixels they take at a time. Both are built everywhere, so that either can be tried on any
// machine.
//
// In both, BG2 has seven bits of colour, and a texel without any of them is transparent there. Its
// eighth bit chooses the higher of BG2's depths.

// Eight neighbouring pixels at a time, one in each lane of a group: the form for processors with
// vectors.
struct Groups {
    static constexpr int WIDTH = GROUP_WIDTH;
    using Words = WordGroup;
    using Mask = PixelGroup;
    static constexpr Words COLUMNS = {0, 1, 2, 3, 4, 5, 6, 7};
    // The bit at which a coordinate's whole pixels begin, where the field wraps or not.
    template <bool>
    static constexpr int WHOLE_SHIFT = 0;

    static Words repeat(uint16_t word) { return repeat_word(word); }
    static Mask everywhere() { return repeat_pixel(-1); }
    static uint16_t in_register(uint16_t value) { return value; }
    static bool any_inside(Mask inside) { return any_set(inside); }
    static Words choose(Mask mask, Words where_set, Words where_clear) {
        return ::choose(mask, where_set, where_clear);
    }

    // One coordinate of a group on its way across the field. Whole pixels and fractions are kept
    // apart so that each fits a vector's 16-bit lane.
    template <bool>
    class Coordinate {
    public:
        Coordinate(int32_t start, int32_t step)
            : whole_(whole_of(start) + COLUMNS * whole_of(step)),
              fraction_(fraction_of(start) + COLUMNS * fraction_of(step)),
              whole_step_(repeat(whole_of(step * WIDTH))),
              fraction_step_(repeat(fraction_of(step * WIDTH))) {}

        // The whole pixels of the next group. The fractions of a line's 32 groups cannot overflow.
        [[gnu::always_inline]] Words next() {
            const Words pixels = whole_ + (fraction_ >> FRACTION_BITS);
            whole_ += whole_step_;
            fraction_ += fraction_step_;
            return pixels;
        }

    private:
        static uint16_t whole_of(int32_t value) { return value >> FRACTION_BITS; }
        static uint16_t fraction_of(int32_t value) { return value & FRACTION_MASK; }

        Words whole_, fraction_, whole_step_, fraction_step_;
    };

    template <size_t byte>
    [[gnu::always_inline]] static Words read_bytes(const uint8_t* vram, Words addresses) {
#if BRINDLEFOX_VECTOR_PIXELS
        // A vector's lane takes a whole word straight from memory.
        const Words words =
            gather([&](int i) { return load_le<uint16_t>(vram + 2 * size_t{addresses[i]}); });
        return byte == MAP_BYTE ? words & 0xFF : words >> 8;
#else
        return gather([&](int i) { return vram[2 * size_t{addresses[i]} + byte]; });
#endif
    }

    class Shades {
    public:
        Shades(Attributes attributes, bool /*bg2*/)
            : low_(repeat_pixel(attributes.low)), high_(repeat_pixel(attributes.high)) {}

        template <bool bg2>
        [[gnu::always_inline]] void plot(LayerPixel* line, int column, Span span,
                                         Words texels) const {
            const PixelGroup values = as_pixels(texels);
            const PixelGroup colour = bg2 ? values & EXTBG_COLOUR : values;
            PixelGroup pixels = colour | low_;
            if (bg2) pixels = ::choose(values >= EXTBG_PRIORITY, colour | high_, pixels);
            pixels |= colour == 0;
            if (column + WIDTH > span.right) pixels |= outside_span(span, column);
            plot_group(line + column, pixels);
        }

    private:
        PixelGroup low_, high_;
    };
};

// One pixel at a time, from the walk to the plane: the form for processors without vectors, whose
// registers would not hold eight pixels in flight.
struct Pixels {
    static constexpr int WIDTH = 1;
    using Words = uint32_t;
    using Mask = bool;
    static constexpr Words COLUMNS = 0;
    template <bool wraps>
    static constexpr int WHOLE_SHIFT = wraps ? 32 - FIELD_BITS : 16;

    static Words repeat(uint16_t word) { return word; }
    static Mask everywhere() { return true; }
    static bool any_inside(Mask inside) { return inside; }
    static Words choose(Mask mask, Words where_set, Words where_clear) {
        return mask ? where_set : where_clear;
    }

    // A value the compiler cannot see into, so that it keeps a constant in a register, where an
    // instruction can shift another operand beside it for free, and does not fold a base address
    // into each use.
    template <typename Value>
    [[gnu::always_inline]] static Value in_register(Value value) {
        asm("" : "+r"(value));
        return value;
    }

    // One coordinate of a pixel on its way across the field: one sum a pixel. The fraction and the
    // low bits of the whole pixels lie at the top of the word, where the sum drops the rest by
    // itself: the 16 bits that tell inside from outside, or where the field wraps its ten.
    template <bool wraps>
    class Coordinate {
    public:
        Coordinate(int32_t start, int32_t step)
            : position_(static_cast<uint32_t>(start) << DROPPED),
              step_(static_cast<uint32_t>(step) << DROPPED) {}

        [[gnu::always_inline]] Words next() {
            const Words position = position_;
            position_ += step_;
            return position;
        }

    private:
        static constexpr int DROPPED = WHOLE_SHIFT<wraps> - FRACTION_BITS;

        uint32_t position_, step_;
    };

    template <size_t byte>
    [[gnu::always_inline]] static Words read_bytes(const uint8_t* vram, Words address) {
        return in_register(vram + byte)[2 * size_t{address}];
    }

    // The plane's pixel for each texel value, so that a pixel's colour, depth and transparency
    // take one load. A transparent pixel is negative, and so never in front. Each layer keeps its
    // table from one batch to the next, as a batch may be a single line.
    class Shades {
    public:
        Shades(Attributes attributes, bool bg2) : pixels_(table_for(attributes, bg2).data()) {}

        template <bool>
        [[gnu::always_inline]] void plot(LayerPixel* line, int column, Span /*span*/,
                                         Words texel) const {
            const int32_t pixel = pixels_[texel];
            if (pixel > line[column]) line[column] = static_cast<LayerPixel>(pixel);
        }

    private:
        using Table = std::array<int32_t, 256>;

        static const Table& table_for(Attributes attributes, bool bg2) {
            static struct {
                Table pixels;
                Attributes attributes;
                bool built;
            } kept[2];
            auto& layer = kept[bg2];
            if (layer.built && layer.attributes == attributes) return layer.pixels;
            for (int texel = 0; texel < 256; ++texel) {
                const int colour = bg2 ? texel & EXTBG_COLOUR : texel;
                const bool high = bg2 && texel >= EXTBG_PRIORITY;
                layer.pixels[texel] =
                    colour == 0 ? -1 : colour | (high ? attributes.high : attributes.low);
            }
            layer.attributes = attributes;
            layer.built = true;
            return layer.pixels;
        }

        const int32_t* pixels_;
    };
};

// How one span crosses the field.
struct Walk {
    int32_t x, y, step_x, step_y;
    // Outside the field, tile 0's row, and its column at the span's first pixel and the way the
    // columns go from there.
    uint16_t tile_0_row, tile_0_column;
    int direction;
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
    return {
        .x = rounded(m.a * offset_x) + rounded(m.b * offset_y) + rounded(m.b * y) + m.a * column +
             centre_x * (1 << FRACTION_BITS),
        .y = rounded(m.c * offset_x) + rounded(m.d * offset_y) + rounded(m.d * y) + m.c * column +
             centre_y * (1 << FRACTION_BITS),
        .step_x = m.a * direction,
        .step_y = m.c * direction,
        .tile_0_row = static_cast<uint16_t>((y + offset_y + centre_y) & 7),
        .tile_0_column = static_cast<uint16_t>((column + scroll_x) & 7),
        .direction = direction,
    };
}

// A line covers at most 32768 pixels of the field's plane. So if it comes within the field's range
// at all, 16 bits are enough to tell inside from outside.
bool comes_within_range(int32_t start, int32_t step) {
    const int32_t end = start + step * (SCREEN_WIDTH - 1);
    return std::max(start, end) >= 0 && std::min(start, end) < FIELD_SIZE << FRACTION_BITS;
}

// The whole pixels of a coordinate that holds them from bit `shift` up, moved to begin at `bit`.
template <int shift, typename Words>
[[gnu::always_inline]] inline Words whole_pixels(Words coordinate, int bit) {
    const int by = shift - bit;
    return by >= 0 ? coordinate >> by : coordinate << -by;
}

// Which pixels are in the field. Where it repeats, one bit tells.
template <typename Form, ScreenOver over>
class FieldBounds {
    static constexpr int SHIFT = Form::template WHOLE_SHIFT<false>;
    static constexpr uint16_t OUTSIDE_BITS =
        over == OVER_REPEATED_TRANSPARENT ? FIELD_SIZE : -FIELD_SIZE & 0xFFFF;
    using Words = typename Form::Words;
    using Mask = typename Form::Mask;

public:
    explicit FieldBounds(const Walk& walk)
        : reached_(over == OVER_REPEATED_TRANSPARENT || (comes_within_range(walk.x, walk.step_x) &&
                                                         comes_within_range(walk.y, walk.step_y))) {
    }

    // Whether any pixel of the span can be in the field.
    bool reached() const { return reached_; }

    [[gnu::always_inline]] Mask inside(Words x, Words y) const {
        return reached_ ? ((x | y) & Form::repeat(OUTSIDE_BITS) << SHIFT) == Words{} : Mask{};
    }

private:
    bool reached_;
};

// The word address of the pixel at (x, y), both taken modulo the field's size: the map has 128
// entries a row, and a tile 8 pixels a row.
template <typename Form, bool wraps, typename Words>
[[gnu::always_inline]] inline Words pixel_addresses(const uint8_t* vram, Words x, Words y) {
    constexpr int SHIFT = Form::template WHOLE_SHIFT<wraps>;
    const Words map_entries = (whole_pixels<SHIFT>(y, 7 - 3) & Form::in_register(TILE_BITS << 4)) |
                              (whole_pixels<SHIFT>(x, -3) & TILE_BITS >> 3);
    const Words tiles = Form::template read_bytes<MAP_BYTE>(vram, map_entries);
    return tiles << 6 | (whole_pixels<SHIFT>(y, 3) & Form::in_register(7 << 3)) |
           (whole_pixels<SHIFT>(x, 0) & 7);
}

template <typename Form, ScreenOver over, bool bg2>
void draw_span(LayerPixel* line, Span span, const Walk& walk, typename Form::Shades shades) {
    using Words = typename Form::Words;
    const uint8_t* const vram = memory_map.vram;
    constexpr bool transparent = over == OVER_TRANSPARENT || over == OVER_REPEATED_TRANSPARENT;
    const FieldBounds<Form, over> bounds(walk);
    if (transparent && !bounds.reached()) return;
    typename Form::template Coordinate<over == OVER_WRAP> xs(walk.x, walk.step_x),
        ys(walk.y, walk.step_y);
    const Words tile_0_row = Form::repeat(walk.tile_0_row << 3);
    Words tile_0_columns =
        Form::repeat(walk.tile_0_column) + Form::COLUMNS * Form::repeat(walk.direction);

    for (int column = span.left; column < span.right; column += Form::WIDTH) {
        const Words x = xs.next(), y = ys.next();
        const auto inside = over == OVER_WRAP ? Form::everywhere() : bounds.inside(x, y);
        if (transparent && !Form::any_inside(inside)) continue;

        Words addresses = pixel_addresses<Form, over == OVER_WRAP>(vram, x, y);
        if (over == OVER_TILE_0) {
            addresses = Form::choose(inside, addresses, tile_0_row | (tile_0_columns & 7));
            tile_0_columns += Form::repeat(Form::WIDTH * walk.direction);
        }
        Words texels = Form::template read_bytes<PIXEL_BYTE>(vram, addresses);
        if (transparent) texels = Form::choose(inside, texels, Words{});
        shades.template plot<bg2>(line, column, span, texels);
    }
}

template <typename Form, bool bg2>
auto span_drawer() {
    switch (ppu.m7_repeat) {
    case OVER_WRAP: return draw_span<Form, OVER_WRAP, bg2>;
    case OVER_TILE_0: return draw_span<Form, OVER_TILE_0, bg2>;
    case OVER_TRANSPARENT:
        if (settings.mode7_wrap_2048) return draw_span<Form, OVER_REPEATED_TRANSPARENT, bg2>;
        [[fallthrough]];
    default: return draw_span<Form, OVER_TRANSPARENT, bg2>;
    }
}

template <typename Form>
void draw(int bg, LayerDepths depths, const LayerTarget& target) {
    const bool bg2 = bg == LAYER_BG2;
    const bool direct = !bg2 && (render_state.cgwsel & CGWSEL_DIRECT_COLOUR);
    const LayerPixel flags = maths_flag(bg) | (direct ? PIXEL_DIRECT : 0);
    const typename Form::Shades shades({static_cast<LayerPixel>(flags | at_depth(depths.low)),
                                        static_cast<LayerPixel>(flags | at_depth(depths.high))},
                                       bg2);
    const auto draw_span = bg2 ? span_drawer<Form, true>() : span_drawer<Form, false>();
    const Flips flips = {ppu.m7_flip_x, ppu.m7_flip_y};
    for (int line = render_state.first_line; line < render_state.end_line; ++line) {
        for (const Span span : target.spans) {
            draw_span(target.plane.line(line), span, walk_of(line, span, flips), shades);
        }
    }
}

}  // namespace

void mode7_draw(int bg, LayerDepths depths, const LayerTarget& target) {
    if (mode7_pixel_by_pixel) {
        draw<Pixels>(bg, depths, target);
    } else {
        draw<Groups>(bg, depths, target);
    }
}
