// One batch of lines: which layers go on which screen, and how the two screens become a picture.
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <utility>

#include "core/io_registers.h"
#include "core/settings.h"
#include "render/colour_output.h"
#include "render/layers.h"
#include "render/renderer.h"
#include "render/shown_picture.h"

namespace {

struct ModeLayout {
    int bg_count;
    std::array<LayerDepths, BG_COUNT> depths;
};

// The backgrounds of each mode, at their depths among the sprites (see layer_plane.h).
constexpr std::array<ModeLayout, MODE_7> mode_layouts = {{
    {4, {{{8, 11}, {7, 10}, {2, 5}, {1, 4}}}},
    {3, {{{8, 11}, {7, 10}, {2, 5}}}},
    {2, {{{4, 10}, {1, 7}}}},
    {2, {{{4, 10}, {1, 7}}}},
    {2, {{{4, 10}, {1, 7}}}},
    {2, {{{4, 10}, {1, 7}}}},
    {1, {{{4, 10}}}},
}};
constexpr uint8_t BG3_IN_FRONT_DEPTH = 13;
// BG1's pixels have one depth. BG2's lie behind all sprites, or between priorities 1 and 2.
constexpr std::array<LayerDepths, 2> mode_7_depths = {{{4, 4}, {1, 7}}};

constexpr uint8_t CGADSUB_SOURCES = ALL_LAYERS | CGADSUB_BACKDROP;

// Fills the batch's lines of a plane with one pixel. The plane's own fill stores a pixel at a time
// where there is no vector unit; there a line that begins on a word takes two pixels a store.
void fill_batch(LayerPlane& plane, LayerPixel pixel) {
    const int first = render_state.first_line, end = render_state.end_line;
    if constexpr (BRINDLEFOX_VECTOR_PIXELS) {
        plane.fill_lines(first, end, pixel);
    } else {
        const uint32_t pair = static_cast<uint16_t>(pixel) * 0x0001'0001U;
        for (int y = first; y < end; ++y) {
            LayerPixel* const line = plane.line(y);
            if (reinterpret_cast<uintptr_t>(line) % alignof(uint32_t) != 0) {
                std::fill_n(line, SCREEN_WIDTH, pixel);
                continue;
            }
            LayerPixel* const aligned = std::assume_aligned<alignof(uint32_t)>(line);
            // Sixteen pixels a turn, so that the compiler neither peels stores to align them
            // further nor leaves a count of them to branch on.
            for (int x = 0; x < SCREEN_WIDTH; x += 16) {
#pragma GCC unroll 8
                for (int i = 0; i < 16; i += 2) std::memcpy(aligned + x + i, &pair, sizeof pair);
            }
        }
    }
}

// The batch's lines of one plane into the other, margins and all: one block of memory.
void copy_batch(const LayerPlane& from, LayerPlane& to) {
    const int first = render_state.first_line * PLANE_PITCH;
    const int count = (render_state.end_line - render_state.first_line) * PLANE_PITCH;
    std::memcpy(to.pixels.data() + first, from.pixels.data() + first, count * sizeof(LayerPixel));
}

// The depth of the foremost pixel that a plane may hold, where it is not known.
constexpr int ANY_DEPTH = std::numeric_limits<int>::max();

// Draws layers over what the batch's lines of the plane hold, none of it in front of
// `foremost_depth`. Inlined in both its callers, so that drawing a screen stays one call.
[[gnu::always_inline]] inline void draw_layers(LayerPlane& plane, uint8_t layers,
                                               const ClipSet& clip, int foremost_depth) {
    const IoRegisterImage io = memory_map.io_image;
    // Layers mostly share their region, so its spans are kept from one to the next.
    ClipRegion region = WHOLE_LINE;
    LayerTarget latest = {plane, clip_spans(region)};
    const auto target = [&](int layer) -> const LayerTarget& {
        if (clip.visible[layer] != region) {
            region = clip.visible[layer];
            latest.spans = clip_spans(region);
        }
        return latest;
    };

    const int mode = ppu.bg_mode;
    if (mode == MODE_7) {
        // EXTBG adds BG2, made of the same texels as BG1.
        const int bg_count = io[SETINI] & SETINI_EXTBG ? 2 : 1;
        for (int bg = LAYER_BG1; bg < bg_count; ++bg) {
            if (has_layer(layers, bg)) mode7_draw(bg, mode_7_depths[bg], target(bg));
        }
    } else {
        // Each layer's pixels lie at depths of its own and the greater pixel wins, so the order in
        // which layers are drawn changes nothing but the work. Drawn from the hindmost forward, a
        // background may find all that the plane holds behind it: the first one, the likeliest to
        // cover the screen, finds the backdrop alone, and in modes 0 and 1 BG2 lies wholly in
        // front of BG3 unless BG3 is brought forward.
        for (int bg = mode_layouts[mode].bg_count - 1; bg >= 0; --bg) {
            if (!has_layer(layers, bg)) continue;
            LayerDepths depths = mode_layouts[mode].depths[bg];
            if (bg == LAYER_BG3 && (io[BGMODE] & BGMODE_BG3_IN_FRONT)) {
                depths.high = BG3_IN_FRONT_DEPTH;
            }
            const PlaneHolds beneath = BACKGROUNDS_STORE_IN_FRONT && depths.low > foremost_depth
                                           ? PlaneHolds::ONLY_WHAT_LIES_BEHIND
                                           : PlaneHolds::ANYTHING;
            gfx_draw_bg(mode, bg, depths, target(bg), beneath);
            foremost_depth = std::max<int>(foremost_depth, depths.high);
        }
    }
    if (has_layer(layers, LAYER_SPRITES)) gfx_draw_sprites(target(LAYER_SPRITES));
}

void gfx_draw_screen(LayerPlane& plane, uint8_t layers, const ClipSet& clip, LayerPixel backdrop) {
    fill_batch(plane, backdrop);
    draw_layers(plane, layers, clip, 0);  // the backdrop's depth
}

uint8_t enabled(uint8_t layers) {
    return layers & ~ppu.disabled_layers;
}

// With transparency switched off, what would have been blended in is drawn opaque instead.
void compose_opaque() {
    const RenderState& state = render_state;
    ClipSet clip = clip_windows.main;
    for (int layer = LAYER_BG1; layer <= LAYER_SPRITES; ++layer) {
        if (!has_layer(state.tm, layer)) clip.visible[layer] = clip_windows.sub.visible[layer];
    }
    const uint8_t blended = state.cgadsub & CGADSUB_SOURCES ? state.ts : 0;
    gfx_draw_screen(gfx_main_plane, enabled(state.tm) | blended, clip, 0);
    output_begin_batch();
    output_main_screen();
}

// Pseudo-hi-res shows the two screens in alternate half pixels. At 256 pixels a line the nearest
// thing is to average the backgrounds that only one of them has with the rest.
void substitute_pseudo_hires() {
    RenderState& state = render_state;
    const uint8_t on_one_screen = (state.tm ^ state.ts) & ALL_BACKGROUNDS;
    state.pseudo_hires = (memory_map.io_image[SETINI] & SETINI_PSEUDO_HIRES) &&
                         on_one_screen != 0 && (state.cgadsub & CGADSUB_SOURCES) == 0;
    if (!state.pseudo_hires) return;
    state.cgadsub = CGADSUB_HALF | ALL_LAYERS;
    state.ts = on_one_screen;
    state.tm &= ~on_one_screen;
    state.cgwsel |= CGWSEL_SUB_SCREEN;
}

ClipRegion colour_maths_region() {
    if ((render_state.cgadsub & CGADSUB_SOURCES) == 0) return 0;
    const bool inside_no_window = colour_maths_rule(render_state.cgwsel) == KEEP_INSIDE &&
                                  !clip_windows.sub.has_colour_window;
    return inside_no_window ? 0 : clip_windows.sub.visible[LAYER_COLOUR_WINDOW];
}

// The sub plane is read only where colour maths may be done. If there the main screen shows each of
// the sub screen's layers just as the sub screen does, the sub screen may draw its layers in the
// main screen's regions, and the main plane start as a copy of the sub plane. Says whether it may,
// and if so the regions.
bool draw_for_both(uint8_t sub_layers, uint8_t main_layers, ClipRegion maths, ClipSet& both) {
    both = clip_windows.sub;
    for (int layer = LAYER_BG1; layer <= LAYER_SPRITES; ++layer) {
        if (!has_layer(sub_layers, layer)) continue;
        const ClipRegion main =
            has_layer(main_layers, layer) ? clip_windows.main.visible[layer] : 0;
        const ClipRegion sub = both.visible[layer];
        if (main == sub) continue;
        if (((main ^ sub) & maths) != 0 || !gfx_drawn_alike_in_any_region(layer)) return false;
        both.visible[layer] = main;
    }
    return true;
}

// One game expects the sub screen not to show through a main screen that is clipped to black.
bool black_hides_sub_screen() {
    return clip_windows.main.has_colour_window && memory_map.rom_id.starts_with("AQT");
}

LayerPixel backdrop_pixel() {
    const uint8_t cgadsub = render_state.cgadsub;
    if (!(cgadsub & CGADSUB_BACKDROP)) return 0;
    const bool adds_to_black =
        ppu_runtime.colour_table[0] == 0 && !(cgadsub & (CGADSUB_SUBTRACT | CGADSUB_HALF));
    return adds_to_black && black_hides_sub_screen() ? 0 : PIXEL_MATHS;
}

// The screens of a batch whose colour maths takes the sub screen, and what it combines with.
//
// A layer's pixels are the same on either screen, and the greater pixel wins whatever the order of
// drawing, so a layer that both screens show need be drawn only once. Where no layer is drawn only
// the depth of a sub-screen pixel is ever read: the main screen's backdrop does for both. Kept out
// of line, so that a batch without a sub screen pays nothing for it.
[[gnu::noinline]] MathsOperand draw_with_sub_screen(uint8_t main_layers, ClipRegion maths,
                                                    LayerPixel backdrop) {
    const uint8_t sub_layers = enabled(render_state.ts) & ALL_LAYERS;
    ClipSet both;
    if (sub_layers != 0 && draw_for_both(sub_layers, main_layers, maths, both)) {
        gfx_draw_screen(gfx_sub_plane, sub_layers, both, backdrop);
        copy_batch(gfx_sub_plane, gfx_main_plane);
        draw_layers(gfx_main_plane, main_layers & ~sub_layers, clip_windows.main, ANY_DEPTH);
        return MathsOperand::SUB_SCREEN;
    }
    gfx_draw_screen(gfx_main_plane, main_layers, clip_windows.main, backdrop);
    if (sub_layers == 0) return MathsOperand::EMPTY_SUB_SCREEN;
    gfx_draw_screen(gfx_sub_plane, sub_layers, clip_windows.sub, 0);
    return MathsOperand::SUB_SCREEN;
}

// Draws both screens, and says what colour maths combines the main screen with.
MathsOperand draw_screens(ClipRegion maths) {
    const uint8_t main_layers = enabled(render_state.tm);
    const LayerPixel backdrop = backdrop_pixel();
    if (maths != 0 && (render_state.cgwsel & CGWSEL_SUB_SCREEN)) {
        return draw_with_sub_screen(main_layers, maths, backdrop);
    }
    gfx_draw_screen(gfx_main_plane, main_layers, clip_windows.main, backdrop);
    return MathsOperand::FIXED_COLOUR;
}

// Where the colour window forces the main screen to black and where it allows colour maths, for
// lines of one window position.
void output_screens(ClipRegion maths, MathsOperand operand) {
    ClipRegion black = WHOLE_LINE & ~clip_windows.main.visible[LAYER_COLOUR_WINDOW];
    // What is clipped to black has no layers to combine, unless the windows are switched off.
    output_main_screen(settings.windows_disabled ? maths : maths & ~black, operand);
    if ((black & maths) != 0 && !black_hides_sub_screen()) {
        output_operand(black & maths, operand);
        black &= ~maths;
    }
    if (black != 0) output_black(black);
}

// Each run of the batch's lines in turn, as a batch of its own drawn by `draw(positions)`.
void for_each_run(std::span<const WindowRun> runs, const auto& draw) {
    const int first = render_state.first_line, end = render_state.end_line;
    for (const WindowRun& run : runs) {
        render_state.end_line = std::min(run.end_line, end);
        if (render_state.first_line < render_state.end_line) {
            draw(run.positions);
            render_state.first_line = render_state.end_line;
        }
    }
    render_state.first_line = first;
    render_state.end_line = end;
    clip_compute_windows();
}

void compose() {
    substitute_pseudo_hires();
    const ClipRegion maths = colour_maths_region();
    const MathsOperand operand = draw_screens(maths);
    output_begin_batch();
    output_screens(maths, operand);
}

// Between runs the windows move only the colour window, and the layers come out the same on any
// spans, so the layers of all the runs are drawn at once wherever any run may show them.
void compose_runs(std::span<const WindowRun> runs) {
    substitute_pseudo_hires();
    clip_compute_windows(ppu.window_position, LayerClip::ACROSS_RUNS);
    const MathsOperand operand = draw_screens(colour_maths_region());
    output_begin_batch();
    for_each_run(runs, [=](const WindowPositions& positions) {
        clip_compute_colour_window(positions);
        output_screens(colour_maths_region(), operand);
    });
}

void catch_up_with_registers() {
    const IoRegisterImage io = memory_map.io_image;
    render_state.tm = io[TM];
    render_state.ts = io[TS];
    render_state.cgwsel = io[CGWSEL];
    render_state.cgadsub = io[CGADSUB];
    if (ppu_runtime.obj_changed) gfx_build_sprite_list();
    if (std::exchange(ppu_runtime.vram_changed, false)) {
        gfx_forget_bg_cells();
        gfx_forget_sprite_lines();
    }
}

// The runs of the batch's lines, if they were run with different window positions: those held
// back, then the rest, run with the positions of now.
std::span<const WindowRun> take_runs() {
    HeldLines& held = clip_held_lines;
    const int count = std::exchange(held.count, 0);
    const WindowRun rest = {render_state.end_line, ppu.window_position};
    if (held.runs[count - 1].positions == rest.positions) {
        if (count == 1) return {};
        held.runs[count - 1].end_line = rest.end_line;
        return {held.runs.data(), static_cast<size_t>(count)};
    }
    held.runs[count] = rest;
    return {held.runs.data(), static_cast<size_t>(count) + 1};
}

void draw_batch() {
    if (ppu.forced_blank) {
        output_black_lines();
    } else if (settings.transparency && settings.sixteen_bit_screen) {
        compose();
    } else {
        compose_opaque();
    }
}

// Apart, so that the common way through stays as short as without held lines.
[[gnu::noinline]] void draw_held_batch() {
    const std::span<const WindowRun> runs = take_runs();
    if (render_state.first_line >= render_state.end_line) return;
    if (gfx_compare_batches && shown_picture_has_batch(!runs.empty())) return;
    if (runs.empty() || ppu.forced_blank) {
        draw_batch();
    } else if (settings.transparency && settings.sixteen_bit_screen) {
        compose_runs(runs);
    } else {
        for_each_run(runs, [](const WindowPositions& positions) {
            clip_compute_windows(positions);
            compose_opaque();
        });
    }
}

}  // namespace

void gfx_render_lines() {
    catch_up_with_registers();
    render_state.first_line = ppu_runtime.pending_start;
    render_state.end_line = std::min<uint32_t>(ppu_runtime.pending_end, ppu.screen_height);
    ppu_runtime.pending_start = ppu_runtime.pending_end;
    // Lines are held back only over a move of the windows, which marks them changed.
    if (std::exchange(ppu.windows_changed, false)) {
        clip_compute_windows();
        if (clip_held_lines.count != 0) return draw_held_batch();
    }
    if (render_state.first_line >= render_state.end_line) return;
    if (gfx_compare_batches && shown_picture_has_batch(false)) return;
    draw_batch();
}
