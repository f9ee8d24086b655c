/*
 * Turns the window positions and the PPU's window settings into a set of line segments for each
 * layer on each screen. The line is first cut at the windows' edges, which go into the shared
 * clip_windows.edges, and the segments of each window are then combined by bit operations into the
 * visible regions. A region means columns only through the edges it was computed with, so storing
 * other edges changes what older regions stand for. clip_join_segments turns a region back into
 * columns with the edges held at that moment.
 */
#include "render/clip_windows.h"

#include <algorithm>

#include "core/io_registers.h"
#include "core/settings.h"
#include "render/render_state.h"
#include "render/renderer.h"

namespace {

enum WindowLogic : uint8_t { LOGIC_OR, LOGIC_AND, LOGIC_XOR, LOGIC_XNOR };

// The segments that each window covers.
struct Windows {
    ClipRegion first, second;
};

// Exclusive-or keeps the bits above the fifth clear, where ~ would set them and send
// clip_join_segments past the last edge.
ClipRegion complement(ClipRegion region) {
    return region ^ WHOLE_LINE;
}

// The right edge belongs to the window, and a window whose edges have crossed is empty.
Span window_span(const WindowPositions& positions, int window) {
    // The sum is an int, so a right edge of 255 gives 256 and does not wrap. Left 20 with right 10
    // gives [20, 20).
    const int left = positions[2 * window];
    const int right = positions[2 * window + 1];
    return {left, std::max(left, right + 1)};
}

ClipRegion segments_within(Span window) {
    ClipRegion region = 0;
    // The first segment lies left of both windows and the last lies right of both, so neither can
    // belong to one. No window edge falls inside a segment, so testing where it starts is enough.
    for (int segment = 1; segment < SEGMENT_COUNT - 1; ++segment) {
        const int start = clip_windows.edges[segment];
        if (start >= window.left && start < window.right) region |= 1 << segment;
    }
    return region;
}

Windows cut_line_into_segments(const WindowPositions& positions) {
    const Span first = window_span(positions, 0);
    const Span second = window_span(positions, 1);
    const int later_left = std::max(first.left, second.left);
    const int earlier_right = std::min(first.right, second.right);
    // Windows 10-99 and 50-200 give edges 0, 10, 50, 100, 201, so the first window is 0b00110 and
    // the second 0b01100. If they do not overlap, the earlier right edge comes before the later
    // left one, and the middle segment is the gap between them.
    clip_windows.edges = {0,
                          std::min(first.left, second.left),
                          std::min(later_left, earlier_right),
                          std::max(later_left, earlier_right),
                          std::max(first.right, second.right),
                          SCREEN_WIDTH};
    return {segments_within(first), segments_within(second)};
}

bool has_window(int layer) {
    return ppu.window1_enable[layer] || ppu.window2_enable[layer];
}

bool has_window(int layer, int window) {
    return window == 0 ? ppu.window1_enable[layer] : ppu.window2_enable[layer];
}

// What the layer's windows cover between them.
ClipRegion covered(int layer, Windows windows) {
    const ClipRegion first = ppu.window1_inside[layer] ? windows.first : complement(windows.first);
    const ClipRegion second =
        ppu.window2_inside[layer] ? windows.second : complement(windows.second);
    // A disabled window must drop out before the logic is applied, since its inverted region would
    // otherwise count. With both disabled nothing is covered.
    if (!ppu.window1_enable[layer]) return ppu.window2_enable[layer] ? second : 0;
    if (!ppu.window2_enable[layer]) return first;
    switch (ppu.window_logic[layer]) {
    case LOGIC_OR: return first | second;
    case LOGIC_AND: return first & second;
    case LOGIC_XOR: return first ^ second;
    default: return complement(first ^ second);
    }
}

// What the colour window keeps of the set's line.
ClipRegion compute_colour_window(ClipSet& set, Windows windows, ColourWindowRule rule,
                                 LayerClip layer_clip) {
    const bool windowed =
        rule != KEEP_EVERYWHERE && has_window(LAYER_COLOUR_WINDOW) && !settings.windows_disabled;
    ClipRegion kept = WHOLE_LINE;
    if (rule == KEEP_NOWHERE) {
        kept = 0;
    } else if (windowed && layer_clip == LayerClip::ONE_LINE) {
        const ClipRegion inside = covered(LAYER_COLOUR_WINDOW, windows);
        kept = rule == KEEP_INSIDE ? inside : complement(inside);
    }
    // Set from the rule and not from `kept`, which is still the whole line when the layers are
    // clipped across runs.
    set.has_colour_window = windowed || rule == KEEP_NOWHERE;
    set.visible[LAYER_COLOUR_WINDOW] = kept;
    return kept;
}

void compute_set(ClipSet& set, Windows windows, ColourWindowRule rule, uint8_t masked_layers,
                 LayerClip layer_clip) {
    const ClipRegion kept = compute_colour_window(set, windows, rule, layer_clip);
    // No layer is drawn where the colour window would throw its pixels away.
    std::fill_n(set.visible.begin(), LAYER_COLOUR_WINDOW,
                settings.windows_disabled ? WHOLE_LINE : kept);
    if (settings.windows_disabled || masked_layers == 0) return;
    for (int layer = LAYER_BG1; layer <= LAYER_SPRITES; ++layer) {
        // A masked layer with no window enabled loses nothing, as covered() gives 0 for it.
        if (has_layer(masked_layers, layer)) set.visible[layer] &= ~covered(layer, windows);
    }
}

}  // namespace

