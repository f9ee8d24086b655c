/*
 * Works out one line of a Super NES picture pixel by pixel, straight from the registers and
 * memories in a Scene. paint_line builds a LinePainter, whose constructor settles what holds for
 * the whole line: the registers as pseudo-hires alters them, the sprites that cross the line, and
 * where the windows leave each layer visible. Then pixel asks front_dot for the foremost dot of
 * the main screen and, if need be, of the sub screen, and blends the two. Nothing changes after
 * the constructor, so pixels may be asked for in any order.
 */
#include "render/painter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "core/io_registers.h"

namespace {

// These numbers double as bit positions in TM, TS and CGADSUB and as places in the window
// settings, so they can't be renumbered.
constexpr int SPRITES = 4, COLOUR_WINDOW = 5;

using Colour = std::array<int, 3>;  // red, green, blue; 0 to 31

// A larger depth is nearer the viewer, on one scale for backgrounds and sprites. A transparent
// pixel is no Dot at all.
struct Dot {
    Colour colour;
    int depth;
    bool takes_maths;
};

// The unbroken stretch of a line in which a layer is visible.
struct Stretch {
    int left, right;
};

int bits(int value, int first, int count = 1) {
    return value >> first & ((1 << count) - 1);
}

// Takes 2 to the power count off when the top bit is set: 0x1100 in 13 bits is 4352 - 8192 =
// -3840.
int signed_bits(int value, int count) {
    return bits(value, 0, count) - (bits(value, count - 1) << count);
}

class LinePainter {
public:
    LinePainter(const Scene& scene, int line) : s(scene), y(line) {
        // The backgrounds on exactly one of the two screens. With TM 0x13 and TS 0x02 that is BG1:
        // it moves to the sub screen, while BG2 and the sprites stay on the main one.
        const int on_one_screen = (tm ^ ts) & 0x0F;
        pseudo_hires = s.transparency && bits(s[SETINI], 3) && on_one_screen && !(cgadsub & 0x3F);
        if (pseudo_hires) {
            // Add and halve, for every layer but the backdrop: the average stands for the two
            // half-width pixels.
            cgadsub = 0x5F;
            ts = on_one_screen;
            tm &= ~on_one_screen;
            cgwsel |= 2;
        }
        for (int rank = 0; rank < 128; ++rank) {
            const int n = (s.first_sprite + rank) % 128;
            if (y >= sprite_top(n) && y < sprite_top(n) + sprite_size(n).second) {
                sprites.push_back(n);
            }
        }
        for (int sub = 0; sub < 2; ++sub) {
            for (int layer = 0; layer <= SPRITES; ++layer) find_stretches(sub, layer);
        }
    }

    uint16_t pixel(int x) const {
        if (bits(s[INIDISP], 7)) return 0;
        const std::optional<Dot> main = front_dot(false, x);
        const Dot dot = main.value_or(Dot{palette(0), 0, bits(cgadsub, 5) != 0});
        if (!s.transparency) return pack(dot.colour);

        const bool black = !colour_window_keeps(false, x);
        // Without a window there is no inside, so rule 1 allows no maths. colour_window_keeps
        // can't tell this, as it keeps everything then.
        const bool inside_no_window = bits(cgwsel, 4, 2) == 1 && !has_window(COLOUR_WINDOW);
        if (!(cgadsub & 0x3F) || inside_no_window || !colour_window_keeps(true, x)) {
            return black ? 0 : pack(dot.colour);
        }

        const std::optional<Dot> sub = bits(cgwsel, 1) ? front_dot(true, x) : std::nullopt;
        const Colour operand = sub ? sub->colour : dimmed(s.fixed_colour);
        if (black) return s.black_hides_sub_screen ? 0 : pack(operand);
        if (!dot.takes_maths) return pack(dot.colour);
        // If the scene asks for it, a black backdrop also stays black, but only under plain
        // addition: below 0x40 neither the subtract bit nor the halve bit is set.
        if (s.black_hides_sub_screen && !main && dot.colour == Colour{} && cgadsub < 0x40 &&
            bits(cgwsel, 6, 2) != 0 && has_window(COLOUR_WINDOW)) {
            return 0;
        }
        // The fixed colour isn't halved when it merely stands in for an empty sub screen.
        const bool may_halve = sub || !bits(cgwsel, 1);
        return combine(dot.colour, operand, bits(cgadsub, 7), bits(cgadsub, 6) && may_halve);
    }

private:
    // Colours.

