/*
 * Runs a built cartridge for twenty frames, then judges the scene by its pixels, by the work the
 * chip does and by how it goes on from a saved state. The tests share the machine's globals, so
 * the fixture inserts the cartridge afresh for each of them.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "cartridge/state/state_file.h"
#include "chips/superfx/run.h"
#include "chips/superfx_fixture.h"
#include "core/settings.h"
#include "render/renderer.h"

namespace {

class SuperFxScene : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        insert_file(built_cartridge("superfx"));
        run_frames(20);
    }
};

TEST_F(SuperFxScene, ShowsAFilledStar) {
    // The sky is of one colour along each line. The largest star covers the others.
    int covered = 0;
    for (int y = 0; y < 224; ++y) {
        const uint16_t* line = &gfx_screen[y * 256];
        covered += 256 - std::count(line, line + 256, line[0]);
    }
    // The outline splits into sixteen triangles with sides 88 and 45 and an angle of pi/8 between
    // them, each half the product times the sine: about 12123 pixels, give or take 606.
    const double area = 8 * 88 * 45 * std::sin(std::numbers::pi / 8);
    EXPECT_NEAR(covered, area, area / 20);
}

TEST_F(SuperFxScene, CarriesTheLoadThatTheBenchmarkClaims) {
    // A budget holds up the next frame's run near its start, and the rest is stepped through.
    settings.superfx_budget = true;
    run_frames(2);
    int instructions = 0, plots = 0;
    for (; (memory_map.io_image[gsu::SFR] & gsu::GO) && instructions < 200'000; ++instructions) {
        plots += fx_state.pipe == gsu::PLOT;
        fx_execute(1);
    }
    EXPECT_NEAR(instructions, 100'000, 8'000);
    EXPECT_NEAR(plots, 20'000, 1'600);
}

TEST_F(SuperFxScene, GoesOnTheSameAfterAState) {
    const Bytes state = state_write();
    const auto at_save = gfx_screen;
    run_frames(10);
    const auto expected = gfx_screen;
    const Bytes expected_ram(memory_map.sram, memory_map.sram + SRAM_SIZE);
    // Without a change in the picture, the comparison below would prove nothing.
    EXPECT_FALSE(expected == at_save);

    insert_file(built_cartridge("superfx"));
    ASSERT_TRUE(state_load(state));
    run_frames(10);
    EXPECT_TRUE(gfx_screen == expected);
    EXPECT_TRUE(std::ranges::equal(expected_ram, std::span(memory_map.sram, SRAM_SIZE)));
}

}  // namespace
