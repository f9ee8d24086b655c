// Mode 7 scenes whose every pixel can be worked out by hand.
#include <array>
#include <ostream>
#include <tuple>

#include "render/layers.h"
#include "render/picture_unit_test.h"

namespace {

// Every scene is drawn eight pixels at a time and one pixel at a time, as the two kinds of
// processor draw it.
class BothForms : public PictureUnitTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        PictureUnitTest::SetUp();
        mode7_pixel_by_pixel = GetParam();
    }

    void TearDown() override {
        mode7_pixel_by_pixel = !BRINDLEFOX_VECTOR_PIXELS;
        PictureUnitTest::TearDown();
    }
};

// A field pixel, as far as the field below tells it apart: its column modulo 8, its row modulo 16.
struct FieldPoint {
    int x, y;

    bool operator==(const FieldPoint&) const = default;
};

std::ostream& operator<<(std::ostream& out, FieldPoint point) {
    return out << "(" << point.x << ", " << point.y << ")";
}

constexpr FieldPoint BACKDROP = {-1, -1};

// The map alternates tiles 0 and 1 from one row of tiles to the next, so the field repeats every
// 8 columns and 16 rows. Each pixel's value is 0x80 | row << 3 | column, and palette entry n holds
// colour n, so the picture tells which field pixel each screen pixel shows.
class Mode7 : public BothForms {
protected:
    void SetUp() override {
        BothForms::SetUp();
        for (int word = 0; word < 0x4000; ++word) {
            const int map_entry = word >> 7 & 1;
            const int tile = word >> 6, row = word >> 3 & 7, column = word & 7;
            const int pixel = tile < 2 ? 0x80 | (8 * tile + row) << 3 | column : 0;
            write_vram(word, pixel << 8 | map_entry);
        }
        for (int index = 0; index < 256; ++index) write_colour(index, index);
        write(BGMODE, 7);
        write(TM, 0x01);
        write(INIDISP, 0x0F);
    }

    static void set_matrix(int a, int b, int c, int d) {
        write_twice(M7A, a);
        write_twice(M7B, b);
        write_twice(M7C, c);
        write_twice(M7D, d);
    }

    static FieldPoint shown(int x, int y) {
        const uint16_t colour = pixel(x, y);
        if (colour == 0) return BACKDROP;
        const int index = colour >> 11 | (colour >> 6 & 31) << 5;
        return {index & 7, index >> 3 & 15};
    }
};

