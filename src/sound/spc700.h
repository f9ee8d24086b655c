// The SPC700's status word and its timing. While it runs, N, Z, V and C are kept apart in
// `sound_cpu`, in whatever form is cheapest to produce; the other flags stay in the PSW.
#pragma once

#include <cstdint>

#include "sound/apu.h"

constexpr uint8_t PSW_CARRY = 0x01;
constexpr uint8_t PSW_ZERO = 0x02;
constexpr uint8_t PSW_INTERRUPT = 0x04;
constexpr uint8_t PSW_HALF_CARRY = 0x08;
constexpr uint8_t PSW_BREAK = 0x10;
constexpr uint8_t PSW_PAGE_1 = 0x20;
constexpr uint8_t PSW_OVERFLOW = 0x40;
constexpr uint8_t PSW_NEGATIVE = 0x80;

inline uint8_t spc700_pack_psw() {
    uint8_t& psw = sound_registers.psw;
    psw &= PSW_INTERRUPT | PSW_HALF_CARRY | PSW_BREAK | PSW_PAGE_1;
    psw |= sound_cpu.nz_result & PSW_NEGATIVE;
    if (sound_cpu.nz_result == 0) psw |= PSW_ZERO;
    if (sound_cpu.overflow) psw |= PSW_OVERFLOW;
    if (sound_cpu.carry) psw |= PSW_CARRY;
    return psw;
}

// No result is both negative and zero, so of N and Z together only N survives.
inline void spc700_unpack_psw(uint8_t psw) {
    sound_registers.psw = psw;
    sound_cpu.carry = psw & PSW_CARRY;
    sound_cpu.overflow = psw & PSW_OVERFLOW;
    sound_cpu.nz_result = (psw & PSW_NEGATIVE) | (psw & PSW_ZERO ? 0 : 1);
    sound_cpu.direct_page = psw & PSW_PAGE_1 ? 0x100 : 0;
}

// Converts the instructions' costs to master cycles, by `sound_cpu.cycle_scale`.
void spc700_scale_cycles();

// The instruction at `start` has just read a byte that will read the same until the catch-up ends.
// If all that follows is a branch back to it, spends the waiting time in one go.
void spc700_skip_polling(uint16_t start);
