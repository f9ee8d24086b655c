// Small pictures that can be checked by hand, so that the renderer and the painter cannot both be
// wrong in the same way about the basics.
#include <algorithm>
#include <string>

#include "core/settings.h"
#include "render/colour_maths.h"
#include "render/picture_unit_test.h"
#include "render/tile_cache.h"

namespace {

constexpr int BGR_RED = 0x001F, BGR_BLUE = 0x7C00;
constexpr uint16_t RED = 0xF800, BLUE = 0x001F;

// Mode 1, with BG1 solid red on a blue backdrop.
class Picture : public PictureUnitTest {
protected:
    void SetUp() override {
        PictureUnitTest::SetUp();
        for (int word = 0; word < 0x8000; ++word) write_vram(word, word < 8 ? 0x00FF : 0);
        write_colour(0, BGR_BLUE);
        write_colour(1, BGR_RED);
        write(BGMODE, 1);
        write(BG1SC, 0x40);
        write(TM, 0x01);
        write(INIDISP, 0x0F);
    }

    // The columns of the top line that have a colour, as in "0-9 21-255".
    static std::string columns_of(uint16_t colour) {
        draw_frame();
        std::string text;
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            if (pixel(x, 0) != colour) continue;
            if (x == 0 || pixel(x - 1, 0) != colour) text.append(" ").append(std::to_string(x));
            if (x == 255 || pixel(x + 1, 0) != colour) text.append("-").append(std::to_string(x));
        }
        return text.empty() ? text : text.substr(1);
    }

    static void place_windows(std::array<int, 4> edges) {
        for (int i = 0; i < 4; ++i) write(WH0 + i, edges[i]);
    }
};

TEST_F(Picture, WindowsHideALayerByEachLogic) {
    const struct {
        std::array<int, 4> edges;
        int select, logic;
        const char* visible;
    } cases[] = {
        {{10, 20}, 0x02, 0, "0-9 21-255"},
        {{10, 20}, 0x03, 0, "10-20"},
        {{200, 100}, 0x02, 0, "0-255"},
        {{200, 100}, 0x03, 0, ""},
        {{10, 20, 15, 30}, 0x0A, 0, "0-9 31-255"},
        {{10, 20, 15, 30}, 0x0A, 1, "0-14 21-255"},
        {{10, 20, 15, 30}, 0x0A, 2, "0-9 15-20 31-255"},
        {{10, 20, 15, 30}, 0x0A, 3, "10-14 21-30"},
    };
    write(TMW, 0x01);
    for (const auto& c : cases) {
        place_windows(c.edges);
        write(W12SEL, c.select);
        write(WBGLOG, c.logic);
        EXPECT_EQ(columns_of(RED), c.visible);
    }
}

TEST_F(Picture, EverySpanOfALayerMeetsEverySpanOfTheColourWindow) {
    place_windows({10, 49, 5, 54});
    write(W12SEL, 0x02);   // window 1 hides BG1
    write(WOBJSEL, 0x80);  // window 2 is the colour window
    write(TMW, 0x01);
    write(CGWSEL, 0x40);  // black outside it
    EXPECT_EQ(columns_of(RED), "5-9 50-54");
    EXPECT_EQ(columns_of(BLUE), "10-49");
    EXPECT_EQ(columns_of(0), "0-4 55-255");

    settings.windows_disabled = true;
    EXPECT_EQ(columns_of(RED), "0-255");
    ppu.disabled_layers = 0x01;
    EXPECT_EQ(columns_of(BLUE), "0-255");
}

// While moving a window moves only the colour window, the lines wait to be drawn in one batch.
// When it moves the window of a layer on a screen, or a layer in mosaic that a window would cut
// afresh, the lines before each move are drawn first. Line y's colour window is [y, 200], with
// black outside it.
TEST_F(Picture, LinesWaitToBeDrawnWhileOnlyTheColourWindowMoves) {
    const struct {
        const char* what;
        int w12sel, tmw, mosaic;
        bool waits;
        uint16_t inside;
    } cases[] = {
        {"no layer windowed", 0x00, 0x01, 0x00, true, RED},
        {"BG1 windowed on no screen", 0x02, 0x00, 0x00, true, RED},
        {"BG1 in the window that stays", 0x08, 0x01, 0x00, true, RED},
        {"BG1 in the window that moves", 0x02, 0x01, 0x00, false, BLUE},
        {"BG1 in mosaic", 0x00, 0x01, 0x11, false, RED},
    };
    place_windows({0, 200, 220, 230});
    write(WOBJSEL, 0x20);
    write(CGWSEL, 0x40);
    for (const auto& c : cases) {
        write(W12SEL, c.w12sel);
        write(TMW, c.tmw);
        write(MOSAIC, c.mosaic);
        uint32_t drawn_early = 0;
        draw_frame([&](int line) {
            write(WH0, line);
            drawn_early = std::max(drawn_early, ppu_runtime.pending_start);
        });
        EXPECT_EQ(drawn_early == 0, c.waits) << c.what;
        for (const int y : {1, 37, 100, 199}) {
            EXPECT_EQ(pixel(y - 1, y), 0) << c.what << ", line " << y;
            EXPECT_EQ(pixel(y, y), c.inside) << c.what << ", line " << y;
            EXPECT_EQ(pixel(200, y), c.inside) << c.what << ", line " << y;
            EXPECT_EQ(pixel(201, y), 0) << c.what << ", line " << y;
        }
    }
}

