#include "render/colour_output.h"

#include <algorithm>

#include "render/colour_maths.h"
#include "render/render_state.h"
#include "render/renderer.h"

namespace {

uint16_t* screen_line(int line) {
    return gfx_screen.data() + line * SCREEN_WIDTH;
}

// The mask of the pixels that have `flag`.
[[gnu::always_inline]] inline PixelGroup flagged(PixelGroup pixels, LayerPixel flag) {
    return (pixels & flag) == flag;
}

uint16_t fixed_colour() {
    const auto dimmed = [](uint8_t part) { return ppu_brightness_scale(part, ppu.brightness); };
    return rgb565(dimmed(ppu.fixed_red), dimmed(ppu.fixed_green), dimmed(ppu.fixed_blue));
}

// Whether any pixel may have PIXEL_DIRECT, which takes a background of 256 colours.
bool direct_colour_in_use() {
    constexpr int FIRST_256_COLOUR_MODE = 3;
    return (render_state.cgwsel & CGWSEL_DIRECT_COLOUR) && ppu.bg_mode >= FIRST_256_COLOUR_MODE;
}

[[gnu::always_inline]] inline WordGroup colours_of(const LayerPixel* pixels, bool direct_colour) {
    const WordGroup colours =
        gather([&](int i) { return ppu_runtime.colour_table[pixels[i] & PIXEL_COLOUR]; });
    if (!direct_colour) return colours;
    const auto group = load_group<PixelGroup>(pixels);
    return choose(flagged(group, PIXEL_DIRECT), gfx_direct_colour(as_words(group)), colours);
}

template <bool direct_colour>
void look_up_lines() {
    for (int line = render_state.first_line; line < render_state.end_line; ++line) {
        const LayerPixel* const pixels = gfx_main_plane.line(line);
        uint16_t* const colours = screen_line(line);
#pragma GCC unroll 32
        for (int x = 0; x < SCREEN_WIDTH; x += GROUP_WIDTH) {
            store_group(colours + x, colours_of(pixels + x, direct_colour));
        }
    }
}

// One group of the picture, and what lies behind it.
struct Place {
    uint16_t* colours;
    PixelGroup main;
    const LayerPixel* sub;
    PixelGroup outside;  // the pixels that are not in the region
};

template <typename Function>
void for_each_place(ClipRegion region, Function visit) {
    if (region == 0) return;
    for (const Span span : clip_spans(region)) {
        const int first = span.left & -GROUP_WIDTH;
        const int last = (span.right - 1) & -GROUP_WIDTH;
        for (int line = render_state.first_line; line < render_state.end_line; ++line) {
            uint16_t* const colours = screen_line(line);
            const LayerPixel* const main = gfx_main_plane.line(line);
            const LayerPixel* const sub = gfx_sub_plane.line(line);
            PixelGroup outside = outside_span(span, first);
            for (int x = first; x <= last; x += GROUP_WIDTH) {
                if (x == last) outside = outside_span(span, last);
                visit(Place{colours + x, load_group<PixelGroup>(main + x), sub + x, outside});
                outside = PixelGroup{};
            }
        }
    }
}

// The second operand of one group.
struct Operands {
    WordGroup colours;
    PixelGroup may_halve;
};

template <MathsOperand operand>
class OperandSource {
public:
    // Where the sub screen is empty the hardware falls back to the fixed colour, and does not
    // halve. The fixed colour chosen for itself is halved with every pixel.
    Operands at(const Place& place) const {
        if (operand == MathsOperand::FIXED_COLOUR) return {fixed_colour_, repeat_pixel(-1)};
        if (operand == MathsOperand::EMPTY_SUB_SCREEN) return {fixed_colour_, PixelGroup{}};
        const PixelGroup drawn = shows_a_layer(load_group<PixelGroup>(place.sub));
        return {choose(drawn, colours_of(place.sub, direct_colour_), fixed_colour_), drawn};
    }

private:
    const WordGroup fixed_colour_ = repeat_word(fixed_colour());
    const bool direct_colour_ = direct_colour_in_use();
};

template <MathsOperand operand, auto full, auto halved = full>
void combine(ClipRegion region) {
    const OperandSource<operand> source;
    for_each_place(region, [&](const Place& place) {
        const PixelGroup wanted = flagged(place.main & ~place.outside, PIXEL_MATHS);
        if (!any_set(wanted)) return;
#if BRINDLEFOX_VECTOR_PIXELS
        const auto colours = load_group<WordGroup>(place.colours);
        const Operands second = source.at(place);
        // The pixels that take no part are combined with black, which leaves them as they are.
        const WordGroup others = second.colours & as_words(wanted);
        store_group(place.colours, choose(second.may_halve & wanted, halved(colours, others),
                                          full(colours, others)));
#else
        const Operands second = source.at(place);
        // A pixel at a time: only those that take part, and only the operation that each needs.
        for (int i = 0; i < GROUP_WIDTH; ++i) {
            if (wanted[i] == 0) continue;
            const uint32_t colour = place.colours[i], other = second.colours[i];
            place.colours[i] = second.may_halve[i] ? halved(colour, other) : full(colour, other);
        }
#endif
    });
}

// The operations, for groups and for single pixels alike.
constexpr auto add = [](auto a, auto b) { return colour_add(a, b); };
constexpr auto add_half = [](auto a, auto b) { return colour_add_half(a, b); };
constexpr auto subtract = [](auto a, auto b) { return colour_subtract(a, b); };
constexpr auto subtract_half = [](auto a, auto b) { return colour_subtract_half(a, b); };

template <MathsOperand operand>
void combine_as_chosen(ClipRegion region) {
    switch (render_state.cgadsub & (CGADSUB_SUBTRACT | CGADSUB_HALF)) {
    case 0: return combine<operand, add>(region);
    case CGADSUB_HALF: return combine<operand, add, add_half>(region);
    case CGADSUB_SUBTRACT: return combine<operand, subtract>(region);
    default: return combine<operand, subtract, subtract_half>(region);
    }
}

void replace_backdrop(const Place& place, WordGroup colours) {
    const PixelGroup kept = place.outside | shows_a_layer(place.main);
    store_group(place.colours, choose(kept, load_group<WordGroup>(place.colours), colours));
}

template <MathsOperand operand>
void show_operand(ClipRegion region) {
    const OperandSource<operand> source;
    for_each_place(region,
                   [&](const Place& place) { replace_backdrop(place, source.at(place).colours); });
}

}  // namespace

