// The core and the renderer use these fields as indexes, shifts and divisors without a check,
// because no register write can put them out of range. A file can. Whatever the console can
// produce passes through here unchanged.
#include <algorithm>

#include "cartridge/state/restore.h"
#include "core/cpu.h"
#include "core/dma.h"
#include "core/ppu.h"
#include "core/settings.h"
#include "core/w65816/control_operations.h"

namespace {

constexpr int32_t LAST_PAL_LINE = 311;

constexpr uint16_t NINE_BITS = 0x1FF;

void limit_cpu() {
    cpu_state.flags &= EVENT_NMI | EVENT_IRQ | EVENT_IRQ_MASK_LATE | CPU_FLAGS_KEPT_BY_LOAD;
    cpu_state.irq_sources &= IRQ_H_TIMER | IRQ_V_TIMER | IRQ_SUPERFX | IRQ_SA1_DMA | IRQ_SA1;
    cpu_state.cycles = std::clamp(cpu_state.cycles, EARLIEST_CYCLE, LATEST_CYCLE);
    cpu_state.scan_line = std::clamp(cpu_state.scan_line, 0, LAST_PAL_LINE);
    if (cpu_state.fast_rom_speed != FAST_CYCLES) cpu_state.fast_rom_speed = SLOW_CYCLES;

    cpu_registers.p &= FLAG_EMULATION | 0xFF;
    w65816::apply_register_widths(cpu_registers);
}

void limit_backgrounds() {
    constexpr uint8_t LARGEST_MOSAIC = 16;
    ppu.bg_mode &= 7;
    for (BgRegisters& bg : ppu.bg) {
        bg.map_base &= 0x7C00;   // steps of 1 K words
        bg.name_base &= 0x7000;  // steps of 4 K words
        bg.map_size &= 3;
    }
    ppu.mosaic_size = std::min(ppu.mosaic_size, LARGEST_MOSAIC);
    if (ppu.mosaic_size <= 1) ppu.mosaic = {};
    ppu.m7_repeat &= 3;
}

void limit_sprites() {
    ppu.obj_name_base &= 0xC000;    // steps of 16 KB
    ppu.obj_name_select &= 0x6000;  // steps of 8 KB
    ppu.obj_size_select &= 7;
    for (SpriteRegisters& sprite : ppu.obj) {
        sprite.x = static_cast<int16_t>((sprite.x & 0xFF) - (sprite.x & 0x100));
        sprite.y &= 0xFF;
        sprite.name &= NINE_BITS;
        sprite.priority &= 3;
        sprite.palette &= 7;
    }
}

void limit_screen() {
    ppu.screen_height = ppu.screen_height > SCREEN_HEIGHT ? SCREEN_HEIGHT_OVERSCAN : SCREEN_HEIGHT;
    ppu.brightness &= 0x0F;
    for (uint16_t& colour : ppu.cgram) colour &= 0x7FFF;
    for (uint8_t* part : {&ppu.fixed_red, &ppu.fixed_green, &ppu.fixed_blue}) *part &= 0x1F;
    for (uint8_t& logic : ppu.window_logic) logic &= 3;
}

// The shift and the mask stay behind when remapping is turned off.
void limit_vram_port() {
    const uint16_t shift = ppu.vram_remap_shift;
    if (shift >= 5 && shift <= 7) {
        ppu.vram_remap_mask = (8 << shift) - 1;
        if (ppu.vram_remap_count != 0) ppu.vram_remap_count = 1 << shift;
    } else {
        ppu.vram_remap_shift = ppu.vram_remap_mask = ppu.vram_remap_count = 0;
    }
    const bool wide_step = ppu.vram_increment == 32 || ppu.vram_increment == 128;
    if (!wide_step || ppu.vram_remap_count != 0) ppu.vram_increment = 1;
}

void limit_ports_and_timers() {
    limit_vram_port();
    ppu.oam_address &= NINE_BITS;
    ppu.oam_address_reload &= NINE_BITS;
    ppu.oam_phase &= 3;
    ppu.wram_port_address %= RAM_SIZE;
    ppu.irq_v_line &= NINE_BITS;
    ppu.irq_h_timer &= NINE_BITS;
    ppu.hv_latched_v &= NINE_BITS;
    // It has no upper limit: the state may have been saved with longer scan lines.
    ppu.h_irq_position = std::max<int16_t>(ppu.h_irq_position, 0);
}

void limit_dma() {
    constexpr uint8_t MODE_AFTER_RESET = 0xFF, LONGEST_HDMA_ENTRY = 128;
    for (DmaChannel& channel : dma_channels) {
        if (channel.transfer_mode != MODE_AFTER_RESET) channel.transfer_mode &= 7;
        channel.line_counter = std::min(channel.line_counter, LONGEST_HDMA_ENTRY);
    }
}

}  // namespace

void state_limit_values() {
    limit_cpu();
    limit_backgrounds();
    limit_sprites();
    limit_screen();
    limit_ports_and_timers();
    limit_dma();
}
