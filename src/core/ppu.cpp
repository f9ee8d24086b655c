#include "core/ppu.h"

#include <algorithm>

#include "core/cpu.h"
#include "core/joypads.h"
#include "render/renderer.h"

namespace {

// A register that nothing has written reads as open bus: the high byte of its own address.
void reset_register_image() {
    constexpr unsigned PAGE_SIZE = 0x100;
    for (unsigned page = 0; page < IO_IMAGE_SIZE / PAGE_SIZE; ++page) {
        const bool cleared =
            (page >= 0x10 && page < 0x20) || page == 0x21 || page == 0x40 || page == 0x42;
        std::fill_n(memory_map.io_image + page * PAGE_SIZE, PAGE_SIZE, cleared ? 0 : page);
    }
}

// A colour cube, for programs that show something before they have loaded a palette.
void reset_palette() {
    for (unsigned i = 0; i < COLOUR_COUNT; ++i) {
        const unsigned red = (i & 7) << 2, green = (i >> 3 & 7) << 2, blue = (i >> 6 & 2) << 3;
        ppu.cgram[i] = red | green << 5 | blue << 10;
    }
    ppu_build_colour_table();
}

}  // namespace

void ppu_reset() {
    ppu = {};
    ppu.forced_blank = true;
    ppu.screen_height = SCREEN_HEIGHT;
    ppu.vram_increment = 1;
    ppu.window_position = {1, 0, 1, 0};  // Left of right: both windows are empty.
    ppu.window1_inside.fill(true);
    ppu.window2_inside.fill(true);
    ppu.windows_changed = true;
    irq_cancel_htimer();

    ppu_runtime = {};
    ppu_runtime.render_this_frame = true;
    ppu_runtime.screen_height = SCREEN_HEIGHT;
    ppu_runtime.obj_changed = ppu_runtime.vram_changed = true;

    reset_palette();
    joypads_reset();
    clip_reset();
    gfx_forget_picture();
    reset_register_image();
}

void ppu_build_colour_table() {
    gfx_note_memory_change();
    std::ranges::transform(ppu.cgram, ppu_runtime.colour_table.begin(), ppu_screen_colour);
}