    static uint16_t pack(Colour c) { return c[0] << 11 | c[1] << 6 | c[2]; }

    // Sums stop at 31 and differences at 0. A halved sum keeps green's lost half in bit 5, the
    // lowest of the six green bits: 3 + 4 gives 3 and that bit, or 7 of 63.
    static uint16_t combine(Colour a, Colour b, bool subtract, bool halve) {
        Colour result;
        for (int i = 0; i < 3; ++i) {
            const int exact = subtract ? std::max(a[i] - b[i], 0) : a[i] + b[i];
            result[i] = halve ? exact / 2 : std::min(exact, 31);
        }
        const bool half_a_green = halve && !subtract && (a[1] + b[1]) % 2;
        return pack(result) | half_a_green << 5;
    }

    Colour dimmed(Colour colour) const {
        // c x brightness / 15, to the nearest: it is never a half.
        for (int& c : colour) c = (2 * c * bits(s[INIDISP], 0, 4) + 15) / 30;
        return colour;
    }

    Colour palette(int index) const {
        const int bgr = s.cgram[index];
        return dimmed({bits(bgr, 0, 5), bits(bgr, 5, 5), bits(bgr, 10, 5)});
    }

    // In direct colour the value's own bits are the colour: 0x85 has red 5, green 0 and blue 2,
    // which gives 20, 0 and 16.
    Colour colour_256(int value) const {
        if (!bits(cgwsel, 0)) return palette(value);
        return {bits(value, 0, 3) * 4, bits(value, 3, 3) * 4, bits(value, 6, 2) * 8};
    }

    // Windows.

    int window_bits(int layer) const { return bits(s[W12SEL + layer / 2], layer % 2 * 4, 4); }
    // Bits 1 and 3 switch the two windows on; bits 0 and 2 turn them inside out.
    bool has_window(int layer) const { return window_bits(layer) & 0b1010; }

    bool in_windows(int layer, int x) const {
        const int select = window_bits(layer);
        const bool one = (x >= s[WH0] && x <= s[WH1]) != bits(select, 0);
        const bool two = (x >= s[WH2] && x <= s[WH3]) != bits(select, 2);
        if (!bits(select, 1)) return bits(select, 3) && two;
        if (!bits(select, 3)) return one;
        const bool by_logic[] = {one || two, one && two, one != two, one == two};
        return by_logic[bits(s[WBGLOG] | s[WOBJLOG] << 8, 2 * layer, 2)];
    }

    bool colour_window_keeps(bool sub, int x) const {
        const int rule = bits(cgwsel, sub ? 4 : 6, 2);
        if (rule == 3) return false;
        if (rule == 0 || !has_window(COLOUR_WINDOW)) return true;
        return in_windows(COLOUR_WINDOW, x) == (rule == 1);
    }

    bool visible(bool sub, int layer, int x) const {
        const bool masked = bits(s[TM + sub] & s[TMW + sub], layer) && in_windows(layer, x);
        return !masked && colour_window_keeps(sub, x);
    }

    void find_stretches(bool sub, int layer) {
        // Hidden pixels get no stretch, and the step to the next one skips the pixel that ended
        // the last. With 100 to 109 hidden, the stretches are {0, 100} and {110, 256}.
        for (int left = 0, right = 0; left < 256; left = ++right) {
            while (right < 256 && visible(sub, layer, right)) ++right;
            for (int x = left; x < right; ++x) stretches[sub][layer][x] = Stretch{left, right};
        }
    }

    // Tiles and backgrounds.

    int word_at(int address) const {
        return s.vram[address & 0xFFFF] | s.vram[(address + 1) & 0xFFFF] << 8;
    }

