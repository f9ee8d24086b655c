// A frame that would come out as the picture on the screen is shown without being drawn again.
#include <algorithm>

#include "cartridge/state/state_file.h"
#include "core/settings.h"
#include "render/picture_unit_test.h"

namespace {

constexpr int BGR_RED = 0x001F, BGR_GREEN = 0x03E0, BGR_BLUE = 0x7C00, BGR_WHITE = 0x7FFF,
              BGR_YELLOW = 0x03FF;
constexpr uint16_t RED = 0xF800, GREEN = 0x07C0, BLUE = 0x001F, WHITE = 0xFFDF, YELLOW = 0xFFC0;
constexpr uint16_t POISON = 0x1234;  // no colour of the scene

constexpr int TILE_ROW = 0x7F80;          // column 0 of colour 1, the rest of colour 2
constexpr int SPRITE_AT = 50 | 100 << 8;  // x and y
constexpr int OFF_SCREEN = 0xF0 << 8;
constexpr int PRIORITY_3 = 0x3000, PALETTE_1 = 0x0200;

// Mode 1. BG1 repeats one tile, red in its first column and green in the others, on a blue
// backdrop. Two sprites of the same tile lie in front of it at (50, 100): sprite 0 white where the
// tile is green, and sprite 1 behind it yellow.
class ShownPicture : public PictureUnitTest {
protected:
    void SetUp() override {
        PictureUnitTest::SetUp();
        for (int word = 0; word < 8; ++word) write_vram(word, TILE_ROW);
        write_colour(0, BGR_BLUE);
        write_colour(1, BGR_RED);
        write_colour(2, BGR_GREEN);
        write_colour(130, BGR_WHITE);
        write_colour(146, BGR_YELLOW);
        for (int sprite = 0; sprite < SPRITE_COUNT; ++sprite) {
            write_oam(2 * sprite, sprite < 2 ? SPRITE_AT : OFF_SCREEN);
            write_oam(2 * sprite + 1, sprite == 0 ? PRIORITY_3 : PRIORITY_3 | PALETTE_1);
        }
        write(BGMODE, 1);
        write(BG1SC, 0x40);
        write(TM, 0x11);
        write(INIDISP, 0x0F);
    }

    // The same field of red and green columns in mode 7, one pixel of the field to a pixel of the
    // screen.
    static void in_mode_7() {
        for (int word = 0; word < 64; ++word) write_vram(word, (word % 8 == 0 ? 1 : 2) << 8);
        write_twice(M7A, 0x100);
        write_twice(M7D, 0x100);
        write(BGMODE, 7);
    }

    static void poison_screen() { gfx_screen.fill(POISON); }

