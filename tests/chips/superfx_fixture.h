// A SuperFX cartridge whose GSU is driven through the main CPU's bus, and the GSU's opcodes.
#pragma once

#include <algorithm>

#include "core/bus.h"
#include "fixtures/machine_test.h"

namespace gsu {

// clang-format off
// The families take a register or a constant in their low nibble: TO + 3.
constexpr uint8_t STOP = 0x00, NOP = 0x01, CACHE = 0x02, LSR = 0x03, ROL = 0x04, BRA = 0x05,
    BNE = 0x08, TO = 0x10, WITH = 0x20, STW = 0x30, LOOP = 0x3C, ALT1 = 0x3D, ALT2 = 0x3E,
    ALT3 = 0x3F, LDW = 0x40, PLOT = 0x4C, SWAP = 0x4D, COLOR = 0x4E, NOT = 0x4F, ADD = 0x50,
    SUB = 0x60, MERGE = 0x70, AND = 0x70, MULT = 0x80, SBK = 0x90, LINK = 0x90, SEX = 0x95,
    ASR = 0x96, ROR = 0x97, JMP = 0x90, LOB = 0x9E, FMULT = 0x9F, IBT = 0xA0, FROM = 0xB0,
    HIB = 0xC0, OR = 0xC0, INC = 0xD0, GETC = 0xDF, DEC = 0xE0, GETB = 0xEF, IWT = 0xF0;

constexpr uint32_t R0 = 0x3000, SFR = 0x3030, PBR = 0x3034, ROMBR = 0x3036, CFGR = 0x3037,
    SCBR = 0x3038, CLSR = 0x3039, SCMR = 0x303A, VCR = 0x303B, RAMBR = 0x303C, CBR = 0x303E;
// clang-format on

constexpr uint8_t Z = 0x02, CY = 0x04, S = 0x08, OV = 0x10, GO = 0x20;
constexpr uint8_t OWNS_BUSES = 0x18;
constexpr uint8_t CARTRIDGE_TYPE = 0x13;

// In bank 0x40, where the image is seen as it is.
constexpr uint16_t ORIGIN = 0x1000;

class SuperFxTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        insert({.type = CARTRIDGE_TYPE});
        prepare();
    }

    // Apart from the status, a reset leaves the window full of open-bus values.
    static void prepare() {
        for (const uint32_t address : {SFR, SFR + 1, ROMBR, CFGR, SCBR, CLSR, RAMBR}) {
            mem_write_byte(0, address);
        }
        for (unsigned n = 0; n < 15; ++n) set(n, 0);
        mem_write_byte(OWNS_BUSES, SCMR);
        std::fill_n(memory_map.sram, SRAM_SIZE, 0);
    }

    static uint16_t r(unsigned n) { return mem_read_word(R0 + 2 * n); }
    static void set(unsigned n, uint16_t value) { mem_write_word(value, R0 + 2 * n); }
    static uint8_t flags() { return mem_read_byte(SFR) & (Z | CY | S | OV); }
    static bool running() { return (mem_read_byte(SFR) & GO) != 0; }

    static void start(uint8_t bank, uint16_t address) {
        mem_write_byte(bank, PBR);
        set(15, address);
    }

    // Runs the code, and a STOP after it.
    static void run(const Bytes& code) {
        *std::ranges::copy(code, memory_map.rom + ORIGIN).out = STOP;
        start(0x40, ORIGIN);
    }
};

}  // namespace gsu