    int tile_pixel(int address, int planes, int column, int row) const {
        int value = 0;
        // Planes come in pairs of 16 bytes, two bytes a row, with the leftmost pixel in bit 7.
        // Plane 3 of row 2 is at 16 + 4 + 1 = 21.
        for (int plane = 0; plane < planes; ++plane) {
            const int byte = s.vram[(address + plane / 2 * 16 + 2 * row + plane % 2) & 0xFFFF];
            value |= bits(byte, 7 - column) << plane;
        }
        return value;
    }

    // Column and row count tiles. The map is one or two screens of 32 x 32 each way, stored one
    // after another: column 33 of row 32 is in screen 3 if both ways are doubled, and wraps into
    // screen 0 if neither is.
    int map_address(int bg, int column, int row) const {
        const int setting = s[BG1SC + bg];
        const int across = 1 + bits(setting, 0), down = 1 + bits(setting, 1);
        const int screen = bits(row, 5) % down * across + bits(column, 5) % across;
        return bits(setting, 2, 5) * 0x800 + screen * 0x800 + (row & 31) * 64 + (column & 31) * 2;
    }

    int tile_size(int bg) const { return bits(s[BGMODE], 4 + bg) ? 16 : 8; }
    int hofs(int bg) const { return s[BG1HOFS + 2 * bg]; }
    int vofs(int bg) const { return s[BG1VOFS + 2 * bg] + 1; }

    // The horizontal and vertical scroll of the piece of the line that begins at x.
    std::pair<int, int> piece_scroll(int bg, int x) const {
        int h = hofs(bg), v = vofs(bg);
        if (x == 0) return {h, v};
        // The piece at the left edge has no entry, so with BG3 unscrolled the piece at 8 takes the
        // first: (8 - 1) / 8 = 0.
        const int column = (hofs(2) + x - 1) / 8 % (tile_size(bg) * 8);
        const int address = map_address(2, column < 32 ? column : 32 + column % 32, vofs(2) / 8);
        const int first = word_at(address), second = word_at(address + 64);
        // Mode 2 has an entry for each direction, one map row apart; mode 4 has a single one,
        // whose bit 15 picks the vertical. The flags may stay in the scroll, since background_dot
        // keeps only ten bits of the position.
        if (mode == 2) {
            h = bits(first, 13 + bg) ? first : h - s.opt_line_offset;
            if (bits(second, 13 + bg)) v = second + 1;
        } else if (bits(first, 13 + bg)) {
            (bits(first, 15) ? v : h) = first + bits(first, 15);
        }
        return {h, v};
    }

    std::pair<int, int> offset_per_tile_scroll(int bg, int x, Stretch stretch) const {
        // A piece ends where the scrolled layer's tile does, so each scroll decides where the next
        // piece begins, and the walk must start at the stretch's left edge. From 0 with a scroll
        // of 3, the first piece is 5 pixels wide.
        for (int start = stretch.left;;) {
            const auto scroll = piece_scroll(bg, start);
            const int most = start == stretch.left ? 8 - start % 8 : 8;
            start += std::min(most, 8 - ((start + scroll.first) & 7));
            if (x < start) return scroll;
        }
    }