// Lines that wait over a move of the colour window were run before the move, and come out as if
// drawn there: a change after it that has no lines drawn first reaches only the lines after the
// move, as far as the change.
TEST_F(Picture, LinesThatWaitOverAWindowMoveAreDrawnBeforeChangesThatDoNotWait) {
    constexpr uint16_t GREEN = 0x07C0;
    const struct {
        const char* what;
        void (*set_up)();
        void (*change)();
        int move_line;
        uint16_t before_move, after_move;
    } cases[] = {
        // The lines below the new height are lost only if they had not been drawn at the move.
        {"SETINI: the screen's height", [] { write(SETINI, 0x04); }, [] { write(SETINI, 0); }, 228,
         RED, RED},
        // Sprite 1 comes in front of sprite 0 where they overlap, but the list of sprites has
        // already been made for the lines before the move, and is not made again.
        {"OAMADDL: the first sprite",
         [] {
             write(TM, 0x11);
             write_colour(129, 0x03E0);
             write_colour(145, 0x7FFF);
             write_oam(0, 100 | 50 << 8);
             write_oam(1, 0x3000);
             write_oam(2, 100 | 50 << 8);
             write_oam(3, 0x3200);
             write(OAMADDL, 0);
             write(OAMADDH, 0x80);
         },
         [] { write(OAMADDL, 1); }, 54, GREEN, GREEN},
        {"VRAM: BG1's tile is cleared", [] {},
         [] {
             for (int word = 0; word < 8; ++word) write_vram(word, 0);
         },
         170, RED, BLUE},
    };
    for (const auto& c : cases) {
        place_windows({0, 255, 0, 255});
        write(WOBJSEL, 0x20);
        write(CGWSEL, 0x40);
        c.set_up();
        const int change_line = c.move_line + 4;
        gfx_screen.fill(1);
        draw_frame([&](int line) {
            if (line == c.move_line) write(WH0, 10);
            if (line == change_line) c.change();
        });
        EXPECT_EQ(pixel(100, c.move_line - 1), c.before_move) << c.what;
        EXPECT_EQ(pixel(5, c.move_line - 1), RED) << c.what;
        if (change_line - 1 < ppu.screen_height) {
            EXPECT_EQ(pixel(5, change_line - 1), 0) << c.what;
            EXPECT_EQ(pixel(100, change_line - 1), c.after_move) << c.what;
        }
    }
}

TEST_F(Picture, WithoutTransparencyTheSubScreenIsDrawnOpaqueUnlessMathsIsForbidden) {
    settings.transparency = false;
    write(TM, 0x00);
    write(TS, 0x01);
    write(CGADSUB, 0x20);
    for (const bool windows_disabled : {false, true}) {
        settings.windows_disabled = windows_disabled;
        write(CGWSEL, 0x02);
        EXPECT_EQ(columns_of(RED), "0-255");
        write(CGWSEL, 0x32);
        EXPECT_EQ(columns_of(RED), "");
    }
}

TEST_F(Picture, ATileChangedInMidFrameShowsOnTheLinesStillPending) {
    draw_frame([](int line) {
        if (line == 8) gfx_flush_lines();
        if (line == 100) write_vram(1, 0x000F);  // tile row 1, which lines 0, 8, 16... show
    });
    EXPECT_EQ(pixel(0, 0), RED);
    EXPECT_EQ(pixel(0, 8), BLUE);
    EXPECT_EQ(pixel(4, 8), RED);
}

// Tile 1 holds one red pixel, drawn in each orientation as the map's first four cells ask: the red
// pixels of those cells, as "x,y" in turn.
TEST_F(Picture, ATileIsDrawnInEachOrientationAsItIsNowInVram) {
    const auto red_in_first_cells = [] {
        draw_frame();
        std::string text;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 32; ++x) {
                if (pixel(x, y) == RED) text += std::to_string(x) + "," + std::to_string(y) + " ";
            }
        }
        return text;
    };
    constexpr int MAP = 0x4000;
    write_twice(BG1VOFS, 0x3FF);  // line 0 shows the map's first row of pixels
    write_vram(16, 0x0080);       // tile 1, row 0: pixel 0
    for (int cell = 1; cell < 4; ++cell) write_vram(MAP + cell, 2);  // tile 2 is blank
    write_vram(MAP, 1);
    EXPECT_EQ(red_in_first_cells(), "0,0 ");

    write_vram(MAP + 1, 1 | TILE_HFLIP);
    write_vram(MAP + 2, 1 | TILE_VFLIP);
    write_vram(MAP + 3, 1 | TILE_HFLIP | TILE_VFLIP);
    EXPECT_EQ(red_in_first_cells(), "0,0 15,0 16,7 31,7 ");

    write_vram(16, 0x0040);  // pixel 1 instead
    write_vram(19, 0x0001);  // and row 3's pixel 7
    EXPECT_EQ(red_in_first_cells(), "1,0 14,0 7,3 8,3 23,4 24,4 17,7 30,7 ");
}