// Line L is the beam's line L + 1, and v-flip puts 255 minus that in its place. The offsets
// HOFS - CX and VOFS - CY keep ten bits and the sign. The products with them and with the line are
// each rounded down to a multiple of 64, in 8.8 fixed point; the walk along the line then adds A
// and C unrounded.
TEST_P(Mode7, TheLinesStartWhereTheOffsetsAndTheBeamPutThem) {
    constexpr int IDENTITY = 0x100;
    const struct {
        std::array<int, 4> matrix;
        int cx, cy, hofs, vofs, m7sel;
        int x, y;
        FieldPoint field;
    } cases[] = {
        // VOFS - CY = -1536 keeps -512: row -512 + 1 + 1536 = 1025, which wraps to 1.
        {{IDENTITY, 0, 0, IDENTITY}, 0, 0x600, 0, 0, 0x00, 0, 0, {0, 1}},
        // HOFS - CX = -1536 keeps -512: column -512 + 1536 = 1024, which wraps to 0.
        {{IDENTITY, 0, 0, IDENTITY}, 0x600, 0, 0, 0, 0x00, 0, 0, {0, 1}},
        // Without wrapping too: 1280 keeps 256, and row 256 + 1 + 512 = 769 is in the field.
        {{IDENTITY, 0, 0, IDENTITY}, 0, 0x200, 0, 0x700, 0x80, 0, 0, {0, 1}},
        // 13-bit registers: VOFS 0x1100 is -3840, and -3840 - 512 = -4352 keeps -256.
        {{IDENTITY, 0, 0, IDENTITY}, 0, 0x200, 0, 0x1100, 0x80, 5, 0, {5, 1}},
        // V-flip: line 0 takes row 255 - 1, line 10 row 255 - 11.
        {{IDENTITY, 0, 0, IDENTITY}, 0, 0, 0, 0, 0x02, 0, 0, {0, 14}},
        {{IDENTITY, 0, 0, IDENTITY}, 0, 0, 0, 0, 0x02, 3, 10, {3, 4}},
        // A x 255 = 255 rounds to 192, and the walk adds 1 a pixel: column 1 from pixel 64 on.
        {{1, 0, 0, IDENTITY}, 0, 0, 0xFF, 0, 0x00, 63, 0, {0, 1}},
        {{1, 0, 0, IDENTITY}, 0, 0, 0xFF, 0, 0x00, 64, 0, {1, 1}},
        // C x 255 likewise, for the row: 192 + 64 reaches row 1 more than the line's.
        {{IDENTITY, 0, 1, IDENTITY}, 0, 0, 0xFF, 0, 0x00, 63, 0, {6, 1}},
        {{IDENTITY, 0, 1, IDENTITY}, 0, 0, 0xFF, 0, 0x00, 64, 0, {7, 2}},
        // D x 255 rounds to 192 and D x (L + 1) to a multiple of 64: row 1 from line 63 on.
        {{IDENTITY, 0, 0, 1}, 0, 0, 0, 0xFF, 0x00, 0, 62, {0, 0}},
        {{IDENTITY, 0, 0, 1}, 0, 0, 0, 0xFF, 0x00, 0, 63, {0, 1}},
        // B likewise, for the column.
        {{IDENTITY, 1, 0, IDENTITY}, 0, 0, 0, 0xFF, 0x00, 0, 62, {0, 14}},
        {{IDENTITY, 1, 0, IDENTITY}, 0, 0, 0, 0xFF, 0x00, 0, 63, {1, 15}},
    };
    for (const auto& c : cases) {
        std::apply(set_matrix, c.matrix);
        write_twice(M7X, c.cx);
        write_twice(M7Y, c.cy);
        write_twice(BG1HOFS, c.hofs);
        write_twice(BG1VOFS, c.vofs);
        write(M7SEL, c.m7sel);
        draw_frame();
        EXPECT_EQ(shown(c.x, c.y), c.field)
            << "centre " << c.cx << ", " << c.cy << ", offsets " << c.hofs << ", " << c.vofs
            << ", pixel " << c.x << " of line " << c.y;
    }
}

// A line whose field coordinates all lie beyond the field shows nothing of it, even where their
// low 16 bits would: with A = 0x7FFF and HOFS = 512 the line starts at column 65534 and steps
// almost 128 columns a pixel, so pixel 1 is at column 65661, which is 125 in 16 bits.
TEST_P(Mode7, ALineBeyondTheFieldShowsNoneOfIt) {
    set_matrix(0x7FFF, 0, 0, 0x100);
    write_twice(BG1HOFS, 512);
    const struct {
        int m7sel;
        FieldPoint field;
    } cases[] = {
        {0x00, {5, 1}},    // wrapped, column 125 of the field's first row
        {0x80, BACKDROP},  // transparent outside
        {0xC0, {1, 1}},    // tile 0, at column (1 + 512) % 8 and row 1
    };
    for (const auto& c : cases) {
        write(M7SEL, c.m7sel);
        draw_frame();
        EXPECT_EQ(shown(1, 0), c.field) << "M7SEL " << c.m7sel;
    }
}

// With EXTBG the field's texels make two layers at once. This field is one texel value all over.
class Extbg : public BothForms {
protected:
    static constexpr uint16_t RED = 0xF800, GREEN = 0x07C0, BLUE = 0x001F, WHITE = 0xFFDF;

