// The memory-mapped registers, under the names that the console's manuals give them.
#pragma once

#include <cstdint>

#include "core/memory_map.h"

// clang-format off
enum IoRegister : uint16_t {
    // The picture unit.
    INIDISP = 0x2100, OBSEL, OAMADDL, OAMADDH, OAMDATA, BGMODE, MOSAIC, BG1SC,
    BG2SC = 0x2108, BG3SC, BG4SC, BG12NBA, BG34NBA, BG1HOFS, BG1VOFS, BG2HOFS,
    BG2VOFS = 0x2110, BG3HOFS, BG3VOFS, BG4HOFS, BG4VOFS, VMAIN, VMADDL, VMADDH,
    VMDATAL = 0x2118, VMDATAH, M7SEL, M7A, M7B, M7C, M7D, M7X,
    M7Y = 0x2120, CGADD, CGDATA, W12SEL, W34SEL, WOBJSEL, WH0, WH1,
    WH2 = 0x2128, WH3, WBGLOG, WOBJLOG, TM, TS, TMW, TSW,
    CGWSEL = 0x2130, CGADSUB, COLDATA, SETINI, MPYL, MPYM, MPYH, SLHV,
    RDOAM = 0x2138, RDVRAML, RDVRAMH, RDCGRAM, OPHCT, OPVCT, STAT77, STAT78,

    // The four sound ports, repeated up to APUIO_LAST, and the work-RAM port.
    APUIO0 = 0x2140, APUIO1, APUIO2, APUIO3,
    APUIO_LAST = 0x217F,
    WMDATA = 0x2180, WMADDL, WMADDM, WMADDH,

    // The CPU's own.
    JOYSER0 = 0x4016, JOYSER1,
    NMITIMEN = 0x4200, WRIO, WRMPYA, WRMPYB, WRDIVL, WRDIVH, WRDIVB, HTIMEL,
    HTIMEH = 0x4208, VTIMEL, VTIMEH, MDMAEN, HDMAEN, MEMSEL,
    RDNMI = 0x4210, TIMEUP, HVBJOY, RDIO, RDDIVL, RDDIVH, RDMPYL, RDMPYH,
    JOY1L = 0x4218, JOY1H, JOY2L, JOY2H, JOY3L, JOY3H, JOY4L, JOY4H,
    DMA_REGISTERS = 0x4300,
    DMA_REGISTERS_END = 0x4380,
};
// clang-format on

constexpr uint8_t INIDISP_FORCED_BLANK = 0x80;

constexpr uint8_t NMITIMEN_NMI = 0x80;
constexpr uint8_t NMITIMEN_V_TIMER = 0x20;
constexpr uint8_t NMITIMEN_H_TIMER = 0x10;
constexpr uint8_t NMITIMEN_AUTO_JOYPAD = 0x01;

constexpr uint8_t STAT78_FIELD = 0x80;

constexpr uint8_t RDNMI_VBLANK = 0x80;
constexpr uint8_t RDNMI_CPU_VERSION = 0x02;

// The registers of one DMA channel.
enum DmaRegister : uint8_t { DMAP, BBAD, A1TL, A1TH, A1B, DASL, DASH, DASB, A2AL, A2AH, NTRL };

constexpr uint16_t dma_register(unsigned channel, unsigned offset) {
    return DMA_REGISTERS + 0x10 * channel + offset;
}

// 0x2000-0x3FFF: the picture unit, the sound and work-RAM ports, and the cartridge's chips.
uint8_t io_read_ppu(uint16_t address);
void io_write_ppu(uint8_t value, uint16_t address);

// 0x4000-0x5FFF: joypads, arithmetic, timers and DMA.
uint8_t io_read_cpu(uint16_t address);
void io_write_cpu(uint8_t value, uint16_t address);
