#include "chips/superfx/plot.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "core/memory_map.h"
#include "support/bytes.h"
#include "support/diagnostics.h"

// Where each pixel is on a screen of one colour mode and height. The two offsets add up to that of
// its word in the first pair of planes.
struct FxScreenTables {
    std::array<uint16_t, 256> row_offset;     // by y
    std::array<uint16_t, 256> column_offset;  // by x
    std::array<uint16_t, 256> pixel_mask;     // by x
};

namespace {

constexpr uint8_t OPCODE_LOOP = 0x3C;
constexpr uint8_t OPCODE_PLOT = 0x4C;

constexpr uint32_t SCBR_UNIT = 1024;
constexpr uint32_t SCREEN_WIDTH = 256;
constexpr uint32_t OBJ_HEIGHT = 3;  // the height that comes with the sprite layout
constexpr uint32_t OBJ_SCREEN_SIZE = 0x8000;
constexpr std::array<uint32_t, 4> fx_screen_heights = {128, 160, 192, 256};
constexpr std::array<uint32_t, 4> fx_char_bytes = {16, 32, 32, 64};

// A character is made of pairs of planes. A pair has two bytes for each of its eight rows, the even
// plane's first, with the leftmost pixel in the top bit of each.
constexpr unsigned PAIR_SIZE = 16;

constexpr unsigned plane_offset(unsigned plane) {
    return plane / 2 * PAIR_SIZE + plane % 2;
}

// For each colour, its plane bytes of a row all in that colour: plane i in byte i.
constexpr auto solid_planes = [] {
    std::array<uint64_t, 256> rows{};
    for (unsigned colour = 0; colour < rows.size(); ++colour) {
        for (unsigned plane = 0; plane < 8; ++plane) {
            if (colour >> plane & 1) rows[colour] |= uint64_t{0xFF} << 8 * plane;
        }
    }
    return rows;
}();

// Characters run down each column in turn. In the sprite layout they form four sheets of 16 by 16
// instead, each numbered row by row.
constexpr FxScreenTables fx_build_screen_tables(uint32_t colour_mode, uint32_t height) {
    const bool sheets = height == OBJ_HEIGHT;
    FxScreenTables tables{};
    for (uint32_t pixel = 0; pixel < SCREEN_WIDTH; ++pixel) {
        const uint32_t i = pixel / 8;
        const uint32_t column = sheets ? i / 16 * 256 + i % 16 : i * fx_screen_heights[height] / 8;
        const uint32_t row = sheets ? i / 16 * 512 + i % 16 * 16 : i;
        tables.column_offset[pixel] = column * fx_char_bytes[colour_mode];
        tables.row_offset[pixel] = row * fx_char_bytes[colour_mode] + pixel % 8 * 2;
        tables.pixel_mask[pixel] = 0x8080 >> pixel % 8;
    }
    return tables;
}

// By colour mode, then height.
constexpr auto screen_tables = [] {
    std::array<std::array<FxScreenTables, 4>, 4> all{};
    for (uint32_t mode = 0; mode < all.size(); ++mode) {
        for (uint32_t height = 0; height < all[mode].size(); ++height) {
            all[mode][height] = fx_build_screen_tables(mode, height);
        }
    }
    return all;
}();

// The sprite layout can take more room than the base was checked for, but no more than 64 KB, and
// the battery RAM goes on for that long behind the GSU's bank.
void update_layout(SuperFxState& fx) {
    const uint32_t height = (fx.por & POR_OBJ) ? OBJ_HEIGHT : fx.screen.scmr_height;
    fx.screen.screen_height = fx_screen_heights[height];
    fx.screen.tables = &screen_tables[fx.screen.colour_mode][height];
}

uint8_t* pixel_row(const FxScreen& screen, size_t x, size_t y) {
    return screen.screen_base + screen.tables->row_offset[y] + screen.tables->column_offset[x];
}

template <unsigned planes>
bool is_transparent(size_t colour, uint8_t por) {
    // With the high nibble frozen, a 256-colour program draws in one palette of 16.
    const bool whole_byte = planes == 8 && !(por & POR_FREEZE_HIGH);
    return (whole_byte ? colour : colour & COLR_LOW) == 0 && !(por & POR_OPAQUE);
}

bool in_ram(uint8_t bank) {
    return static_cast<uint8_t>(bank - FX_BANK_RAM) < FX_RAM_BANK_COUNT;
}

// LOOP behind PLOT, jumping back to itself with a PLOT in its delay slot, is how a program fills a
// run of pixels. Each turn leaves everything as it was but for the pixel, R1 and the count in R12,
// so the turns that the burst has room for are taken here at once, up to the one that falls
// through. A program in the GSU's RAM could overwrite itself with its pixels, so it is left to run
// turn by turn. Returns the number of turns taken.
uint32_t take_plot_loop(auto& turn) {
    SuperFxState& fx = turn.fx;
    const uint16_t loop = turn.r15() - 1;  // where the pipe was filled from
    if (turn.pipe != OPCODE_LOOP || fx.r[R_LOOP_START] != loop || in_ram(fx.pbr) ||
        turn.fetch() != OPCODE_PLOT) {
        return 0;
    }
    const uint32_t turns_to_end = static_cast<uint16_t>(fx.r[R_LOOP_COUNT] - 1);
    const uint32_t turns = std::min(turns_to_end, (turn.countdown - 1) / 2);
    if (turns == 0) return 0;
    turn.countdown -= 2 * turns;
    fx.sign_zero_source = fx.r[R_LOOP_COUNT] -= turns;
    return turns;
}

// A pair's two bytes of a character row sit side by side at an even address: the RAM begins on a
// bank, and every character, screen base and row within a character starts at an even offset. So
// the host changes them both at once, which even a processor that cannot load a word from any
// address can do.
void draw_in_pair(uint8_t* row, uint32_t pattern, uint32_t covered) {
    auto* bytes = static_cast<uint8_t*>(__builtin_assume_aligned(row, 2));
    uint16_t pair;
    std::memcpy(&pair, bytes, sizeof pair);
    pair = static_cast<uint16_t>((pair & ~covered) | (pattern & covered));
    std::memcpy(bytes, &pair, sizeof pair);
}

// The plane bytes of a character row for `planes` planes, plane i in byte i.
template <unsigned planes>
using PlaneBytes = std::conditional_t<planes == 8, uint64_t, uint32_t>;

template <unsigned planes>
[[gnu::noinline]] void work_out_plot_colours(SuperFxState& fx) {
    FxPlotColours& colours = fx.plot_colours;
    // Dither gives the pixels where x + y is odd the high nibble, like one colour of a chessboard.
    const uint8_t colour = fx.colr;
    const bool dither = planes < 8 && (fx.por & POR_DITHER);
    const uint8_t other_colour = dither ? colour >> 4 : colour;
    const auto each_plane = [](uint8_t pixels) {
        return pixels * static_cast<PlaneBytes<planes>>(0x0101010101010101);
    };
    for (unsigned parity = 0; parity < 2; ++parity) {
        uint8_t own_pixels = parity == 0 ? 0xAA : 0x55;  // the leftmost pixel is the top bit
        uint8_t other_pixels = ~own_pixels;
        if (is_transparent<planes>(colour, fx.por)) own_pixels = 0;
        if (is_transparent<planes>(other_colour, fx.por)) other_pixels = 0;
        colours.drawn[parity] = own_pixels | other_pixels;
        const PlaneBytes<planes> pattern =
            (static_cast<PlaneBytes<planes>>(solid_planes[colour]) & each_plane(own_pixels)) |
            (static_cast<PlaneBytes<planes>>(solid_planes[other_colour]) &
             each_plane(other_pixels));
        std::array<uint8_t, 8> bytes{};
        for (unsigned plane = 0; plane < planes; ++plane) {
            bytes[plane] = static_cast<uint8_t>(pattern >> 8 * plane);
        }
        std::memcpy(colours.pairs[parity].data(), bytes.data(), bytes.size());
    }
    colours.valid = true;
}

// Kept out of line, where it does not take the host registers that the drawing needs.
template <unsigned planes>
const FxPlotColours& plot_colours(SuperFxState& fx) {
    if (!fx.plot_colours.valid) work_out_plot_colours<planes>(fx);
    return fx.plot_colours;
}

// Draws `count` pixels from x to the right, wrapping from 255 to 0, as that many PLOTs would.
template <unsigned planes>
void draw_run(SuperFxState& fx, uint32_t x, uint32_t count) {
    const size_t y = low_byte(fx.r[R_PLOT_Y]);
    if (y >= fx.screen.screen_height) return;
    // Past the width of the screen a run only draws the same pixels again in the same colours.
    count = std::min(count, SCREEN_WIDTH);

    const FxPlotColours& colours = plot_colours<planes>(fx);
    const uint8_t drawn = colours.drawn[y % 2];
    if (drawn == 0) return;
    const std::array<uint16_t, 4>& pairs = colours.pairs[y % 2];

    const FxScreenTables& tables = *fx.screen.tables;
    uint8_t* const line = fx.screen.screen_base + tables.row_offset[y];
    while (count != 0) {
        const uint32_t first = x % 8, length = std::min(count, 8 - first);
        const uint8_t covered = (0xFF >> first) & ~(0xFF >> (first + length)) & drawn;
        const uint32_t in_both = covered * 0x0101U;
        uint8_t* row = line + tables.column_offset[x];
        for (unsigned pair = 0; pair < planes / 2; ++pair) {
            draw_in_pair(row + pair * PAIR_SIZE, pairs[pair], in_both);
        }
        x = (x + length) % SCREEN_WIDTH;
        count -= length;
    }
}

template <unsigned planes>
struct Plot {
    void operator()(auto& turn) const {
        SuperFxState& fx = turn.fx;
        turn.finish();
        const uint32_t x = low_byte(fx.r[R_PLOT_X]);
        const uint32_t count = 1 + take_plot_loop(turn);
        fx.r[R_PLOT_X] += count;
        draw_run<planes>(fx, x, count);
    }
};

template <unsigned planes>
struct ReadPixel {
    void operator()(auto& turn) const {
        const SuperFxState& fx = turn.fx;
        const size_t x = low_byte(fx.r[R_PLOT_X]);
        const size_t y = low_byte(fx.r[R_PLOT_Y]);
        if (y >= fx.screen.screen_height) return turn.finish();

        const uint8_t* row = pixel_row(fx.screen, x, y);
        const uint16_t mask = fx.screen.tables->pixel_mask[x];
        uint16_t colour = 0;
        for (unsigned plane = 0; plane < planes; ++plane) {
            if (row[plane_offset(plane)] & mask) colour |= 1 << plane;
        }
        turn.finish_with(colour);
    }
};

struct PlotSprite {
    void operator()(auto&) const {
        diagnostic_print(diagnostic_streams.output, "ERROR fx_plot_obj called\n");
    }
};

struct ReadSpritePixel {
    void operator()(auto&) const {
        diagnostic_print(diagnostic_streams.output, "ERROR fx_rpix_obj called\n");
    }
};

constexpr Plot<2> fx_plot_4col;
constexpr ReadPixel<2> fx_rpix_4col;
constexpr Plot<4> fx_plot_16col;
constexpr ReadPixel<4> fx_rpix_16col;
constexpr Plot<8> fx_plot_256col;
constexpr ReadPixel<8> fx_rpix_256col;
constexpr PlotSprite fx_plot_obj;
constexpr ReadSpritePixel fx_rpix_obj;

// By colour mode. No mode selects the last: the screen tables take care of the sprite layout.
struct PixelRoutines {
    FxStep plain_plot, plot, rpix, special_plot, special_rpix;
};

template <typename Plot, typename ReadPixel>
constexpr PixelRoutines pixel_routines(Plot, ReadPixel) {
    return {fx_step<Plot, false>, fx_step<Plot, true>, fx_step<ReadPixel, true>,
            fx_step<Plot, true, true>, fx_step<ReadPixel, true, true>};
}

constexpr PixelRoutines fx_pixel_table[] = {
    pixel_routines(fx_plot_4col, fx_rpix_4col),   pixel_routines(fx_plot_16col, fx_rpix_16col),
    pixel_routines(fx_plot_16col, fx_rpix_16col), pixel_routines(fx_plot_256col, fx_rpix_256col),
    pixel_routines(fx_plot_obj, fx_rpix_obj),
};

void install_pixel_routines(SuperFxState& fx) {
    const PixelRoutines& routines = fx_pixel_table[fx.screen.colour_mode];
    fx.handler_table[FX_PLAIN_TABLE + OPCODE_PLOT] = routines.plain_plot;
    constexpr uint16_t alt_bits[] = {0, SFR_ALT1, SFR_ALT2, SFR_ALT3};
    for (const unsigned alt : alt_bits) {
        const bool rpix = (alt & SFR_ALT1) != 0;
        fx.handler_table[FX_PREFIX_TABLES + alt + OPCODE_PLOT] =
            rpix ? routines.rpix : routines.plot;
        fx.handler_table[FX_SPECIAL_PREFIX_TABLES + alt + OPCODE_PLOT] =
            rpix ? routines.special_rpix : routines.special_plot;
    }
}

uint32_t screen_size(const FxScreen& screen) {
    if (screen.scmr_height == OBJ_HEIGHT) return OBJ_SCREEN_SIZE;
    const uint32_t characters = fx_screen_heights[screen.scmr_height] / 8 * (SCREEN_WIDTH / 8);
    return characters * fx_char_bytes[screen.colour_mode];
}

}  // namespace

void fx_select_screen(SuperFxState& fx, uint8_t scmr, uint8_t scbr) {
    FxScreen& screen = fx.screen;
    screen.colour_mode = scmr & SCMR_COLOUR_MODE;
    screen.scmr_height = ((scmr & SCMR_HEIGHT_HIGH) ? 2 : 0) + ((scmr & SCMR_HEIGHT_LOW) ? 1 : 0);

    // A screen that would run past the end of the RAM is moved down until it fits.
    const uint32_t highest_base = fx.ram_banks * BANK_SIZE - screen_size(screen);
    screen.screen_base = fx.ram + std::min(scbr * SCBR_UNIT, highest_base);

    install_pixel_routines(fx);
    update_layout(fx);
    fx.plot_colours.valid = false;
}

void fx_set_options(SuperFxState& fx, uint8_t options) {
    fx.por = options;
    fx.plot_colours.valid = false;
    update_layout(fx);
}
