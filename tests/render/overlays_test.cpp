/*
 * Compares the text drawn over the picture with strings that stand for its pixels. SetUp leaves a
 * frame of plain blue, which text_at turns into blanks, so whatever an overlay draws stands out.
 * The frame rate and the timed message come through draw_frame, while the last test calls
 * osd_draw_message directly.
 */
#include "render/overlays.h"

#include <string>

#include "core/settings.h"
#include "render/picture_unit_test.h"
#include "render/render_state.h"

namespace {

constexpr uint16_t BLUE = 0x001F;

class Overlays : public PictureUnitTest {
protected:
    void SetUp() override {
        PictureUnitTest::SetUp();
        write_colour(0, 0x7C00);
        write(INIDISP, 0x0F);
        draw_frame();
    }

    // Part of a line: '#' for white, '.' for black, a blank for the picture.
    static std::string text_at(int left, int y, int width) {
        std::string text;
        for (int x = left; x < left + width; ++x) {
            text += pixel(x, y) == BLUE ? ' ' : pixel(x, y) == 0xFFFF ? '#' : '.';
        }
        return text;
    }
};

TEST_F(Overlays, TheFrameRateIsFiveOutlinedCharacters) {
    settings.display_frame_rate = true;
    ppu_runtime.drawn_frames_per_second = 7;
    draw_frame();
    EXPECT_EQ(text_at(7, 214, 38), "  ..... .......    ... .....  .....   ");
    EXPECT_EQ(text_at(7, 215, 38), " ..###...#####.   ..#...###. ..###..  ");

    // A count of three digits must not push the text into column 43.
    ppu_runtime.drawn_frames_per_second = 100;
    draw_frame();
    EXPECT_EQ(text_at(43, 215, 8), "        ");
}

TEST_F(Overlays, AMessageWrapsAfter36CharactersAndExpires) {
    const std::string message(40, '_');
    render_state.message = message.c_str();
    render_state.message_frames = 2;
    draw_frame();
    EXPECT_EQ(text_at(239, 186, 17), ".#####..#####.   ");
    // The four characters past the 36th, nine lines lower.
    EXPECT_EQ(text_at(0, 195, 32), " .#####..#####..#####..#####.   ");
    draw_frame();
    EXPECT_EQ(render_state.message, nullptr);
    EXPECT_EQ(text_at(0, 186, 8), "        ");
}

TEST_F(Overlays, NoTextReachesOutsideTheFontOrTheScreen) {
    osd_draw_message("\x80\xFF_");
    // A character outside the font is left blank but takes its seven pixels, so the underscore
    // starts at 1 + 2 x 7 = 15.
    EXPECT_EQ(text_at(0, 186, 23), "               .#####. ");

    // Control characters in mid-row push the later rows past the right edge, and then the bottom.
    for (const int height : {SCREEN_HEIGHT, SCREEN_HEIGHT_OVERSCAN}) {
        gfx_screen.fill(BLUE);
        ppu_runtime.screen_height = height;
        osd_draw_message(std::string(5, '\n').append(400, 'W'));
        // Text on the last line proves that the rows got that far; without it the next check would
        // show nothing.
        EXPECT_NE(text_at(0, height - 1, 256), std::string(256, ' '));
        EXPECT_TRUE(std::all_of(gfx_screen.begin() + height * SCREEN_WIDTH, gfx_screen.end(),
                                [](uint16_t colour) { return colour == BLUE; }));
    }
}

}  // namespace
