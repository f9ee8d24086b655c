// The two windows, and what they leave visible of each layer.
//
// The windows' four edges cut a line into five segments, some perhaps empty. Whatever the windows
// select is a set of those segments, so combining and intersecting are operations on five bits.
#pragma once

#include <array>
#include <cstdint>

#include "core/ppu.h"
#include "render/pixel_group.h"

// A bit for each segment, from left to right.
using ClipRegion = uint8_t;
constexpr int SEGMENT_COUNT = 5;
constexpr ClipRegion WHOLE_LINE = (1 << SEGMENT_COUNT) - 1;

// For the layers that are drawn: where. For the colour window: where the main screen is not forced
// to black (main set), or where colour maths is allowed (sub set).
struct ClipSet {
    std::array<ClipRegion, LAYER_COUNT> visible;
    bool has_colour_window;  // something restricts it, even if the whole line is left just now
};

struct ClipWindows {
    std::array<int, SEGMENT_COUNT + 1> edges;
    ClipSet main, sub;
};
inline ClipWindows clip_windows;

// Left and right of window 1, then of window 2, as WH0-WH3 hold them.
using WindowPositions = std::array<uint8_t, 4>;

// Lines that were run with the same window positions. Lines held back over a change of the
// positions are drawn in one batch with those after them, a run at a time where the colour window
// decides; a run ends where the next begins.
struct WindowRun {
    int end_line;
    WindowPositions positions;
};

struct HeldLines {
    int count;
    std::array<WindowRun, SCREEN_HEIGHT_OVERSCAN + 1> runs;  // and the batch's last run
};
inline HeldLines clip_held_lines;

// Columns [left, right).
struct Span {
    int left, right;

    bool is_whole_line() const { return right - left == SCREEN_WIDTH; }
    bool operator==(const Span&) const = default;
};

// A region's spans, from left to right. None is empty and no two touch.
struct ClipSpans {
    int count;
    std::array<Span, (SEGMENT_COUNT + 1) / 2> spans;

    const Span* begin() const { return spans.data(); }
    const Span* end() const { return spans.data() + count; }
    bool operator==(const ClipSpans&) const = default;
};

// Whether the batch's layers are clipped as one line, or their lines may have different window
// positions. Then the colour window is taken to keep the whole line wherever its edges decide,
// for each run's output to cut to the run's own windows.
enum class LayerClip : uint8_t { ONE_LINE, ACROSS_RUNS };

void clip_compute_windows(const WindowPositions& positions = ppu.window_position,
                          LayerClip layer_clip = LayerClip::ONE_LINE);

// The colour window's regions alone, and the segments they are made of, for lines whose layers
// have been drawn.
void clip_compute_colour_window(const WindowPositions& positions);

// Whether a change of window `window`'s position moves only the colour window, and no layer that
// either screen may draw.
bool clip_window_moves_only_colour_window(int window);

ClipSpans clip_join_segments(ClipRegion region);

inline ClipSpans clip_spans(ClipRegion region) {
    if (region == WHOLE_LINE) return {.count = 1, .spans = {{{0, SCREEN_WIDTH}}}};
    return clip_join_segments(region);
}

// The mask of the pixels outside `span`, for a group that begins at column `x` and has at least one
// pixel on the screen.
[[gnu::always_inline]] inline PixelGroup outside_span(Span span, int x) {
    constexpr int REACH = SCREEN_WIDTH + GROUP_WIDTH;
    static constexpr auto is_negative = [] {
        std::array<int16_t, 2 * REACH> mask{};
        for (int i = 0; i < REACH; ++i) mask[i] = -1;
        return mask;
    }();
    const int16_t* const at_x = is_negative.data() + REACH + x;
    return load_group<PixelGroup>(at_x - span.left) | ~load_group<PixelGroup>(at_x - span.right);
}
