/*
 * Checks what a frame does besides drawing: how skipped frames are counted and when battery RAM is
 * saved, as recorded in headless.
 */
#include "core/cpu.h"
#include "core/settings.h"
#include "render/picture_unit_test.h"

namespace {

using FrameHooks = PictureUnitTest;

TEST_F(FrameHooks, ASkippedFrameIsCountedButNeitherDrawnNorShown) {
    write(INIDISP, 0x0F);
    for (const uint32_t rate : {60, 50}) {
        memory_map.frame_rate = rate;
        headless.frames_shown = 0;
        for (uint32_t frame = 0; frame < rate; ++frame) {
            ppu_runtime.render_this_frame = frame % 2 == 0;
            // Even frames are red and skipped ones blue, so a skipped frame that was drawn would
            // turn the pixel to 0x001F.
            write_colour(0, frame % 2 == 0 ? 0x001F : 0x7C00);
            draw_frame();
            ASSERT_EQ(pixel(100, 100), 0xF800);
        }
        EXPECT_EQ(headless.frames_shown, rate / 2);
        EXPECT_EQ(ppu_runtime.drawn_frames_per_second, rate / 2);
    }
}

TEST_F(FrameHooks, BatteryRamIsSavedAFixedTimeAfterItsFirstChange) {
    ppu_runtime.render_this_frame = false;
    cpu_state.sram_modified = true;
    draw_frame();
    EXPECT_FALSE(cpu_state.sram_modified) << "automatic saving is off";

    settings.auto_save_seconds = 2;
    // Two seconds of 60 frames are 120 draws, and the save comes with the one after. Setting the
    // flag anew each round must not put it off.
    for (int frame = 0; frame <= 120; ++frame) {
        ASSERT_EQ(headless.auto_saves, 0U) << frame;
        cpu_state.sram_modified = true;
        draw_frame();
    }
    EXPECT_EQ(headless.auto_saves, 1U);
    EXPECT_FALSE(cpu_state.sram_modified);
}

}  // namespace
