// Writes to 0x2000-0x3FFF. The renderer is behind the CPU, so a write that changes the picture has
// the lines that have already been run drawn first.
#include <algorithm>

#include "chips/srtc/srtc.h"
#include "chips/superfx/superfx.h"
#include "core/io_registers.h"
#include "core/ppu.h"
#include "core/ppu_ports.h"
#include "core/settings.h"
#include "core/sound_ports.h"
#include "render/renderer.h"
#include "sa1/sa1.h"
#include "support/bytes.h"

namespace {

// Bit 1 of oam_phase, set by a write to OAMADDL and cleared by one to OAMADDH. Bit 0 is the half
// that ppu_oam_write stores next.
constexpr uint8_t OAM_PHASE_NEW_ADDRESS = 0x02;
constexpr uint8_t SETINI_OVERSCAN = 0x04;

constexpr bool bit(uint8_t value, unsigned number) {
    return value >> number & 1;
}

void write_inidisp(uint8_t value) {
    const uint8_t brightness = value & 0x0F;
    if (brightness != ppu.brightness) {
        // The brightness must be stored before the table is rebuilt from it. A change of forced
        // blank alone leaves the table as it is.
        ppu.brightness = brightness;
        ppu_build_colour_table();
    }
    ppu.forced_blank = value & INIDISP_FORCED_BLANK;
}

void write_obsel(uint8_t value) {
    // A value of 0x6A gives a base of 0x8000, a select offset of 0x2000 and size pair 3.
    ppu.obj_name_base = (value & 3) << 14;
    ppu.obj_name_select = (value >> 3 & 3) << 13;
    ppu.obj_size_select = value >> 5;
    ppu_runtime.obj_changed = true;
}

void write_bgmode(uint8_t value) {
    ppu.bg_mode = value & 7;
    ppu.bg3_priority = bit(value, 3);
    for (unsigned bg = 0; bg < BG_COUNT; ++bg) ppu.bg[bg].big_tiles = bit(value, 4 + bg);
}

void write_mosaic(uint8_t value) {
    // The high nibble is the size less one: 0x31 means blocks of 4 on the first background only.
    // At size 1 the mosaic is off for every background, whatever the low bits say.
    ppu.mosaic_size = (value >> 4) + 1;
    for (unsigned bg = 0; bg < BG_COUNT; ++bg)
        ppu.mosaic[bg] = ppu.mosaic_size > 1 && bit(value, bg);
}

void write_window_selects(unsigned first_layer, uint8_t value) {
    // The low nibble belongs to the first layer and the high nibble to the next. The "inside" bits
    // are stored inverted: a nibble of 2 enables window 1 with window1_inside true, and a nibble
    // of 3 enables it with window1_inside false.
    for (unsigned layer = first_layer; layer < first_layer + 2; ++layer, value >>= 4) {
        ppu.window1_inside[layer] = !bit(value, 0);
        ppu.window1_enable[layer] = bit(value, 1);
        ppu.window2_inside[layer] = !bit(value, 2);
        ppu.window2_enable[layer] = bit(value, 3);
    }
}

void write_window_logic(unsigned first_layer, unsigned end_layer, uint8_t value) {
    // Two bits for each layer, lowest first.
    for (unsigned layer = first_layer; layer < end_layer; ++layer, value >>= 2) {
        ppu.window_logic[layer] = value & 3;
    }
}

void write_coldata(uint8_t value) {
    const uint8_t intensity = value & 0x1F;
    // One write can set several components: 0xBF puts red and blue at 31 and leaves green alone.
    if (bit(value, 5)) ppu.fixed_red = intensity;
    if (bit(value, 6)) ppu.fixed_green = intensity;
    if (bit(value, 7)) ppu.fixed_blue = intensity;
}

// The registers that hold a setting, for which writing the same value again means nothing.
void write_setting(uint8_t value, uint16_t address) {
    // The image still holds the previous value here, because io_write_ppu updates it only after
    // the handler returns.
    if (value == memory_map.io_image[address]) return;
    // This has to come before any field changes, or lines already run would be drawn with the new
    // setting.
    gfx_flush_lines();
    if (address >= W12SEL && address <= CGWSEL) ppu.windows_changed = true;

    switch (address) {
    case INIDISP: write_inidisp(value); break;
    case OBSEL: write_obsel(value); break;
    case BGMODE: write_bgmode(value); break;
    case MOSAIC: write_mosaic(value); break;
    case BG1SC:
    case BG2SC:
    case BG3SC:
    case BG4SC:
        // A value of 0x59 gives a map base of 0x5800 and map size 1.
        ppu.bg[address - BG1SC].map_base = (value & 0x7C) << 8;
        ppu.bg[address - BG1SC].map_size = value & 3;
        break;
    case BG12NBA:
    case BG34NBA:
        // Each register serves two backgrounds: 0x42 in BG12NBA puts the first at 0x2000 and the
        // second at 0x4000.
        ppu.bg[2 * (address - BG12NBA)].name_base = (value & 7) << 12;
        ppu.bg[2 * (address - BG12NBA) + 1].name_base = (value >> 4 & 7) << 12;
        break;
    case M7SEL:
        ppu.m7_flip_x = bit(value, 0);
        ppu.m7_flip_y = bit(value, 1);
        ppu.m7_repeat = value >> 6;
        break;
    case W12SEL:
    case W34SEL:
    case WOBJSEL: write_window_selects(2 * (address - W12SEL), value); break;
    case WBGLOG: write_window_logic(LAYER_BG1, LAYER_SPRITES, value); break;
    case WOBJLOG: write_window_logic(LAYER_SPRITES, LAYER_COUNT, value); break;
    case COLDATA: write_coldata(value); break;
    default: break;  // The renderer reads the others from the register image.
    }
}

// While a window's move reaches only the colour window, the lines already run need not be drawn
// first: the renderer holds them back with a note of the positions they were run with.
void write_window_position(uint8_t value, uint16_t address) {
    if (value == memory_map.io_image[address]) return;
    // WH0 and WH1 are the edges of window 0, WH2 and WH3 those of window 1. The call must precede
    // the store below, since it notes the old positions.
    if (!gfx_hold_lines_over_window_move((address - WH0) / 2)) gfx_flush_lines();
    ppu.windows_changed = true;
    ppu.window_position[address - WH0] = value;
}

// The sprite list is made when a batch begins, from the first sprite of then.
void set_first_sprite(unsigned sprite) {
    if (sprite != ppu.first_sprite) gfx_draw_held_lines();
    ppu.first_sprite = sprite;
}

void write_oam_address_low(uint8_t value) {
    // This assigns the whole address, so bit 8 is cleared until OAMADDH supplies it.
    ppu.oam_address = ppu.oam_address_reload = value;
    ppu.oam_phase = OAM_PHASE_NEW_ADDRESS;
    ppu.oam_read_phase = false;
    if (ppu.oam_priority_rotation) set_first_sprite(value % SPRITE_COUNT);
}

void write_oam_address_high(uint8_t value) {
    ppu.oam_priority_rotation = bit(value, 7);
    if (ppu.oam_priority_rotation) set_first_sprite(ppu.oam_address % SPRITE_COUNT);
    // Bit 8 is taken only while the mark from an OAMADDL write stands. Otherwise the write affects
    // just the rotation flag, the phases and the reload value.
    if (ppu.oam_phase & OAM_PHASE_NEW_ADDRESS) set_byte(ppu.oam_address, 1, value & 1);
    ppu.oam_phase = 0;
    ppu.oam_read_phase = false;
    ppu.oam_address_reload = ppu.oam_address;
}

void write_vmain(uint8_t value) {
    constexpr uint8_t increments[] = {1, 32, 128, 128};
    const unsigned remap = value >> 2 & 3;
    ppu.vram_inc_on_high = bit(value, 7);
    // Remapping forces a step of 1, whatever the low two bits ask for.
    ppu.vram_increment = remap != 0 ? 1 : increments[value & 3];
    // Zero means no remapping; remapped() and ppu_vram_write_block both test for it.
    ppu.vram_remap_count = 0;
    if (remap != 0) {
        // Modes 1, 2 and 3 give shifts of 5, 6 and 7, counts of 32, 64 and 128, and masks of 255,
        // 511 and 1023.
        ppu.vram_remap_shift = 4 + remap;
        ppu.vram_remap_count = 1 << ppu.vram_remap_shift;
        ppu.vram_remap_mask = 8 * ppu.vram_remap_count - 1;
    }
}

// The 16-bit registers behind one address take their low byte first, then their high byte.
void shift_in(int16_t& word, uint8_t value) {
    // The old high byte drops to the low half: 0x34 followed by 0x12 leaves 0x1234. After a single
    // write the word is half old.
    word = static_cast<int16_t>(value << 8 | high_byte(word));
}

// Scroll and mode-7 values need no flush, because the renderer notes them line by line.
void write_picture_register(uint8_t value, uint16_t address) {
    switch (address) {
    case OAMADDL: write_oam_address_low(value); break;
    case OAMADDH: write_oam_address_high(value); break;
    case OAMDATA: ppu_oam_write(value); break;
    case BG1HOFS:
    case BG2HOFS:
    case BG3HOFS:
    // Horizontal and vertical registers alternate, so a background's number is half the distance
    // from the first.
    case BG4HOFS: shift_in(ppu.bg[(address - BG1HOFS) / 2].hofs, value); break;
    case BG1VOFS:
    case BG2VOFS:
    case BG3VOFS:
    case BG4VOFS: shift_in(ppu.bg[(address - BG1VOFS) / 2].vofs, value); break;
    case VMAIN: write_vmain(value); break;
    case VMADDL:
    case VMADDH:
        // The next read must come from the new address itself, not from the word before it.
        ppu_runtime.vram_first_read = true;
        set_byte(ppu.vram_address, address - VMADDL, value);
        break;
    case VMDATAL:
        ppu_runtime.vram_first_read = true;
        ppu_vram_write_low(value);
        break;
    case VMDATAH:
        ppu_runtime.vram_first_read = true;
        ppu_vram_write_high(value);
        break;
    case M7A:
        ppu.m7_product_dirty = true;
        shift_in(ppu.m7_a, value);
        break;
    case M7B:
        ppu.m7_product_dirty = true;
        shift_in(ppu.m7_b, value);
        break;
    case M7C: shift_in(ppu.m7_c, value); break;
    case M7D: shift_in(ppu.m7_d, value); break;
    case M7X: shift_in(ppu.m7_x, value); break;
    case M7Y: shift_in(ppu.m7_y, value); break;
    case CGADD:
        ppu.cgram_address = value;
        // A new palette address makes both the next write and the next read start with a low byte.
        ppu.cgram_high_phase = ppu.cgram_read_phase = false;
        break;
    case CGDATA: ppu_cgram_write(value); break;
    case WH0:
    case WH1:
    case WH2:
    case WH3: write_window_position(value, address); break;
    case SETINI:
        if (value == memory_map.io_image[SETINI]) break;
        gfx_draw_held_lines();
        ppu.screen_height = value & SETINI_OVERSCAN ? SCREEN_HEIGHT_OVERSCAN : SCREEN_HEIGHT;
        break;
    default: write_setting(value, address);
    }
}

// The SA-1 and the SuperFX keep their own parts of the register image.
void write_cartridge_register(uint8_t value, uint16_t address) {
    if (settings.sa1) {
        if (address >= SA1_REGISTERS_FIRST && address <= SA1_REGISTERS_LAST) {
            sa1_settle();
            // Returns early so that the register image is left to the chip; the same goes for the
            // SuperFX range below. Other addresses fall through to the plain store at the end.
            return sa1_write_register(value, address);
        }
    } else if (address >= FX_REGISTERS_FIRST && address <= FX_REGISTERS_LAST) {
        if (settings.superfx) fx_write_register(value, address);
        return;
    } else if (address == SRTC_WRITE_PORT && settings.srtc) {
        srtc_write(value);
    }
    memory_map.io_image[address] = value;
}

}  // namespace

void io_write_ppu(uint8_t value, uint16_t address) {
    if (address < INIDISP || address > WMADDH) return write_cartridge_register(value, address);

    if (address <= SETINI) {
        write_picture_register(value, address);
    } else if (address <= STAT78) {
        // Leaves before the image is written, because read_product and read_status keep or take
        // their values there.
        return;  // read-only
    } else if (address <= APUIO_LAST) {
        sound_ports_write(value, address);
    } else if (address == WMDATA) {
        ppu_wram_port_write(value);
    } else {
        set_byte(ppu.wram_port_address, address - WMADDL, value);
        // The three address bytes can name more than the work RAM holds, so the result is wrapped
        // after each one.
        ppu.wram_port_address %= RAM_SIZE;
    }
    // Comes last, since the handlers compare the new value with the one still in the image.
    memory_map.io_image[address] = value;
}