void output_black_lines() {
    std::fill(screen_line(render_state.first_line), screen_line(render_state.end_line), 0);
}

void output_main_screen() {
    direct_colour_in_use() ? look_up_lines<true>() : look_up_lines<false>();
}

void output_colour_maths(ClipRegion region, MathsOperand operand) {
    using enum MathsOperand;
    // Games often leave maths on with nothing to add or take away.
    const bool halves = operand == FIXED_COLOUR && (render_state.cgadsub & CGADSUB_HALF);
    if (operand != SUB_SCREEN && !halves && fixed_colour() == 0) return;
    switch (operand) {
    case FIXED_COLOUR: return combine_as_chosen<FIXED_COLOUR>(region);
    case EMPTY_SUB_SCREEN: return combine_as_chosen<EMPTY_SUB_SCREEN>(region);
    case SUB_SCREEN: return combine_as_chosen<SUB_SCREEN>(region);
    }
}

void output_black(ClipRegion region) {
    for_each_place(region, [](const Place& place) { replace_backdrop(place, WordGroup{}); });
}

void output_operand(ClipRegion region, MathsOperand operand) {
    using enum MathsOperand;
    operand == SUB_SCREEN ? show_operand<SUB_SCREEN>(region) : show_operand<FIXED_COLOUR>(region);
}
