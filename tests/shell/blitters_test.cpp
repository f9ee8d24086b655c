/*
 * Draws a frame of known pixels onto a test display and reads back where they landed. `blit_frame`
 * takes its input from globals: the picture from `gfx_screen`, the orientation from
 * `shell_options` and the layout from `blit_display_props`. A test therefore sets these up before
 * it blits.
 */
#include "shell/blitters.h"

#include <gtest/gtest.h>

#include <numeric>

#include "platform/geometry.h"
#include "render/renderer.h"
#include "shell/options.h"
#include "shell/test_display.h"

namespace {

// Row after row, column after column from the bottom, and upside down.
constexpr Point PITCHES[] = {{2, 480}, {640, -2}, {-2, -480}};

// Every pixel of the frame is 0xRRCC, its row and column.
void number_the_frame() {
    std::iota(gfx_screen.begin(), gfx_screen.begin() + 256 * 224, 0);
}

TEST(Blitters, EveryOrientationOnEveryDisplayLayout) {
    // Portrait drops 8 columns on each side, so a row runs from 0x08 to 0xF7. Landscape turns the
    // picture: all 256 columns fill 256 display rows, or, with `widescreen`, the middle 240 are
    // stretched over 320.
    const struct {
        ShellOptions options;
        Rect filled;
        uint16_t top_left, top_right, bottom_left;
    } cases[] = {
        {{.landscape = false, .widescreen = true}, {0, 0, 240, 224}, 0x0008, 0x00F7, 0xDF08},
        {{true, true, false}, {7, 32, 231, 288}, 0x00FF, 0xDFFF, 0x0000},
        {{true, false, false}, {7, 32, 231, 288}, 0xDF00, 0x0000, 0xDFFF},
        {{true, true, true}, {8, 0, 232, 320}, 0x00F7, 0xDFF7, 0x0008},
        {{true, false, true}, {8, 0, 232, 320}, 0xDF08, 0x0008, 0xDFF7},
    };
    number_the_frame();
    for (const auto& c : cases) {
        for (const Point pitch : PITCHES) {
            SCOPED_TRACE(testing::Message() << "case " << &c - cases << ", x pitch " << pitch.x);
            const TestDisplay display(pitch.x, pitch.y);
            shell_options = c.options;
            blit_frame();
            // Three corners tell every rotation and mirroring apart, and the count shows that the
            // rest of the display was not drawn on.
            EXPECT_EQ(display.pixels_drawn(), c.filled.width() * c.filled.height());
            EXPECT_EQ(display.at(c.filled.left, c.filled.top), c.top_left);
            EXPECT_EQ(display.at(c.filled.right - 1, c.filled.top), c.top_right);
            EXPECT_EQ(display.at(c.filled.left, c.filled.bottom - 1), c.bottom_left);
        }
    }
}

TEST(Blitters, StretchingMixesWholeColourComponents) {
    const auto grey = [](uint16_t level) { return level << 11 | level << 5 | level; };
    for (uint16_t i = 0; i < 3; ++i) gfx_screen[8 + i] = grey(i + 1);
    const TestDisplay display(2, 480);
    shell_options = {.landscape = true, .widescreen = true};
    blit_frame();
    // Three source pixels become four. The two in the middle take each component whole from one
    // neighbour or the other: the second has red from level 1 and green and blue from level 2.
    // Averaging the packed words instead could push half a level into the next component.
    EXPECT_EQ(display.at(231, 0), grey(1));
    EXPECT_EQ(display.at(231, 1), 1 << 11 | 2 << 5 | 2);
    EXPECT_EQ(display.at(231, 2), 2 << 11 | 2 << 5 | 3);
    EXPECT_EQ(display.at(231, 3), grey(3));
}

TEST(Blitters, TheSnapshotIsWhatPortraitShows) {
    number_the_frame();
    const TestDisplay display(2, 480);
    shell_options = {};
    blit_frame();
    const Bitmap snapshot = blit_snapshot();
    ASSERT_EQ(snapshot.pixels.size(), 240U * 224);
    for (int i = 0; i < 240 * 224; ++i) ASSERT_EQ(snapshot.pixels[i], display.at(i % 240, i / 240));
}

TEST(Blitters, ADisplayThatCannotHoldTheFrameIsLeftAlone) {
    const TestDisplay display(2, 480);
    blit_display_props.cBPP = 8;
    blit_frame();
    // This replaces every field, so the depth is 16 bits again and the second frame is refused for
    // the display's 240 rows alone.
    blit_display_props = {240, 240, 2, 480, 16};
    blit_frame();
    EXPECT_EQ(display.pixels_drawn(), 0);
}

}  // namespace