    std::optional<Dot> background_dot(int bg, int x, Stretch stretch) const {
        // Zero planes mark a background that the mode lacks. Mode 7 is outside the table and must
        // go to mode7_dot.
        constexpr int PLANES[7][4] = {{2, 2, 2, 2}, {4, 4, 2}, {4, 4}, {8, 4}, {8, 2}, {4, 2}, {4}};
        const int planes = PLANES[mode][bg];
        if (planes == 0) return {};

        const int block = bits(s[MOSAIC], bg) ? bits(s[MOSAIC], 4, 4) + 1 : 1;
        int h = hofs(bg), v = vofs(bg);
        if (block == 1 && (mode == 4 || (mode == 2 && !s.mode2_plain_bg))) {
            std::tie(h, v) = offset_per_tile_scroll(bg, x, stretch);
        }
        // A mosaic block shows its left pixel, or its first visible one: in blocks of 4 with a
        // stretch from 6, pixel 7 shows 6, not 4.
        const int map_x = (std::max(x - x % block, stretch.left) + h) & 1023;
        const int map_y = (y - y % block + v) & 1023;

        const int size = tile_size(bg);
        const int word = word_at(map_address(bg, map_x / size, map_y / size));
        const int column = bits(word, 14) ? size - 1 - map_x % size : map_x % size;
        const int row = bits(word, 15) ? size - 1 - map_y % size : map_y % size;
        const int tile = (word + column / 8 + row / 8 * 16) & 1023;
        const int base = bits(s[BG12NBA + bg / 2], bg % 2 * 4, 3) * 0x2000;
        const int value = tile_pixel(base + tile * 8 * planes, planes, column % 8, row % 8);
        if (value == 0) return {};

        const int index = (mode == 0 ? 32 * bg : 0) + (bits(word, 10, 3) << planes) + value;
        // Sprites lie at 4, 8, 12 and 16, so BG1's 10 and 14 sit either side of priority 2, and
        // BG3's 17 is in front of everything.
        const int early_depths[4][2] = {
            {10, 14}, {9, 13}, {3, bits(s[BGMODE], 3) ? 17 : 6}, {2, 5}};
        const int later_depths[2][2] = {{5, 13}, {2, 9}};
        return Dot{planes == 8 ? colour_256(value) : palette(index),
                   (mode < 2 ? early_depths[bg] : later_depths[bg])[bits(word, 13)],
                   bits(cgadsub, bg) != 0};
    }

    std::optional<Dot> mode7_dot(int bg, int x, Stretch stretch) const {
        const int over = bits(s[M7SEL], 6, 2);
        const int centre_x = signed_bits(s[M7X], 13), centre_y = signed_bits(s[M7Y], 13);
        const int h = signed_bits(hofs(0), 13), v = signed_bits(s[BG1VOFS], 13);
        // Ten bits and the sign of the difference's fourteen.
        const auto clip = [](int difference) {
            const int low = bits(difference, 0, 10);
            return bits(difference, 13) ? low - 1024 : low;
        };
        // Rounds down for negative numbers too: -1 becomes -64, where integer division would give
        // 0.
        const auto floor_64 = [](int n) { return static_cast<int>(std::floor(n / 64.0)) * 64; };
        const int u = clip(h - centre_x), t = clip(v - centre_y);
        // Mirrors within the visible stretch, not the whole line.
        const int column = bits(s[M7SEL], 0) ? stretch.right - 1 - (x - stretch.left) : x;
        const int beam_line = y + 1;
        const int row = bits(s[M7SEL], 1) ? 255 - beam_line : beam_line;
        const int dy = row + t;
        const auto matrix = [&](int address) { return signed_bits(s[address], 16); };
        const auto field = [&](int first, int second, int centre) {
            const int at_line_start =
                floor_64(first * u) + floor_64(second * t) + floor_64(second * row) + 256 * centre;
            return (at_line_start + first * column) >> 8;
        };
        int field_x = field(matrix(M7A), matrix(M7B), centre_x);
        int field_y = field(matrix(M7C), matrix(M7D), centre_y);
        if (over == 0 || (over == 2 && s.mode7_wrap_2048)) {
            field_x &= over == 0 ? 1023 : 2047;
            field_y &= over == 0 ? 1023 : 2047;
        }

        int value = 0;
        if (field_x >= 0 && field_x < 1024 && field_y >= 0 && field_y < 1024) {
            const int tile = s.vram[field_y / 8 * 256 + field_x / 8 * 2];
            value = s.vram[tile * 128 + field_y % 8 * 16 + field_x % 8 * 2 + 1];
        } else if (over == 3) {
            // Outside the field tile 0 repeats, placed by the scroll alone without the matrix.
            value = s.vram[((dy + centre_y) & 7) * 16 + ((column + h) & 7) * 2 + 1];
        }
        if (bg == 0) {
            if (value == 0) return {};
            return Dot{colour_256(value), 5, bits(cgadsub, 0) != 0};
        }
        // BG2's colour is the low seven bits, and the top one its priority.
        if (value % 128 == 0) return {};
        const bool in_front = value >= 128;
        return Dot{palette(value % 128), in_front ? 9 : 2, bits(cgadsub, 1) != 0};
    }

    // Sprites.

