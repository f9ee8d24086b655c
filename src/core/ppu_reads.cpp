// Reads of 0x2000-0x3FFF.
#include <utility>

#include "chips/srtc/srtc.h"
#include "chips/superfx/superfx.h"
#include "core/cpu.h"
#include "core/io_registers.h"
#include "core/ppu.h"
#include "core/ppu_ports.h"
#include "core/settings.h"
#include "core/sound_ports.h"
#include "sa1/sa1.h"
#include "support/bytes.h"

namespace {

constexpr uint8_t STAT77_VERSION_BITS = 0x0F;
constexpr uint8_t STAT77_VERSION = 0x01;  // of the first picture chip
constexpr uint8_t STAT78_FIELD_AND_LATCH = 0xC0;
constexpr uint8_t STAT78_PAL = 0x10;

// Two addresses on the expansion port at which some games expect an answer.
constexpr uint16_t EXPANSION_PROBE_1 = 0x2190;
constexpr uint16_t EXPANSION_PROBE_2 = 0x21C2;

// Outside mode 7, games use its multiplier for their own sums.
uint8_t read_product(uint16_t address) {
    uint8_t* image = memory_map.io_image;
    // Writes to M7A and M7B only raise the flag; the multiplication waits for the first read of
    // any product byte. The factors are the signed 16-bit m7_a and the signed high byte of m7_b:
    // 0x0100 times 0xFE is 256 * -2 = -512, which reads as 0x00, 0xFE, 0xFF from MPYL up.
    if (std::exchange(ppu.m7_product_dirty, false)) {
        const int32_t product = ppu.m7_a * (ppu.m7_b >> 8);
        store_le<uint16_t>(image + MPYL, product);
        image[MPYH] = low_byte(product >> 16);
    }
    return image[address];
}

void latch_counters() {
    ppu.hv_latched = true;
    ppu.hv_latched_v = cpu_state.scan_line;
    // Scaled by the configured line length, so the dots span a whole line at any Cycles setting:
    // cycle 684 of 1368 is dot 171. The product is taken in 64 bits to rule out overflow.
    ppu.hv_latched_h = int64_t{cpu_state.cycles} * DOTS_PER_LINE / settings.cycles_per_line;
    if (game_fixes.hv_latch_phase_reset) ppu.v_counter_phase = false;
}

uint8_t read_counter(uint16_t counter, bool& high_next) {
    // The caller's flag picks the half and is flipped: 0x0123 reads as 0x23, then 0x01.
    return std::exchange(high_next, !high_next) ? high_byte(counter) : low_byte(counter);
}

uint8_t read_status() {
    // Reading the status makes the next read of either counter start at its low byte.
    ppu.h_counter_phase = ppu.v_counter_phase = false;
    return (memory_map.io_image[STAT78] & STAT78_FIELD_AND_LATCH) | (settings.pal ? STAT78_PAL : 0);
}

uint8_t read_cartridge_register(uint16_t address) {
    if (settings.sa1) {
        // The SA-1 is settled before its registers are touched, here as in
        // write_cartridge_register.
        sa1_settle();
        return sa1_read_register(address);
    }
    if (address >= FX_REGISTERS_FIRST && address <= FX_REGISTERS_LAST) {
        return settings.superfx ? fx_read_register(address) : high_byte(FX_REGISTERS_FIRST);
    }
    if (address == SRTC_READ_PORT && settings.srtc) return srtc_read();
    return address == EXPANSION_PROBE_2 ? 0x20 : 0;
}

}  // namespace

uint8_t io_read_ppu(uint16_t address) {
    if (address >= APUIO0 && address <= APUIO_LAST) return sound_ports_read(address);
    // The first probe address itself stays below this test and is answered by the switch.
    if (address > EXPANSION_PROBE_1) return read_cartridge_register(address);

    switch (address) {
    // The data ports move these addresses on, so they are read live; the register image holds only
    // what was last written.
    case OAMADDL: return low_byte(ppu.oam_address);
    case OAMADDH: return ppu.oam_priority_rotation << 7 | (high_byte(ppu.oam_address) & 1);
    case VMADDL: return low_byte(ppu.vram_address);
    case VMADDH: return high_byte(ppu.vram_address);
    case CGADD: return ppu.cgram_address;
    case MPYL:
    case MPYM:
    case MPYH: return read_product(address);
    case SLHV: latch_counters(); return 0;
    case RDOAM: return ppu_oam_read();
    case RDVRAML: return ppu_vram_read_low();
    case RDVRAMH: return ppu_vram_read_high();
    case RDCGRAM: return ppu_cgram_read();
    case OPHCT: return read_counter(ppu.hv_latched_h, ppu.h_counter_phase);
    case OPVCT: return read_counter(ppu.hv_latched_v, ppu.v_counter_phase);
    // The low four bits of the game's value give way to the version: 0x24 reads as 0x21.
    case STAT77: return (game_fixes.stat77 & ~STAT77_VERSION_BITS) | STAT77_VERSION;
    case STAT78: return read_status();
    case WMDATA: return ppu_wram_port_read();
    case EXPANSION_PROBE_1: return 1;
    default:
        // A write-only register shows what was last written to it.
        return address >= INIDISP && address <= WMADDH ? memory_map.io_image[address] : 0;
    }
}