TEST_F(Picture, NoLineIsDrawnBeyondAScreenThatShrankInMidFrame) {
    write(SETINI, 0x04);
    draw_frame([](int line) {
        if (line == 230) write(SETINI, 0);
    });
    EXPECT_EQ(pixel(0, 223), RED);
    EXPECT_EQ(pixel(0, 224), 0);
    EXPECT_EQ(ppu_runtime.pending_start, ppu_runtime.pending_end);
}

// Blue 15 everywhere: the backdrop, BG1's tiles in mode 1 and every pixel of the mode-7 field.
class Halving : public PictureUnitTest {
protected:
    void SetUp() override {
        PictureUnitTest::SetUp();
        for (int word = 0; word < 0x4000; ++word) write_vram(word, 0x0100);
        for (int word = 0x4000; word < 0x4008; ++word) write_vram(word, 0x00FF);
        write_colour(0, 15 << 10);
        write_colour(1, 15 << 10);
        write(BG1SC, 0x60);
        write(BG12NBA, 0x04);
        write(INIDISP, 0x0F);
    }
};

// With the fixed colour as the operand, add-half and subtract-half halve whatever takes part. Where
// the sub screen is the operand but shows nothing, the fixed colour stands in and is not halved.
TEST_F(Halving, TheFixedColourIsHalvedWithEveryLayerThatTakesPart) {
    const struct {
        const char* what;
        int bgmode, tm, ts, mosaic, cgwsel, cgadsub;
        std::array<int, 2> blue;  // with fixed blue 0 and 1
    } cases[] = {
        {"backdrop", 1, 0x00, 0x00, 0x00, 0x00, 0x60, {7, 8}},
        {"backdrop, subtracting", 1, 0x00, 0x00, 0x00, 0x00, 0xE0, {7, 7}},
        {"BG1", 1, 0x01, 0x00, 0x00, 0x00, 0x41, {7, 8}},
        {"BG1 in mosaic", 1, 0x01, 0x00, 0x11, 0x00, 0x41, {7, 8}},
        {"mode 7", 7, 0x01, 0x00, 0x00, 0x00, 0x41, {7, 8}},
        {"mode 7, subtracting", 7, 0x01, 0x00, 0x00, 0x00, 0xC1, {7, 7}},
        {"backdrop, empty sub screen", 1, 0x00, 0x00, 0x00, 0x02, 0x60, {15, 16}},
        {"BG1 in mosaic, nothing on the sub screen there",
         1,
         0x01,
         0x10,
         0x11,
         0x02,
         0x41,
         {15, 16}},
        {"mode 7, nothing on the sub screen there", 7, 0x01, 0x10, 0x00, 0x02, 0x41, {15, 16}},
    };
    for (const auto& c : cases) {
        write(BGMODE, c.bgmode);
        write(TM, c.tm);
        write(TS, c.ts);
        write(MOSAIC, c.mosaic);
        write(CGWSEL, c.cgwsel);
        write(CGADSUB, c.cgadsub);
        for (const int fixed_blue : {0, 1}) {
            write(COLDATA, 0x80 | fixed_blue);
            draw_frame();
            EXPECT_EQ(pixel(100, 0) & 0x1F, c.blue[fixed_blue])
                << c.what << ", fixed blue " << fixed_blue;
        }
    }
}

TEST(ColourMaths, NoComponentDisturbsItsNeighbours) {
    for (int a = 0; a < 32; ++a) {
        for (int b = 0; b < 32; ++b) {
            const int sum = std::min(a + b, 31), difference = std::max(a - b, 0);
            for (const int shift : {0, 6, 11}) {
                // The other two components are full in both operands, and so overflow.
                const int others = 0xFFDF & ~(31 << shift);
                const WordGroup first = repeat_word(others | a << shift);
                const WordGroup second = repeat_word(others | b << shift);
                const int half_a_green = shift == 6 ? (a + b) % 2 << 5 : 0;
                ASSERT_EQ(colour_add(first, second)[0], others | sum << shift);
                ASSERT_EQ(colour_add_half(first, second)[0],
                          others | (a + b) / 2 << shift | half_a_green);
                ASSERT_EQ(colour_subtract(first, second)[0], difference << shift);
                ASSERT_EQ(colour_subtract_half(first, second)[0], difference / 2 << shift);
            }
        }
    }
    EXPECT_EQ(gfx_average4(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF), 0xFFFF);
    EXPECT_EQ(gfx_average4(0xFFFF, RED, RED, 0), 23 << 11 | 15 << 5 | 7);
}

}  // namespace
