// The assembled cartridges: the benchmark's scenes must be as heavy as they claim, and the demo
// must play.
#include <algorithm>

#include "core/host.h"
#include "fixtures/machine_test.h"
#include "render/renderer.h"
#include "support/bytes.h"

namespace {

// The demo test waits this long again after its reset, before it touches the buttons.
constexpr int START_UP_FRAMES = 20;

class Scenes : public MachineTest {
protected:
    static void start(const std::string& name) {
        insert_file(built_cartridge(name));
        run_frames(START_UP_FRAMES);
    }

    static int big_sprites_in_sight() {
        return std::ranges::count_if(ppu.obj, [](const SpriteRegisters& obj) {
            return obj.big && obj.x > -16 && (obj.y < SCREEN_HEIGHT || obj.y > 256 - 16);
        });
    }

    // The leftmost column in which the colour of the fox's coat appears.
    static int fox_column() {
        // Columns are the outer loop, so the first match is the leftmost one whatever its line.
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            for (int y = 0; y < SCREEN_HEIGHT; ++y) {
                if (gfx_screen[y * SCREEN_WIDTH + x] == rgb565(31, 14, 2)) return x;
            }
        }
        return -1;
    }

    // The 40 frames without buttons let a leap end before the caller looks, and make the next
    // press a new one.
    static void hold(uint16_t buttons, int frames) {
        shell_joypad_word = buttons;
        run_frames(frames);
        shell_joypad_word = 0;
        run_frames(40);
    }

    static int leaps() { return load_le<uint16_t>(memory_map.sram); }
};

TEST_F(Scenes, EveryFrameScrollsWithAllItsSpritesInSight) {
    const struct {
        const char* name;
        int mode, sprites;
    } cases[] = {{"layers", 1, 64}, {"blend", 1, 128}, {"mode7", 7, 64}};
    for (const auto& c : cases) {
        start(c.name);
        const auto scroll = [] { return std::pair(ppu.bg[0].hofs, ppu.bg[0].vofs); };
        for (int frame = 0; frame < 300; ++frame) {
            const auto before = scroll();
            run_frames(1);
            ASSERT_NE(scroll(), before) << c.name << " frame " << frame;
            ASSERT_EQ(big_sprites_in_sight(), c.sprites) << c.name << " frame " << frame;
        }
        EXPECT_EQ(ppu.bg_mode, c.mode);
    }
}

TEST_F(Scenes, TheDemosFoxWalksAndItsLeapsAreCountedInBatteryRam) {
    for (const bool sound : {true, false}) {
        ASSERT_TRUE(headless_init(sound));
        start("demo");
        const int middle = fox_column();
        ASSERT_GT(middle, 0);
        hold(BUTTON_RIGHT, 30);
        EXPECT_EQ(fox_column(), middle + 30);
        // At a pixel a frame, 300 frames would carry the fox past the edge from anywhere on the
        // screen.
        hold(BUTTON_LEFT, 300);
        EXPECT_GT(fox_column(), 0) << "it stays on the screen";
        EXPECT_LT(fox_column(), middle);

        EXPECT_EQ(leaps(), 0);
        // Holding the button for 100 frames counts as one leap, and the short press of the other
        // as the second.
        hold(BUTTON_B, 100);
        hold(BUTTON_A, 1);
        EXPECT_EQ(leaps(), 2);

        // The reset leaves the battery RAM alone, so the count goes on from 2.
        system_reset();
        run_frames(START_UP_FRAMES);
        hold(BUTTON_B, 1);
        EXPECT_EQ(leaps(), 3);
    }
}

}  // namespace
