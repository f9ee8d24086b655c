#include "render/shown_picture.h"

#include <algorithm>
#include <utility>

#include "core/io_registers.h"
#include "core/settings.h"
#include "render/render_state.h"
#include "render/renderer.h"

namespace {

// The registers that hold a setting, as the CPU wrote them. The data ports and their addresses are
// left out, and so are the scroll and mode-7 values, which are noted line by line.
struct RegisterRange {
    uint16_t first, end;
};
constexpr std::array<RegisterRange, 4> SETTING_REGISTERS = {{
    {INIDISP, OAMADDL},
    {BGMODE, BG1HOFS},
    {M7SEL, M7A},
    {W12SEL, SETINI + 1},
}};
constexpr size_t SETTING_REGISTER_COUNT =
    (OAMADDL - INIDISP) + (BG1HOFS - BGMODE) + (M7A - M7SEL) + (SETINI + 1 - W12SEL);

struct BackgroundInputs {
    uint16_t map_base, name_base, map_size;
    bool big_tiles, mosaic;

    bool operator==(const BackgroundInputs&) const = default;
};

// Everything a batch draws from but the memories and the lines' noted values.
struct BatchInputs {
    std::array<uint8_t, SETTING_REGISTER_COUNT> registers;

    // What the writes made of them. Most of it follows from the bytes above, but the reset and the
    // frame driver set some of it themselves.
    uint8_t bg_mode, brightness, mosaic_size, first_sprite, obj_size_select, m7_repeat;
    bool bg3_priority, forced_blank, m7_flip_x, m7_flip_y;
    uint16_t screen_height, obj_name_base, obj_name_select;
    std::array<BackgroundInputs, BG_COUNT> bg;
    std::array<uint8_t, 3> fixed_colour;
    std::array<uint8_t, 4> window_position;
    std::array<uint8_t, LAYER_COUNT> window_logic;
    std::array<bool, LAYER_COUNT> window1_enable, window2_enable, window1_inside, window2_inside;

    // The switches that change what is drawn. The cartridge's own values change with a load too,
    // and a load resets the picture unit, but nothing stops them being set between two frames.
    uint8_t disabled_layers;
    bool transparency, sixteen_bit_screen, windows_disabled, mode7_wrap_2048, mode2_plain_bg;
    int32_t opt_line_offset;

    // The frame rate, drawn over the picture where the height puts it.
    bool frame_rate_shown;
    uint32_t drawn_frames_per_second, frame_rate, frame_height;

    bool operator==(const BatchInputs&) const = default;
};

BatchInputs inputs_now() {
    BatchInputs in{};
    auto* out = in.registers.data();
    for (const RegisterRange range : SETTING_REGISTERS) {
        out = std::copy(memory_map.io_image + range.first, memory_map.io_image + range.end, out);
    }
    in.bg_mode = ppu.bg_mode;
    in.brightness = ppu.brightness;
    in.mosaic_size = ppu.mosaic_size;
    in.first_sprite = ppu.first_sprite;
    in.obj_size_select = ppu.obj_size_select;
    in.m7_repeat = ppu.m7_repeat;
    in.bg3_priority = ppu.bg3_priority;
    in.forced_blank = ppu.forced_blank;
    in.m7_flip_x = ppu.m7_flip_x;
    in.m7_flip_y = ppu.m7_flip_y;
    in.screen_height = ppu.screen_height;
    in.obj_name_base = ppu.obj_name_base;
    in.obj_name_select = ppu.obj_name_select;
    for (int bg = 0; bg < BG_COUNT; ++bg) {
        const BgRegisters& registers = ppu.bg[bg];
        in.bg[bg] = {registers.map_base, registers.name_base, registers.map_size,
                     registers.big_tiles, ppu.mosaic[bg]};
    }
    in.fixed_colour = {ppu.fixed_red, ppu.fixed_green, ppu.fixed_blue};
    in.window_position = ppu.window_position;
    in.window_logic = ppu.window_logic;
    in.window1_enable = ppu.window1_enable;
    in.window2_enable = ppu.window2_enable;
    in.window1_inside = ppu.window1_inside;
    in.window2_inside = ppu.window2_inside;

    in.disabled_layers = ppu.disabled_layers;
    in.transparency = settings.transparency;
    in.sixteen_bit_screen = settings.sixteen_bit_screen;
    in.windows_disabled = settings.windows_disabled;
    in.mode7_wrap_2048 = settings.mode7_wrap_2048;
    in.mode2_plain_bg = settings.mode2_plain_bg;
    in.opt_line_offset = settings.opt_line_offset;

    in.frame_rate_shown = settings.display_frame_rate;
    if (in.frame_rate_shown) {
        in.drawn_frames_per_second = ppu_runtime.drawn_frames_per_second;
        in.frame_rate = memory_map.frame_rate;
    }
    in.frame_height = ppu_runtime.screen_height;
    return in;
}

// The screen. When it is whole, each of its lines was drawn from `inputs`, from the memories as
// they were at the last batch, and from the line's noted values as they stand.
struct {
    bool whole;
    BatchInputs inputs;
} screen;

// The frame being drawn, and whether it comes out whole: its batches all drawn or kept from the
// inputs of its first and with no change to the memories after the first, one after the other from
// line 0.
struct {
    int batches;
    bool whole;
    BatchInputs inputs;
    int end_line;
} frame;

}  // namespace

void gfx_forget_picture() {
    screen.whole = false;
    gfx_memory_changed = true;
}

void shown_picture_begin_frame() {
    frame.batches = 0;
    frame.whole = gfx_compare_batches = true;
    gfx_compare_line_values = screen.whole && !gfx_memory_changed && inputs_now() == screen.inputs;
    gfx_line_values_changed = !gfx_compare_line_values;
}

bool shown_picture_has_batch(bool windows_moved) {
    const bool memory_changed = std::exchange(gfx_memory_changed, false);
    const int first_line = render_state.first_line;
    const BatchInputs now = inputs_now();
    if (frame.batches++ == 0) {
        frame.inputs = now;
        frame.whole = first_line == 0 && !windows_moved;
    } else {
        frame.whole = frame.whole && !memory_changed && !windows_moved &&
                      first_line == frame.end_line && now == frame.inputs;
    }
    frame.end_line = render_state.end_line;

    if (screen.whole && !memory_changed && !gfx_line_values_changed && !windows_moved &&
        now == screen.inputs) {
        return true;
    }
    // What is drawn from here on is drawn over the screen as it was. Once the frame cannot come out
    // whole either, the later batches of the frame are drawn without a look: a change to the
    // memories that they leave unnoted counts against the next frame's first batch, which draws
    // anyway.
    screen.whole = false;
    gfx_compare_batches = frame.whole;
    return false;
}

void shown_picture_end_frame() {
    // A message is not among the inputs, so a screen that shows one is not kept.
    screen.whole = frame.whole && frame.batches != 0 && frame.end_line == ppu.screen_height &&
                   render_state.message == nullptr;
    if (screen.whole) screen.inputs = frame.inputs;
}
