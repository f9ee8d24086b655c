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

void clip_compute_windows();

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
