// One batch of lines: which layers go on which screen, and how the two screens become a picture.
#include <algorithm>
#include <cstring>
#include <memory>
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

void gfx_draw_screen(LayerPlane& plane, uint8_t layers, const ClipSet& clip, LayerPixel backdrop) {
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
    fill_batch(plane, backdrop);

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
        int foremost_depth = 0;  // of what the plane holds: the backdrop's, just filled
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

MathsOperand draw_sub_screen() {
    if (!(render_state.cgwsel & CGWSEL_SUB_SCREEN)) return MathsOperand::FIXED_COLOUR;
    const uint8_t layers = enabled(render_state.ts) & ALL_LAYERS;
    if (layers == 0) return MathsOperand::EMPTY_SUB_SCREEN;
    gfx_draw_screen(gfx_sub_plane, layers, clip_windows.sub, 0);
    return MathsOperand::SUB_SCREEN;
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

void compose() {
    substitute_pseudo_hires();
    gfx_draw_screen(gfx_main_plane, enabled(render_state.tm), clip_windows.main, backdrop_pixel());

    ClipRegion black = WHOLE_LINE & ~clip_windows.main.visible[LAYER_COLOUR_WINDOW];
    const ClipRegion maths = colour_maths_region();
    const MathsOperand operand = maths != 0 ? draw_sub_screen() : MathsOperand::FIXED_COLOUR;
    // What is clipped to black has no layers to combine, unless the windows are switched off.
    output_main_screen(settings.windows_disabled ? maths : maths & ~black, operand);
    if ((black & maths) != 0 && !black_hides_sub_screen()) {
        output_operand(black & maths, operand);
        black &= ~maths;
    }
    if (black != 0) output_black(black);
}

void catch_up_with_registers() {
    const IoRegisterImage io = memory_map.io_image;
    render_state.tm = io[TM];
    render_state.ts = io[TS];
    render_state.cgwsel = io[CGWSEL];
    render_state.cgadsub = io[CGADSUB];
    if (ppu_runtime.obj_changed) gfx_build_sprite_list();
    if (std::exchange(ppu.windows_changed, false)) clip_compute_windows();
    if (std::exchange(ppu_runtime.vram_changed, false)) {
        gfx_forget_bg_cells();
        gfx_forget_sprite_lines();
    }
}

}  // namespace

void gfx_render_lines() {
    catch_up_with_registers();
    render_state.first_line = ppu_runtime.pending_start;
    render_state.end_line = std::min<uint32_t>(ppu_runtime.pending_end, ppu.screen_height);
    ppu_runtime.pending_start = ppu_runtime.pending_end;
    if (render_state.first_line >= render_state.end_line) return;
    if (gfx_compare_batches && shown_picture_has_batch()) return;

    if (ppu.forced_blank) {
        output_black_lines();
    } else if (settings.transparency && settings.sixteen_bit_screen) {
        compose();
    } else {
        compose_opaque();
    }
}
