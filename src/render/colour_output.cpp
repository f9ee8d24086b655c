#include "render/colour_output.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <type_traits>

#include "core/settings.h"
#include "render/colour_maths.h"
#include "render/render_state.h"
#include "render/renderer.h"

namespace {

uint16_t* screen_line(int line) {
    return gfx_screen.data() + line * SCREEN_WIDTH;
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

// Whether a layer shows at a pixel, and not the backdrop.
[[gnu::always_inline]] inline bool is_drawn(LayerPixel pixel) {
    return pixel >> PIXEL_DEPTH_SHIFT > 0;
}

// The operations, for groups and for single pixels alike.
constexpr auto add = [](auto a, auto b) { return colour_add(a, b); };
constexpr auto add_half = [](auto a, auto b) { return colour_add_half(a, b); };
constexpr auto subtract = [](auto a, auto b) { return colour_subtract(a, b); };
constexpr auto subtract_half = [](auto a, auto b) { return colour_subtract_half(a, b); };

// Columns [x, end) of a line of the batch.
struct Run {
    const LayerPixel* main;
    const LayerPixel* sub;
    uint16_t* colours;
    int x, end;
};

#if BRINDLEFOX_VECTOR_PIXELS

// With vectors a group of pixels is looked up in the palette and combined at once.

// The mask of the pixels that have `flag`.
[[gnu::always_inline]] inline PixelGroup flagged(PixelGroup pixels, LayerPixel flag) {
    return (pixels & flag) == flag;
}

template <bool direct>
[[gnu::always_inline]] inline WordGroup colours_of(const LayerPixel* pixels) {
    const WordGroup colours =
        gather([&](int i) { return ppu_runtime.colour_table[pixels[i] & PIXEL_COLOUR]; });
    if (!direct) return colours;
    const auto group = load_group<PixelGroup>(pixels);
    return choose(flagged(group, PIXEL_DIRECT), gfx_direct_colour(as_words(group)), colours);
}

// What the pixels of the batch may show.
class BatchColours {
public:
    bool direct() const { return direct_; }
    uint16_t fixed() const { return fixed_; }

    uint16_t colour_of(LayerPixel pixel) const {
        const bool direct = direct_ && (pixel & PIXEL_DIRECT);
        return direct ? gfx_direct_colour(pixel & 0xFF) : ppu_runtime.colour_table[pixel & 0xFF];
    }

private:
    const bool direct_ = direct_colour_in_use();
    const uint16_t fixed_ = fixed_colour();
};

template <bool direct>
void look_up_line(const LayerPixel* pixels, uint16_t* colours) {
#pragma GCC unroll 32
    for (int x = 0; x < SCREEN_WIDTH; x += GROUP_WIDTH) {
        store_group(colours + x, colours_of<direct>(pixels + x));
    }
}

// The groups of a run that have pixels taking part become `combined(x, colours, wanted)`, where
// `wanted` is the mask of those pixels. The colours have been looked up already.
template <typename Combined>
[[gnu::always_inline]] inline void combine_groups(const Run& run, Combined combined) {
    const Span span = {run.x, run.end};
    const int first = run.x & -GROUP_WIDTH;
    const int last = (run.end - 1) & -GROUP_WIDTH;
    PixelGroup outside = outside_span(span, first);
    for (int x = first; x <= last; x += GROUP_WIDTH) {
        if (x == last) outside = outside_span(span, last);
        const auto main = load_group<PixelGroup>(run.main + x);
        const PixelGroup wanted = flagged(main & ~outside, PIXEL_MATHS);
        outside = PixelGroup{};
        if (!any_set(wanted)) continue;
        store_group(run.colours + x, combined(x, load_group<WordGroup>(run.colours + x), wanted));
    }
}

// Whether a colour combined with black stays as it is. Then the pixels that take no part can be
// combined with black, and need not be told apart.
template <auto operation>
constexpr bool black_changes_nothing = operation(uint32_t{COLOUR_WHITE}, 0U) == COLOUR_WHITE;

template <auto operation>
class WithFixedColour {
public:
    explicit WithFixedColour(const BatchColours& batch) : fixed_(batch.fixed()) {}

    void operator()(const Run& run) const {
        const WordGroup fixed = repeat_word(fixed_);
        combine_groups(run, [&](int, WordGroup colours, PixelGroup wanted) {
            if (black_changes_nothing<operation>)
                return operation(colours, fixed & as_words(wanted));
            return choose(wanted, operation(colours, fixed), colours);
        });
    }

private:
    const uint16_t fixed_;
};

// Where the sub screen is empty the hardware falls back to the fixed colour, and does not halve.
template <auto full, auto halved>
class WithSubScreen {
public:
    explicit WithSubScreen(const BatchColours& batch)
        : direct_(batch.direct()), fixed_(batch.fixed()) {}

    void operator()(const Run& run) const { direct_ ? combine<true>(run) : combine<false>(run); }

private:
    template <bool direct>
    void combine(const Run& run) const {
        static_assert(black_changes_nothing<full>);
        const WordGroup fixed = repeat_word(fixed_);
        combine_groups(run, [&](int x, WordGroup colours, PixelGroup wanted) {
            const PixelGroup drawn = load_group<PixelGroup>(run.sub + x) >= at_depth(1);
            const WordGroup other =
                choose(drawn, colours_of<direct>(run.sub + x), fixed) & as_words(wanted);
            return choose(drawn & wanted, halved(colours, other), full(colours, other));
        });
    }

    const bool direct_;
    const uint16_t fixed_;
};

// Each line is looked up whole, and then combined by `combine` in `spans`.
template <bool direct, typename Combine>
void output_lines(const ClipSpans& spans, const Combine& combine) {
    for (int line = render_state.first_line; line < render_state.end_line; ++line) {
        const Run whole = {gfx_main_plane.line(line), gfx_sub_plane.line(line), screen_line(line)};
        look_up_line<direct>(whole.main, whole.colours);
        for (const Span span : spans) {
            combine(Run{whole.main, whole.sub, whole.colours, span.left, span.right});
        }
    }
}

template <typename Combine>
void output_lines(ClipRegion region, const BatchColours& batch, const Combine& combine) {
    const ClipSpans spans = region == 0 ? ClipSpans{} : clip_spans(region);
    batch.direct() ? output_lines<true>(spans, combine) : output_lines<false>(spans, combine);
}

#else

// Without vectors a pixel at a time. Every colour a pixel of a plane can show in the batch is in
// one table: the palette, the direct colours, and both again combined with the fixed colour. A
// pixel finds its colour at the byte offset of its colour, PIXEL_DIRECT and PIXEL_MATHS bits
// shifted left by one: ARM's halfword loads take no scaled index, so the offset comes scaled from
// one masking.
//
// A combination with the fixed colour depends only on the pixel's colour, so each is worked out
// when a pixel first needs it in the batch, and is then there for every other pixel of that colour.
constexpr uint32_t COLOUR_OFFSET_BITS = static_cast<uint32_t>(PIXEL_COLOUR) << 1;
constexpr uint32_t DIRECT_OFFSET_BIT = static_cast<uint32_t>(PIXEL_DIRECT) << 1;
constexpr uint32_t MATHS_OFFSET_BIT = static_cast<uint32_t>(PIXEL_MATHS) << 1;
constexpr int COMBINED_COUNT = 2 * COLOUR_COUNT;

// No combination gives it. A full add or subtract leaves green's sixth bit clear. Halving clears
// red's top bit after a subtraction, and after an addition gives full green with its sixth bit set
// only from an odd sum of 63, which two greens of 31 at most never make.
constexpr uint16_t NOT_COMBINED = 0xFFFF;

std::array<uint16_t, 2 * COLOUR_COUNT + COMBINED_COUNT> screen_colours = [] {
    std::array<uint16_t, 2 * COLOUR_COUNT + COMBINED_COUNT> colours{};
    for (unsigned value = 0; value < COLOUR_COUNT; ++value) {
        colours[COLOUR_COUNT + value] = gfx_direct_colour(value);
    }
    std::fill_n(colours.end() - COMBINED_COUNT, COMBINED_COUNT, NOT_COMBINED);
    return colours;
}();

// The combinations worked out in this batch, to be forgotten before the next one. The batch's
// runs share them, as they share the operation and the fixed colour.
std::array<uint16_t, COMBINED_COUNT> combined_offsets;
int combined_count = 0;

[[gnu::always_inline]] inline uint32_t offset_of(LayerPixel pixel, uint32_t mask) {
    return static_cast<uint32_t>(pixel) << 1 & mask;
}

[[gnu::always_inline]] inline uint16_t& colour_at(uint32_t offset) {
    return *reinterpret_cast<uint16_t*>(reinterpret_cast<unsigned char*>(screen_colours.data()) +
                                        offset);
}

class BatchColours {
public:
    uint32_t mask() const { return mask_; }
    uint16_t fixed() const { return fixed_; }

    [[gnu::always_inline]] uint16_t colour_of(LayerPixel pixel) const {
        return colour_at(offset_of(pixel, mask_));
    }

private:
    const uint32_t mask_ =
        direct_colour_in_use() ? COLOUR_OFFSET_BITS | DIRECT_OFFSET_BIT : COLOUR_OFFSET_BITS;
    const uint16_t fixed_ = fixed_colour();
};

// Long runs two pixels a word, sixteen pixels at a time so that most of them are reached at a
// constant distance. ARM loads and stores words only at multiples of four: the two lines begin at
// the same distance from such a multiple in practice, but nothing promises it.
void look_up(const Run& run, const BatchColours& batch) {
    constexpr int BLOCK = 16;
    const auto colour_of = [&](LayerPixel pixel) { return batch.colour_of(pixel); };
    const LayerPixel* main = run.main + run.x;
    uint16_t* colours = run.colours + run.x;
    int count = run.end - run.x;
    if (count > BLOCK && (run.x & 1) != 0) {
        *colours++ = colour_of(*main++);
        --count;
    }
    const auto address = [](const void* at) { return reinterpret_cast<uintptr_t>(at); };
    if (count >= BLOCK && ((address(main) | address(colours)) & 3) == 0) {
        const uint32_t mask = batch.mask();
        for (; count >= BLOCK; count -= BLOCK, main += BLOCK, colours += BLOCK) {
            const auto* const pixels =
                static_cast<const unsigned char*>(__builtin_assume_aligned(main, 4));
            auto* const words = static_cast<unsigned char*>(__builtin_assume_aligned(colours, 4));
#pragma GCC unroll 8
            for (int i = 0; i < BLOCK; i += 2) {
                uint32_t pair;
                std::memcpy(&pair, pixels + 2 * i, sizeof pair);
                pair = colour_at(pair << 1 & mask) | colour_at(pair >> 15 & mask) << 16;
                std::memcpy(words + 2 * i, &pair, sizeof pair);
            }
        }
    }
    for (int i = 0; i < count; ++i) colours[i] = colour_of(main[i]);
}

template <auto operation>
[[gnu::noinline]] uint16_t combine_with_fixed_colour(uint32_t offset, uint32_t fixed) {
    uint16_t& combined = colour_at(offset);
    combined = operation(uint32_t{colour_at(offset ^ MATHS_OFFSET_BIT)}, fixed);
    combined_offsets[combined_count++] = offset;
    return combined;
}

// A pixel that takes part finds its combination with the fixed colour in the table like any other.
template <auto operation>
class WithFixedColour {
public:
    explicit WithFixedColour(const BatchColours& batch)
        : mask_(batch.mask() | MATHS_OFFSET_BIT), fixed_(batch.fixed()) {}

    // At the offset of a pixel that takes part.
    [[gnu::always_inline]] uint16_t colour_at_offset(uint32_t offset) const {
        const uint16_t colour = colour_at(offset);
        if (colour != NOT_COMBINED) [[likely]]
            return colour;
        return combine_with_fixed_colour<operation>(offset, fixed_);
    }

    void operator()(const Run& run) const {
        const LayerPixel* main = run.main + run.x;
        uint16_t* colours = run.colours + run.x;
        for (int count = run.end - run.x; count > 0; --count) {
            *colours++ = colour_at_offset(offset_of(*main++, mask_));
        }
    }

private:
    const uint32_t mask_;
    const uint32_t fixed_;
};

// Where the sub screen is empty the hardware falls back to the fixed colour, and does not halve.
// Only the sub-screen pixels behind pixels that take part are looked up.
template <auto full, auto halved>
class WithSubScreen {
public:
    explicit WithSubScreen(const BatchColours& batch) : mask_(batch.mask()), fixed_(batch) {}

    void operator()(const Run& run) const {
        const LayerPixel* main = run.main + run.x;
        const LayerPixel* sub = run.sub + run.x;
        uint16_t* colours = run.colours + run.x;
        uint16_t* const end = run.colours + run.end;
        if constexpr (std::is_same_v<decltype(halved), decltype(add_half)>) {
            if ((run.x & 1) != 0 && colours != end) *colours++ = colour_of(*main++, *sub++);
            const auto address = [](const void* at) { return reinterpret_cast<uintptr_t>(at); };
            if (((address(main) | address(sub) | address(colours)) & 3) == 0) {
                for (; end - colours >= 2; colours += 2, main += 2, sub += 2) {
                    combine_two(static_cast<const LayerPixel*>(__builtin_assume_aligned(main, 4)),
                                static_cast<const LayerPixel*>(__builtin_assume_aligned(sub, 4)),
                                static_cast<uint16_t*>(__builtin_assume_aligned(colours, 4)));
                }
            }
        }
        while (colours != end) *colours++ = colour_of(*main++, *sub++);
    }

private:
    [[gnu::always_inline]] uint16_t colour_of(LayerPixel pixel, LayerPixel behind) const {
        const uint32_t offset = offset_of(pixel, mask_);
        uint32_t colour = colour_at(offset);
        if (!(pixel & PIXEL_MATHS)) {
        } else if (is_drawn(behind)) [[likely]] {
            colour = halved(colour, uint32_t{colour_at(offset_of(behind, mask_))});
        } else {
            colour = fixed_.colour_at_offset(offset | MATHS_OFFSET_BIT);
        }
        // A value the compiler cannot see into. Otherwise it narrows the colour on every path,
        // as only its low half is stored, and clears the top of each combined colour first.
        asm("" : "+r"(colour));
        return static_cast<uint16_t>(colour);
    }

    // An average carries nothing from one component into the next, so two neighbours that both
    // take part over a drawn sub screen are averaged in one 32-bit word. The low bit of every
    // component, the second pixel's blue among them, is dropped before the halving shift so that
    // none falls into the component below.
    [[gnu::always_inline]] void combine_two(const LayerPixel* main, const LayerPixel* sub,
                                            uint16_t* colours) const {
        constexpr uint32_t BOTH_MATHS = static_cast<uint32_t>(PIXEL_MATHS) * 0x0001'0001U;
        constexpr int32_t DRAWN_IN_HIGH_HALF = int32_t{at_depth(1)} << 16;
        uint32_t pixels, behind;
        std::memcpy(&pixels, main, sizeof pixels);
        std::memcpy(&behind, sub, sizeof behind);
        const bool both_drawn = static_cast<int32_t>(behind) >= DRAWN_IN_HIGH_HALF &&
                                static_cast<int32_t>(behind << 16) >= DRAWN_IN_HIGH_HALF;
        if ((pixels & BOTH_MATHS) != BOTH_MATHS || !both_drawn) [[unlikely]] {
            colours[0] = colour_of(main[0], sub[0]);
            colours[1] = colour_of(main[1], sub[1]);
            return;
        }
        const auto pair_at = [&](uint32_t two) {
            return colour_at(two << 1 & mask_) | uint32_t{colour_at(two >> 15 & mask_)} << 16;
        };
        constexpr uint32_t STAYS_IN_COMPONENT =
            uint32_t{COLOUR_WHITE & ~rgb565(1, 0, 1)} * 0x0001'0001U;
        const uint32_t a = pair_at(pixels), b = pair_at(behind);
        const uint32_t averaged = (a & b) + (((a ^ b) & STAYS_IN_COMPONENT) >> 1);
        std::memcpy(colours, &averaged, sizeof averaged);
    }

    const uint32_t mask_;
    const WithFixedColour<full> fixed_;
};

// Each pixel's colour is fetched once: looked up, or combined by `combine` in `region`.
template <typename Combine>
void output_lines(ClipRegion region, const BatchColours& batch, const Combine& combine) {
    const ClipSpans spans = region == 0 ? ClipSpans{} : clip_spans(region);
    for (int line = render_state.first_line; line < render_state.end_line; ++line) {
        Run run = {gfx_main_plane.line(line), gfx_sub_plane.line(line), screen_line(line), 0, 0};
        for (const Span span : spans) {
            run.end = span.left;
            if (run.x < run.end) look_up(run, batch);
            run.x = span.left;
            run.end = span.right;
            combine(run);
            run.x = span.right;
        }
        run.end = SCREEN_WIDTH;
        if (run.x < run.end) look_up(run, batch);
    }
}

#endif

// The fixed colour chosen for itself is halved with every pixel.
template <auto full, auto halved>
void output_combined(ClipRegion region, MathsOperand operand, const BatchColours& batch) {
    using enum MathsOperand;
    switch (operand) {
    case FIXED_COLOUR: return output_lines(region, batch, WithFixedColour<halved>(batch));
    case EMPTY_SUB_SCREEN: return output_lines(region, batch, WithFixedColour<full>(batch));
    case SUB_SCREEN: return output_lines(region, batch, WithSubScreen<full, halved>(batch));
    }
}

// Where the colour window takes the main screen away there is `colour(sub-screen pixel)`. No
// layer is drawn there on one line, and lines of different window positions have their layers
// drawn right across the window, so every pixel is replaced. With the windows switched off the
// layers stay, over black or the operand where the main screen shows none.
template <typename Colour>
void replace_main_screen(ClipRegion region, Colour colour) {
    if (region == 0) return;
    const bool layers_stay = settings.windows_disabled;
    for (const Span span : clip_spans(region)) {
        for (int line = render_state.first_line; line < render_state.end_line; ++line) {
            const LayerPixel* const main = gfx_main_plane.line(line);
            const LayerPixel* const sub = gfx_sub_plane.line(line);
            uint16_t* const colours = screen_line(line);
            if (!layers_stay) {
                for (int x = span.left; x < span.right; ++x) colours[x] = colour(sub[x]);
                continue;
            }
            for (int x = span.left; x < span.right; ++x) {
                if (!is_drawn(main[x])) colours[x] = colour(sub[x]);
            }
        }
    }
}

}  // namespace

#if !BRINDLEFOX_VECTOR_PIXELS
void output_begin_batch() {
    std::ranges::copy(ppu_runtime.colour_table, screen_colours.begin());
    for (const uint16_t offset : std::span(combined_offsets).first(combined_count)) {
        colour_at(offset) = NOT_COMBINED;
    }
    combined_count = 0;
}
#endif

void output_black_lines() {
    std::fill(screen_line(render_state.first_line), screen_line(render_state.end_line), 0);
}

void output_main_screen(ClipRegion maths_region, MathsOperand operand) {
    using enum MathsOperand;
    const BatchColours batch;
    // Games often leave maths on with nothing to add or take away.
    const bool halves = operand == FIXED_COLOUR && (render_state.cgadsub & CGADSUB_HALF);
    if (maths_region == 0 || (operand != SUB_SCREEN && !halves && batch.fixed() == 0)) {
        return output_lines(0, batch, [](const Run&) {});
    }
    switch (render_state.cgadsub & (CGADSUB_SUBTRACT | CGADSUB_HALF)) {
    case 0: return output_combined<add, add>(maths_region, operand, batch);
    case CGADSUB_HALF: return output_combined<add, add_half>(maths_region, operand, batch);
    case CGADSUB_SUBTRACT: return output_combined<subtract, subtract>(maths_region, operand, batch);
    default: return output_combined<subtract, subtract_half>(maths_region, operand, batch);
    }
}

void output_black(ClipRegion region) {
    replace_main_screen(region, [](LayerPixel) { return 0; });
}

void output_operand(ClipRegion region, MathsOperand operand) {
    const BatchColours batch;
    const uint16_t fixed = batch.fixed();
    if (operand != MathsOperand::SUB_SCREEN) {
        return replace_main_screen(region, [=](LayerPixel) { return fixed; });
    }
    replace_main_screen(
        region, [&](LayerPixel sub) { return is_drawn(sub) ? batch.colour_of(sub) : fixed; });
}
