// The renderer's part in a frame, as the frame driver sees it.
#include "core/cpu.h"
#include "core/host.h"
#include "core/settings.h"
#include "render/overlays.h"
#include "render/render_state.h"
#include "render/renderer.h"
#include "render/shown_picture.h"
#include "sa1/sa1.h"

alignas(PixelGroup) std::array<uint16_t, SCREEN_PIXELS> gfx_screen;

namespace {

void count_frame() {
    if (++ppu_runtime.frame_count % memory_map.frame_rate != 0) return;
    ppu_runtime.drawn_frames_per_second = ppu_runtime.drawn_frame_count;
    ppu_runtime.drawn_frame_count = ppu_runtime.frame_count = 0;
}

// The wait begins with the first change, and later ones do not prolong it.
void count_down_to_auto_save() {
    if (!cpu_state.sram_modified) return;
    if (cpu_state.sram_save_countdown == 0) {
        cpu_state.sram_save_countdown = settings.auto_save_seconds * memory_map.frame_rate;
    } else if (--cpu_state.sram_save_countdown == 0) {
        sa1_settle();  // It shares the battery RAM.
        shell_save_sram();
    }
    if (cpu_state.sram_save_countdown == 0) cpu_state.sram_modified = false;
}

// When COMPARED, each returns the bits in which the line's values differ from those it had, which
// are what the screen was drawn with.
template <bool COMPARED>
unsigned capture_scroll(int line, int bg) {
    const Scroll scroll = {static_cast<uint16_t>(ppu.bg[bg].vofs + 1),
                           static_cast<uint16_t>(ppu.bg[bg].hofs)};
    Scroll& noted = gfx_line_scroll[line][bg];
    const unsigned differences =
        COMPARED ? (noted.vertical ^ scroll.vertical) | (noted.horizontal ^ scroll.horizontal) : 0;
    noted = scroll;
    return differences;
}

template <bool COMPARED>
unsigned capture_mode7(int line) {
    const Mode7Params now = {ppu.m7_a, ppu.m7_b, ppu.m7_c, ppu.m7_d, ppu.m7_x, ppu.m7_y};
    Mode7Params& noted = mode7_line_params[line];
    unsigned differences = 0;
    if (COMPARED) {
        differences = (noted.a ^ now.a) | (noted.b ^ now.b) | (noted.c ^ now.c) |
                      (noted.d ^ now.d) | (noted.centre_x ^ now.centre_x) |
                      (noted.centre_y ^ now.centre_y);
    }
    noted = now;
    return differences;
}

// After the first difference, the rest of the frame has nothing more to tell.
template <bool COMPARED>
void capture(int line) {
    unsigned differences =
        capture_scroll<COMPARED>(line, LAYER_BG1) | capture_scroll<COMPARED>(line, LAYER_BG2);
    if (ppu.bg_mode == MODE_7) {
        differences |= capture_mode7<COMPARED>(line);
    } else {
        differences |=
            capture_scroll<COMPARED>(line, LAYER_BG3) | capture_scroll<COMPARED>(line, LAYER_BG4);
    }
    if (COMPARED && differences != 0) {
        gfx_line_values_changed = true;
        gfx_compare_line_values = false;
    }
    ppu_runtime.pending_end = line + 1;
}

// Apart, so that the common way through stays as short as without the comparison.
[[gnu::noinline]] void capture_compared(int line) {
    capture<true>(line);
}

}  // namespace

void gfx_init() {
    if (settings.transparency) settings.sixteen_bit_screen = true;
    ppu.disabled_layers = 0;
    ppu_runtime.obj_changed = true;
    ppu_build_colour_table();
    gfx_screen.fill(0);
    gfx_forget_picture();
}

void gfx_start_frame() {
    if (render_state.message_frames != 0 && --render_state.message_frames == 0) {
        render_state.message = nullptr;
    }
    if (ppu_runtime.render_this_frame) {
        ++ppu_runtime.drawn_frame_count;
        ppu_runtime.pending_start = ppu_runtime.pending_end = 0;
        ppu_runtime.screen_height = ppu.screen_height;
        ppu.windows_changed = ppu_runtime.vram_changed = true;
    }
    count_frame();
    if (ppu_runtime.render_this_frame) shown_picture_begin_frame();
}

void gfx_capture_line(int line) {
    if (!ppu_runtime.render_this_frame) return;
    if (gfx_compare_line_values) {
        capture_compared(line);
    } else {
        capture<false>(line);
    }
}

void gfx_end_frame() {
    if (ppu_runtime.render_this_frame) {
        gfx_flush_lines();
        shown_picture_end_frame();
        // Drawn over a picture that was kept, the same text leaves the same pixels.
        if (settings.display_frame_rate) osd_draw_frame_rate();
        if (render_state.message != nullptr) osd_draw_message(render_state.message);
        host_show_frame();
    }
    count_down_to_auto_save();
}