    static bool screen_is_poisoned() {
        return std::ranges::all_of(gfx_screen, [](uint16_t colour) { return colour == POISON; });
    }
};

TEST_F(ShownPicture, AFrameLikeTheOneShownIsShownWithoutBeingDrawnAgain) {
    draw_frame();
    poison_screen();
    const uint32_t shown = headless.frames_shown;
    // What HDMA and the game between frames often do: write what is there already, and move the
    // addresses of the ports.
    for (int frame = 0; frame < 3; ++frame) {
        draw_frame([](int) {
            write(TM, 0x11);
            write_twice(BG1HOFS, 0);
            write_colour(2, BGR_GREEN);
            write_oam(0, SPRITE_AT);
            write_vram(0, TILE_ROW);
        });
    }
    EXPECT_EQ(headless.frames_shown, shown + 3);
    EXPECT_TRUE(screen_is_poisoned());

    write(TM, 0x10);
    draw_frame();
    EXPECT_TRUE(std::ranges::none_of(gfx_screen.begin(), gfx_screen.begin() + 224 * 256,
                                     [](uint16_t colour) { return colour == POISON; }));
}

// Each change is made again in the frame after it, as HDMA or a game's V-blank would, and that one
// draws the same. Those made from line 100 on leave line 50 as it was.
TEST_F(ShownPicture, EachKindOfChangeIsDrawn) {
    constexpr int BELOW = 120;
    const struct {
        const char* what;
        void (*scene)();
        void (*before_line)(int line);
        int x, y;
        uint16_t before, after;
    } cases[] = {
        {"a VRAM byte", nullptr,
         [](int line) {
             if (line != 0) return;
             write(VMAIN, 0x00);
             write(VMADDL, 1);
             write(VMADDH, 0);
             write(VMDATAL, 0x00);  // column 0 of the row that line 0 shows becomes transparent
         },
         0, 0, RED, BLUE},
        {"a palette entry", nullptr,
         [](int line) {
             if (line == 0) write_colour(2, BGR_WHITE);
         },
         1, 1, GREEN, WHITE},
        {"OAM", nullptr,
         [](int line) {
             if (line == 0) write_oam(0, OFF_SCREEN);
         },
         51, 100, WHITE, YELLOW},
        {"a register", nullptr,
         [](int line) {
             if (line == 0) write(TM, 0x10);
         },
         1, 1, GREEN, BLUE},
        {"a register from a line on", nullptr,
         [](int line) { write(TM, line < 100 ? 0x11 : 0x10); }, 1, BELOW, GREEN, BLUE},
        {"a palette entry from a line on", nullptr,
         [](int line) { write_colour(2, line < 100 ? BGR_GREEN : BGR_WHITE); }, 1, BELOW, GREEN,
         WHITE},
        {"the scroll from a line on", nullptr,
         [](int line) { write_twice(BG1HOFS, line < 100 ? 0 : 1); }, 0, BELOW, RED, GREEN},
        {"the mode-7 matrix from a line on", in_mode_7,
         [](int line) { write_twice(M7A, line < 100 ? 0x100 : 0x200); }, 4, BELOW, GREEN, RED},
    };
    for (const auto& c : cases) {
        SetUp();
        if (c.scene != nullptr) c.scene();
        draw_frame();
        draw_frame();
        EXPECT_EQ(pixel(c.x, c.y), c.before) << c.what;

        for (int frame = 0; frame < 2; ++frame) {
            draw_frame(c.before_line);
            EXPECT_EQ(pixel(c.x, c.y), c.after) << c.what << ", frame " << frame;
            if (c.y == BELOW) {
                EXPECT_EQ(pixel(c.x, 50), c.before) << c.what << ", frame " << frame;
            }
        }
    }
}

// Lines run with different window positions are drawn in one batch, which notes only the last
// position. Here the frame ends with the window where it was, and neither the batch nor the frame
// is taken for the one before or after it. The main screen is black inside window 1.
TEST_F(ShownPicture, AFrameInWhichTheColourWindowMovedIsNeitherKeptNorKeptTo) {
    write(WH0, 10);
    write(WH1, 20);
    write(WOBJSEL, 0x20);
    write(CGWSEL, 0x80);
    draw_frame();
    ASSERT_EQ(pixel(15, 120), 0);
    draw_frame([](int line) { write(WH0, line >= 100 && line < 200 ? 30 : 10); });
    EXPECT_EQ(pixel(15, 120), GREEN);
    EXPECT_EQ(pixel(15, 50), 0);
    draw_frame();
    EXPECT_EQ(pixel(15, 120), 0);
}

TEST_F(ShownPicture, WhatChangesBetweenFramesBehindTheRegistersIsDrawnToo) {
    draw_frame();

    ppu_runtime.render_this_frame = false;
    write_colour(2, BGR_WHITE);
    draw_frame();
    ppu_runtime.render_this_frame = true;
    draw_frame();
    EXPECT_EQ(pixel(1, 1), WHITE) << "a change in a frame that was skipped";

    ppu.disabled_layers = 0x01;
    draw_frame();
    EXPECT_EQ(pixel(1, 1), BLUE) << "a layer switched off";
    ppu.disabled_layers = 0;

    gfx_init();
    draw_frame();
    EXPECT_EQ(pixel(1, 1), WHITE) << "the screen cleared for a game";

    // The state's VRAM is copied in as it stands, with none of the port's writes.
    const Bytes state = state_write();
    write_vram(1, 0);
    draw_frame();
    ASSERT_EQ(pixel(0, 0), BLUE);
    ASSERT_TRUE(state_load(state));
    ppu_runtime.render_this_frame = true;
    draw_frame();
    EXPECT_EQ(pixel(0, 0), RED) << "a state loaded";
}

TEST_F(ShownPicture, TheFrameRateIsDrawnOverThePictureOnlyAsItIsNow) {
    settings.display_frame_rate = true;
    for (const uint32_t rate : {7, 7, 10, 10}) {
        ppu_runtime.drawn_frames_per_second = rate;
        draw_frame();
        const auto shown = gfx_screen;
        gfx_forget_picture();
        draw_frame();
        EXPECT_TRUE(gfx_screen == shown) << rate;
    }
}

}  // namespace
