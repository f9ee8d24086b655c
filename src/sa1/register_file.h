// The SA-1's registers, which both CPUs reach at 0x2200-0x23FF. Their values are kept in the
// register image. The chip's timers and NMI are not emulated.
#pragma once

#include <cstdint>

#include "sa1/sa1.h"
#include "support/bytes.h"

// A register of several bytes is named by its lowest.
enum Sa1Register : uint16_t {
    SA1_CCNT = 0x2200,  // the main CPU controls and interrupts the SA-1
    SA1_SIE = 0x2201,   // enables the main CPU's interrupts
    SA1_SIC = 0x2202,   // clears them
    SA1_CRV = 0x2203,   // the SA-1's reset vector
    SA1_CIV = 0x2207,   // and its IRQ vector
    SA1_CIE = 0x220A,   // enables the SA-1's interrupts
    SA1_CIC = 0x220B,   // clears them
    SA1_CTR = 0x2211,   // restarts the timers
    SA1_HCNT = 0x2212,
    SA1_VCNT = 0x2214,
    SA1_CXB = 0x2220,  // the megabyte of ROM in each of the four slots
    SA1_DXB = 0x2221,
    SA1_EXB = 0x2222,
    SA1_FXB = 0x2223,
    SA1_BMAPS = 0x2224,  // the main CPU's BW-RAM window
    SA1_BMAP = 0x2225,   // and the SA-1's
    SA1_DCNT = 0x2230,   // DMA control
    SA1_CDMA = 0x2231,   // the bitmap to be converted
    SA1_SDA = 0x2232,    // DMA source
    SA1_DDA = 0x2235,    // destination
    SA1_DTC = 0x2238,    // and length
    SA1_BBF = 0x223F,    // the depth of the pixel views
    SA1_BRF = 0x2240,    // two rows of pixels to be converted
    SA1_BRF_LAST = 0x224F,
    SA1_MCNT = 0x2250,  // arithmetic mode
    SA1_MA = 0x2251,
    SA1_MB = 0x2253,
    SA1_VBD = 0x2258,  // the bit port's step
    SA1_VDA = 0x2259,  // and address

    SA1_SFR = 0x2300,  // requests to the main CPU; this and all that follow are read-only
    SA1_CFR = 0x2301,  // requests to the SA-1
    SA1_MR = 0x2306,   // the arithmetic result, 40 bits
    SA1_VDP = 0x230C,  // the bit port's next 16 bits
};

// The same bit stands for an interrupt in the registers that request, enable, show and clear it.
enum Sa1Request : uint8_t {
    REQUEST_NMI = 0x10,
    REQUEST_DMA = 0x20,
    REQUEST_TIMER = 0x40,
    REQUEST_IRQ = 0x80,
};

// The arithmetic unit's and the bit port's registers, which only the SA-1 uses. Its writes to them,
// and the bit port's next 16 bits, are the only bytes of the register file that change while it
// runs ahead of the main CPU.
constexpr uint16_t SA1_UNITS_FIRST = SA1_MCNT;
constexpr uint16_t SA1_UNITS_END = SA1_VDA + 3;

constexpr uint8_t CCNT_RESET = 0x20;
constexpr uint8_t CCNT_WAIT = 0x40;

constexpr uint8_t DCNT_SOURCE = 0x03;
constexpr uint8_t DCNT_TO_BWRAM = 0x04;
constexpr uint8_t DCNT_TYPE_1 = 0x10;
constexpr uint8_t DCNT_CONVERT = 0x20;
constexpr uint8_t DCNT_ENABLE = 0x80;

constexpr uint8_t BMAP_PIXELS = 0x80;

constexpr uint32_t IRAM_SIZE = SA1_IRAM_SIZE;

inline uint8_t& sa1_register(uint16_t address) {
    return memory_map.io_image[address];
}

inline uint16_t sa1_register_word(uint16_t address) {
    return load_le<uint16_t>(&sa1_register(address));
}

inline uint32_t sa1_register_long(uint16_t address) {
    return load_le24(&sa1_register(address));
}

constexpr bool ccnt_stops(uint8_t ccnt) {
    return ccnt & (CCNT_RESET | CCNT_WAIT);
}

// Shows `request` in CFR, and interrupts the SA-1 if CIE lets it. Returns whether it did.
bool sa1_request_interrupt(Sa1Request request);