void clip_reset() {
    clip_windows = {};
    clip_held_lines.count = 0;
}

// A layer's window covers the same columns wherever the other window is, and the windows do
// nothing while they are switched off.
bool clip_window_moves_only_colour_window(int window) {
    if (settings.windows_disabled) return true;
    const IoRegisterImage io = memory_map.io_image;
    // A layer is masked on a screen only if it is enabled there and its window mask is too; either
    // screen is enough to count.
    const uint8_t masked_layers = (io[TM] & io[TMW]) | (io[TS] & io[TSW]);
    for (int layer = LAYER_BG1; layer <= LAYER_SPRITES; ++layer) {
        if (has_layer(masked_layers, layer) && has_window(layer, window)) return false;
    }
    return true;
}

void clip_compute_windows(const WindowPositions& positions, LayerClip layer_clip) {
    const IoRegisterImage io = memory_map.io_image;
    const Windows windows = cut_line_into_segments(positions);
    compute_set(clip_windows.main, windows, main_screen_rule(io[CGWSEL]), io[TM] & io[TMW],
                layer_clip);
    compute_set(clip_windows.sub, windows, colour_maths_rule(io[CGWSEL]), io[TS] & io[TSW],
                layer_clip);
    // Without colour maths nothing shows the sub screen, even if the windows are switched off.
    if (colour_maths_rule(io[CGWSEL]) == KEEP_NOWHERE) clip_windows.sub.visible = {};
}

// This replaces the edges that both sets share but leaves the layers' regions as they were, so
// those no longer match the edges afterwards.
void clip_compute_colour_window(const WindowPositions& positions) {
    const uint8_t cgwsel = memory_map.io_image[CGWSEL];
    const Windows windows = cut_line_into_segments(positions);
    compute_colour_window(clip_windows.main, windows, main_screen_rule(cgwsel),
                          LayerClip::ONE_LINE);
    compute_colour_window(clip_windows.sub, windows, colour_maths_rule(cgwsel),
                          LayerClip::ONE_LINE);
}

ClipSpans clip_join_segments(ClipRegion region) {
    ClipSpans joined{};
    // No column is -1, so the first span found always opens a new entry, even at column 0.
    int last_right = -1;
    for (int segment = 0; region >> segment != 0; ++segment) {
        const Span span = {clip_windows.edges[segment], clip_windows.edges[segment + 1]};
        // An empty segment leaves last_right alone, so the segments on either side of it can still
        // join.
        if (!(region >> segment & 1) || span.left == span.right) continue;
        // With edges 0, 10, 50, 100, 201 and region 0b10110, segment 2 starts where segment 1
        // ended and extends it to [10, 100), while segment 4 opens a second span at 201.
        if (span.left != last_right) joined.spans[joined.count++].left = span.left;
        joined.spans[joined.count - 1].right = last_right = span.right;
    }
    return joined;
}
