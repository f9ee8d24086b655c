// The GSU's registers as the main CPU sees them. Between runs this window is the whole truth about
// them: each run loads it first and stores it last.
#pragma once

#include <cstdint>

#include "chips/superfx/superfx.h"

// The window's first byte, in the register image.
using SuperFxRegisterBlock = uint8_t*;

// Offsets into the window. Words have their low byte first.
enum FxRegister : uint16_t {
    FX_R0 = 0x00,  // sixteen words
    FX_R15_HIGH = 0x1F,
    FX_SFR = 0x30,  // status, a word
    FX_SFR_HIGH = 0x31,
    FX_PBR = 0x34,    // program bank
    FX_ROMBR = 0x36,  // bank of the ROM buffer
    FX_CFGR = 0x37,   // configuration
    FX_SCBR = 0x38,   // screen base, in KB
    FX_CLSR = 0x39,   // clock
    FX_SCMR = 0x3A,   // screen mode and bus ownership
    FX_VCR = 0x3B,    // version
    FX_RAMBR = 0x3C,  // RAM bank
    FX_CBR = 0x3E,    // cache base, a word
    FX_BLOCK_SIZE = FX_REGISTERS_LAST + 1 - FX_REGISTERS_FIRST,
};

constexpr uint16_t SFR_ZERO = 0x0002;
constexpr uint16_t SFR_CARRY = 0x0004;
constexpr uint16_t SFR_SIGN = 0x0008;
constexpr uint16_t SFR_OVERFLOW = 0x0010;
constexpr uint16_t SFR_GO = 0x0020;
constexpr uint16_t SFR_ALT1 = 0x0100;
constexpr uint16_t SFR_ALT2 = 0x0200;
constexpr uint16_t SFR_ALT3 = SFR_ALT1 | SFR_ALT2;
constexpr uint16_t SFR_WITH = 0x1000;  // the flag B
constexpr uint16_t SFR_IRQ = 0x8000;

constexpr uint8_t CFGR_MASK_IRQ = 0x80;
constexpr uint8_t CLSR_FAST = 0x01;

constexpr uint8_t SCMR_COLOUR_MODE = 0x03;
constexpr uint8_t SCMR_HEIGHT_LOW = 0x04;
constexpr uint8_t SCMR_RAN = 0x08;  // the GSU owns the RAM
constexpr uint8_t SCMR_RON = 0x10;  // the GSU owns the ROM
constexpr uint8_t SCMR_HEIGHT_HIGH = 0x20;

constexpr uint8_t FX_BANK_MASK = 0x7F;
constexpr uint8_t FX_RAM_BANK_MASK = 0x03;

struct SuperFxState;

void fx_registers_to_state(SuperFxState& fx);
void fx_state_to_registers(SuperFxState& fx);
