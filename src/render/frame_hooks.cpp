// The renderer's part in a frame, as the frame driver sees it.
#include "core/cpu.h"
#include "core/host.h"
#include "core/io_registers.h"
#include "core/settings.h"
#include "render/clip_windows.h"
#include "render/layers.h"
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

// Whether every layer that the screens may show comes out the same on any spans of a line, so that
// where the colour window cuts the line changes none of them.
bool layers_alike_on_any_spans() {
    const IoRegisterImage io = memory_map.io_image;
    const uint8_t shown = (io[TM] | io[TS]) & ALL_BACKGROUNDS;
    for (int bg = LAYER_BG1; bg < BG_COUNT; ++bg) {
        if (has_layer(shown, bg) && !gfx_drawn_alike_in_any_region(bg)) return false;
    }
    return true;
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
        clip_held_lines.count = 0;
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

bool gfx_hold_lines_over_window_move(int window) {
    if (!clip_window_moves_only_colour_window(window) || !layers_alike_on_any_spans()) {
        return false;
    }
    // A batch looks for held lines only where the windows have changed.
    ppu.windows_changed = true;
    const int end = static_cast<int>(ppu_runtime.pending_end);
    HeldLines& held = clip_held_lines;
    WindowRun* const last = held.count > 0 ? &held.runs[held.count - 1] : nullptr;
    // No line has been run with the positions of now.
    if (end == static_cast<int>(ppu_runtime.pending_start) || (last && last->end_line == end)) {
        return true;
    }
    if (last && last->positions == ppu.window_position) {
        last->end_line = end;
    } else {
        // Each run ends on a later line, so one for every line of the screen is the most there
        // can be; the batch's last run comes after them.
        if (held.count == SCREEN_HEIGHT_OVERSCAN) return false;
        held.runs[held.count++] = {end, ppu.window_position};
    }
    return true;
}

void gfx_draw_held_lines() {
    const HeldLines& held = clip_held_lines;
    if (held.count == 0) return;
    const uint32_t end = ppu_runtime.pending_end;
    ppu_runtime.pending_end = held.runs[held.count - 1].end_line;
    gfx_render_lines();
    ppu_runtime.pending_end = end;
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