    void SetUp() override {
        BothForms::SetUp();
        write_colour(0x85, 0x001F);  // red
        write_colour(0x05, 0x7C00);  // blue
        write_colour(0x80, 0x7FFF);  // white
        write_colour(129, 0x03E0);   // green, the sprite's
        write(OBSEL, 0x02);          // the sprite's tiles are clear of the field's
        for (int row = 0; row < 8; ++row) write_vram(0x4000 + row, 0x00FF);
        for (int word = 256; word < 272; ++word) write_oam(word, 0x5555);  // all at x = -256
        write(BGMODE, 7);
        write(SETINI, 0x40);
        write_twice(M7A, 0x100);
        write_twice(M7D, 0x100);
        write(COLDATA, 0x40 | 31);  // green
        write(INIDISP, 0x0F);
    }

    static void fill_field(int texel) {
        for (int word = 0; word < 64; ++word) write_vram(word, texel << 8);
    }

    // Sprite 0, 8 x 8 over the top left corner.
    static void place_sprite(int priority) {
        write_oam(1, priority << 12);
        write_oam(256, 0x5554);
    }
};

// BG1 shows all eight bits of a texel as its colour, at its one depth and in direct colour if
// chosen. BG2 shows the low seven bits, never in direct colour, and bit 7 puts it in front of the
// sprites of priority 0 and 1, or behind them all. Each has its own switch for colour maths.
TEST_P(Extbg, MakesTwoLayersOfTheField) {
    constexpr uint16_t DIRECT_0X85 = 20 << 11 | 16;
    const struct {
        int texel, tm, ts, cgwsel, cgadsub, sprite_priority;
        uint16_t colour;
    } cases[] = {
        // Colours and depths: palette entry 0x85 is red, 0x05 blue, and the sprite is green.
        {0x85, 0x01, 0x00, 0x00, 0x00, -1, RED},
        {0x85, 0x02, 0x00, 0x00, 0x00, -1, BLUE},
        {0x85, 0x03, 0x00, 0x00, 0x00, -1, BLUE},
        {0x85, 0x13, 0x00, 0x00, 0x00, 1, BLUE},
        {0x85, 0x11, 0x00, 0x00, 0x00, 1, GREEN},
        {0x05, 0x13, 0x00, 0x00, 0x00, 0, BLUE},
        {0x05, 0x12, 0x00, 0x00, 0x00, 0, GREEN},
        // Direct colour.
        {0x85, 0x01, 0x00, 0x01, 0x00, -1, DIRECT_0X85},
        {0x85, 0x02, 0x00, 0x01, 0x00, -1, BLUE},
        // Adding the fixed green, to BG1 or to BG2; and BG2 on the sub screen added to BG1.
        {0x85, 0x03, 0x00, 0x00, 0x01, -1, BLUE},
        {0x85, 0x03, 0x00, 0x00, 0x02, -1, BLUE | GREEN},
        {0x85, 0x01, 0x02, 0x02, 0x01, -1, RED | BLUE},
        // 0x80 is a colour of BG1's, but has none of BG2's seven bits: there it is transparent, so
        // it hides no sprite and takes no part in colour maths.
        {0x80, 0x01, 0x00, 0x00, 0x00, -1, WHITE},
        {0x80, 0x03, 0x00, 0x00, 0x00, -1, WHITE},
        {0x80, 0x12, 0x00, 0x00, 0x00, 1, GREEN},
        {0x80, 0x02, 0x00, 0x00, 0x02, -1, 0},
        // On the sub screen the fixed colour stands in for it, and the sum is not halved.
        {0x80, 0x01, 0x02, 0x02, 0x41, -1, WHITE},
    };
    for (const auto& c : cases) {
        fill_field(c.texel);
        write(TM, c.tm);
        write(TS, c.ts);
        write(CGWSEL, c.cgwsel);
        write(CGADSUB, c.cgadsub);
        if (c.sprite_priority >= 0) place_sprite(c.sprite_priority);
        draw_frame();
        EXPECT_EQ(pixel(0, 0), c.colour)
            << "texel " << c.texel << ", TM " << c.tm << ", TS " << c.ts << ", CGWSEL " << c.cgwsel
            << ", CGADSUB " << c.cgadsub;
        write_oam(256, 0x5555);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, Mode7, testing::Bool());
INSTANTIATE_TEST_SUITE_P(Forms, Extbg, testing::Bool());

}  // namespace
