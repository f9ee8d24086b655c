// What the renderer's files share: the batch of lines being drawn, and the values noted for each
// line as the beam passed it.
#pragma once

#include <array>
#include <cstdint>

#include "core/ppu.h"
#include "render/clip_windows.h"
#include "render/layer_plane.h"

constexpr uint8_t BGMODE_BG3_IN_FRONT = 0x08;
constexpr uint8_t CGWSEL_DIRECT_COLOUR = 0x01;
constexpr uint8_t CGWSEL_SUB_SCREEN = 0x02;  // the second operand, in place of the fixed colour
constexpr uint8_t CGADSUB_BACKDROP = 0x20;
constexpr uint8_t CGADSUB_HALF = 0x40;
constexpr uint8_t CGADSUB_SUBTRACT = 0x80;
constexpr uint8_t SETINI_PSEUDO_HIRES = 0x08;
constexpr uint8_t SETINI_EXTBG = 0x40;

// TM, TS, TMW, TSW and CGADSUB have a bit for each Layer.
constexpr uint8_t ALL_BACKGROUNDS = 0x0F;
constexpr uint8_t ALL_LAYERS = 0x1F;

constexpr bool has_layer(uint8_t layers, int layer) {
    return (layers >> layer & 1) != 0;
}

// CGWSEL says twice what the colour window keeps: of the main screen, and of colour maths.
enum ColourWindowRule : uint8_t { KEEP_EVERYWHERE, KEEP_INSIDE, KEEP_OUTSIDE, KEEP_NOWHERE };

constexpr ColourWindowRule main_screen_rule(uint8_t cgwsel) {
    return static_cast<ColourWindowRule>(cgwsel >> 6);
}

constexpr ColourWindowRule colour_maths_rule(uint8_t cgwsel) {
    return static_cast<ColourWindowRule>(cgwsel >> 4 & 3);
}

constexpr int MODE_7 = 7;

struct RenderState {
    int first_line, end_line;  // the batch is [first_line, end_line)

    // The batch's copies of the registers, which pseudo-hi-res rewrites.
    uint8_t tm, ts, cgwsel, cgadsub;
    bool pseudo_hires;

    const char* message;  // shown over the picture; null for none
    int32_t message_frames;
};
inline RenderState render_state;

inline LayerPlane gfx_main_plane, gfx_sub_plane;

// Where a layer is to be drawn.
struct LayerTarget {
    LayerPlane& plane;
    ClipSpans spans;
};

// PIXEL_MATHS, if CGADSUB selects the layer.
inline LayerPixel maths_flag(int layer) {
    return has_layer(render_state.cgadsub, layer) ? PIXEL_MATHS : 0;
}

// Word-aligned, so that a processor without unaligned loads copies one in a load, not a call.
struct alignas(uint32_t) Scroll {
    uint16_t vertical;  // the register plus 1: the first line of the picture is the beam's second
    uint16_t horizontal;

    bool operator==(const Scroll&) const = default;
};
inline std::array<std::array<Scroll, BG_COUNT>, SCREEN_HEIGHT_OVERSCAN> gfx_line_scroll;

struct Mode7Params {
    int16_t a, b, c, d;
    int16_t centre_x, centre_y;
};
inline std::array<Mode7Params, SCREEN_HEIGHT_OVERSCAN> mode7_line_params;