    int sprite_extra(int n, int bit) const { return bits(s.oam[512 + n / 4], n % 4 * 2 + bit); }
    // Values from the height up lie above the picture: 240 is -16, so a tall sprite reaches in
    // from the top.
    int sprite_top(int n) const {
        return s.oam[4 * n + 1] - (s.oam[4 * n + 1] < s.height() ? 0 : 256);
    }

    // Width and height.
    std::pair<int, int> sprite_size(int n) const {
        constexpr std::pair<int, int> SIZES[2][8] = {
            {{8, 8}, {8, 8}, {8, 8}, {16, 16}, {16, 16}, {32, 32}, {16, 32}, {16, 32}},
            {{16, 16}, {32, 32}, {64, 64}, {32, 32}, {64, 64}, {64, 64}, {32, 64}, {32, 32}}};
        return SIZES[sprite_extra(n, 1)][bits(s[OBSEL], 5, 3)];
    }

    std::optional<Dot> sprite_dot(int x) const {
        // The first sprite with an opaque pixel wins whatever its priority, so one of low priority
        // can hide a higher one and then be hidden itself by a background.
        for (const int n : sprites) {
            const auto [width, height] = sprite_size(n);
            const int word = s.oam[4 * n + 2] | s.oam[4 * n + 3] << 8;
            int column = x - (s.oam[4 * n] - 256 * sprite_extra(n, 0)), row = y - sprite_top(n);
            if (column < 0 || column >= width) continue;
            if (bits(word, 14)) column = width - 1 - column;
            if (bits(word, 15)) row = height - 1 - row;
            const int tile = bits(word, 0, 9) + column / 8 + row / 8 * 16;
            const int address = bits(s[OBSEL], 0, 2) * 0x4000 + tile * 32 +
                                bits(tile, 8) * bits(s[OBSEL], 3, 2) * 0x2000;
            const int value = tile_pixel(address, 4, column % 8, row % 8);
            if (value == 0) continue;
            const int number = bits(word, 9, 3);
            return Dot{palette(128 + 16 * number + value), 4 + 4 * bits(word, 12, 2),
                       bits(cgadsub, SPRITES) && (number >= 4 || pseudo_hires)};
        }
        return {};
    }

    // Screens.

    std::optional<Dot> layer_dot(bool sub, int layer, int x) const {
        int shown = sub ? ts : tm;
        // Without transparency, the sub screen's layers join the main screen when maths is on, and
        // a layer that is only there keeps the sub screen's windows.
        if (!s.transparency && (cgadsub & 0x3F)) shown |= ts;
        // Mode 7 has BG1, and with EXTBG BG2 from the same texels.
        if (mode == 7 && layer != SPRITES && layer > extbg) return {};
        const bool sub_windows = s.transparency ? sub : !bits(tm, layer);
        const std::optional<Stretch> stretch = stretches[sub_windows][layer][x];
        if (!bits(shown, layer) || !stretch) return {};
        if (layer == SPRITES) return sprite_dot(x);
        return mode == 7 ? mode7_dot(layer, x, *stretch) : background_dot(layer, x, *stretch);
    }

    std::optional<Dot> front_dot(bool sub, int x) const {
        std::optional<Dot> front;
        for (int layer = 0; layer <= SPRITES; ++layer) {
            const std::optional<Dot> dot = layer_dot(sub, layer, x);
            if (dot && (!front || dot->depth > front->depth)) front = dot;
        }
        return front;
    }

    // Declared first because the members below are initialised from it. It is a reference, so the
    // scene must outlive the painter.
    const Scene& s;
    const int y;
    const int mode = bits(s[BGMODE], 0, 3), extbg = bits(s[SETINI], 6);
    int tm = s[TM], ts = s[TS], cgwsel = s[CGWSEL], cgadsub = s[CGADSUB];
    bool pseudo_hires;
    std::vector<int> sprites;  // those on this line, the foremost first
    std::optional<Stretch> stretches[2][SPRITES + 1][256];
};

}  // namespace

std::array<uint16_t, 256> paint_line(const Scene& scene, int line) {
    const LinePainter painter(scene, line);
    std::array<uint16_t, 256> pixels;
    for (int x = 0; x < 256; ++x) pixels[x] = painter.pixel(x);
    return pixels;
}
