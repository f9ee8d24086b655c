// The picture unit as the CPU sees it: its registers decoded into fields, its palette and its
// sprite table. The renderer draws from these records.
#pragma once

#include <array>
#include <cstdint>

#include "core/memory_map.h"

constexpr int BG_COUNT = 4;
constexpr int SPRITE_COUNT = 128;
constexpr int COLOUR_COUNT = 256;
constexpr int OAM_SIZE = 544;
constexpr int SCREEN_WIDTH = 256;
constexpr int SCREEN_HEIGHT = 224;
constexpr int SCREEN_HEIGHT_OVERSCAN = 239;

// What a window can mask, in the order of the registers' bits.
enum Layer : uint8_t {
    LAYER_BG1,
    LAYER_BG2,
    LAYER_BG3,
    LAYER_BG4,
    LAYER_SPRITES,
    LAYER_COLOUR_WINDOW,
    LAYER_COUNT,
};

struct BgRegisters {
    uint16_t map_base;  // VRAM word address
    int16_t vofs, hofs;
    bool big_tiles;
    uint16_t name_base;  // VRAM word address
    uint16_t map_size;
};

struct SpriteRegisters {
    int16_t x;  // -256 to 255
    uint16_t y;
    uint16_t name;
    bool vflip, hflip;
    uint8_t priority, palette;
    bool big;
};

struct PpuRegisters {
    uint8_t bg_mode;
    bool bg3_priority;
    uint8_t brightness;
    bool forced_blank;
    uint16_t screen_height;
    std::array<BgRegisters, BG_COUNT> bg;
    uint8_t mosaic_size;  // 1 to 16, but 0 until MOSAIC is first written
    std::array<bool, BG_COUNT> mosaic;
    uint8_t disabled_layers;  // a developer's switch: a bit for each Layer that is not to be drawn

    // The VRAM port.
    bool vram_inc_on_high;
    uint8_t vram_increment;
    uint16_t vram_address;
    uint16_t vram_remap_mask, vram_remap_count, vram_remap_shift;

    // The palette.
    std::array<uint16_t, COLOUR_COUNT> cgram;  // BGR555
    uint8_t cgram_address;
    bool cgram_high_phase, cgram_read_phase;
    uint8_t fixed_red, fixed_green, fixed_blue;

    // Sprites.
    std::array<uint8_t, OAM_SIZE> oam_data;
    std::array<SpriteRegisters, SPRITE_COUNT> obj;  // `oam_data`, decoded as it is written
    uint16_t oam_address, oam_address_reload;       // in words
    uint8_t oam_phase;  // bit 0: the high byte is next; bit 1: OAMADDL has just been written
    bool oam_read_phase;
    bool oam_priority_rotation;
    uint8_t first_sprite;  // may be above 127
    uint8_t obj_size_select;
    uint16_t obj_name_base, obj_name_select;  // in bytes

    // Mode 7.
    int16_t m7_a, m7_b, m7_c, m7_d, m7_x, m7_y;
    bool m7_flip_x, m7_flip_y;
    uint8_t m7_repeat;
    bool m7_product_dirty;

    // Windows.
    std::array<uint8_t, 4> window_position;  // left and right of window 1, then of window 2
    std::array<uint8_t, LAYER_COUNT> window_logic;
    std::array<bool, LAYER_COUNT> window1_enable, window2_enable;
    std::array<bool, LAYER_COUNT> window1_inside, window2_inside;  // the window is not inverted
    bool windows_changed;

    // The beam counters and the timers that watch them.
    uint16_t hv_latched_v, hv_latched_h;
    bool h_counter_phase, v_counter_phase;
    bool hv_latched;
    bool v_irq_enabled, h_irq_enabled;
    uint16_t irq_v_line, irq_h_timer;
    int16_t h_irq_position;  // `irq_h_timer` in master cycles

    // Not the picture unit's, but saved with it.
    uint32_t wram_port_address;
    uint8_t joypad1_position, joypad2_position, joypad_pair_position;
    std::array<uint8_t, 2> pointer_speed;
};
inline PpuRegisters ppu;

// What the renderer knows of a tile at one colour depth. A tile with pixels is converted in each of
// its four orientations only when it is first drawn that way: bit f is set once orientation f (a
// tile word's two flip bits) is ready. Any VRAM write that touches the tile makes it stale in all
// of them.
enum TileState : uint8_t { TILE_STALE = 0, TILE_CONVERTED = 1, TILE_BLANK = 1 << 4 };

// What is plugged into the second controller port.
enum ControllerMode : uint8_t {
    CONTROLLER_MULTITAP,
    CONTROLLER_JOYPAD,
    CONTROLLER_POINTER_1,
    CONTROLLER_POINTER_2,
    CONTROLLER_LIGHT_GUN,
};

// A 5-bit colour component at one of the sixteen screen brightnesses, rounded to the nearest.
// It is arithmetic and not a table, so that the compiler can dim many colours at once.
constexpr uint16_t ppu_brightness_scale(uint16_t component, uint16_t brightness) {
    return static_cast<uint16_t>(component * brightness + 7) / 15;
}

// What the core, the renderer and the host share while running. None of it is saved.
struct PpuRuntime {
    bool render_this_frame;  // the host's decision
    uint32_t skip_count;     // frames skipped in a row
    uint32_t frame_count, drawn_frame_count, drawn_frames_per_second;

    // Lines [pending_start, pending_end) have been run but not yet drawn.
    uint32_t pending_start, pending_end;

    uint32_t screen_height;  // as it was when the frame began

    // Set by register writes, cleared by the renderer when it has caught up.
    bool obj_changed, vram_changed;
    std::array<TileState, VRAM_SIZE / 16> tile_state_2bpp;
    std::array<TileState, VRAM_SIZE / 32> tile_state_4bpp;
    std::array<TileState, VRAM_SIZE / 64> tile_state_8bpp;

    std::array<uint16_t, COLOUR_COUNT>
        colour_table;  // the palette in RGB565, at the present brightness

    bool vram_first_read;  // the next VRAM read has not been prefetched
    uint8_t hdma_mask;     // the channels that are still running in this frame
    ControllerMode controller_mode;
    std::array<uint32_t, 5> joypads;
};
inline PpuRuntime ppu_runtime;

// Three 5-bit components as a pixel. Green's sixth bit stays 0.
constexpr uint16_t rgb565(unsigned red, unsigned green, unsigned blue) {
    return static_cast<uint16_t>(red << 11 | green << 6 | blue);
}

void ppu_reset();
void ppu_build_colour_table();

// A palette colour as a pixel, at the present brightness.
inline uint16_t ppu_screen_colour(uint16_t bgr555) {
    const auto component = [bgr555](int shift) {
        return ppu_brightness_scale(bgr555 >> shift & 0x1F, ppu.brightness);
    };
    return rgb565(component(0), component(5), component(10));
}
