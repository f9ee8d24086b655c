// The SPC700's status word and its timing. While it runs, the CPU lives in a `RunningSpc700` of the
// catch-up's own, so that its registers can stay in the host's: N, Z, V and C are kept apart there,
// in whatever form is cheapest to produce, and the other flags stay in the PSW. Between runs the
// same values wait in `sound_registers`, `sound_cpu` and `sound_io.cycles`.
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

struct RunningSpc700 {
    uint8_t* ram;
    int32_t cycles;  // as `sound_io.cycles`
    int32_t target;  // where the catch-up ends; brought down to `cycles` when the CPU stops
    int32_t branch_cycles;
    uint16_t pc;
    uint16_t direct_page;  // 0x000 or 0x100
    uint8_t a, x, y, s, psw;
    uint8_t nz_result;  // N is its bit 7; Z is set when it is 0
    bool carry, overflow;
};

inline uint8_t spc700_pack_psw(RunningSpc700& cpu) {
    cpu.psw &= PSW_INTERRUPT | PSW_HALF_CARRY | PSW_BREAK | PSW_PAGE_1;
    cpu.psw |= cpu.nz_result & PSW_NEGATIVE;
    if (cpu.nz_result == 0) cpu.psw |= PSW_ZERO;
    if (cpu.overflow) cpu.psw |= PSW_OVERFLOW;
    if (cpu.carry) cpu.psw |= PSW_CARRY;
    return cpu.psw;
}

// No result is both negative and zero, so of N and Z together only N survives.
inline void spc700_unpack_psw(RunningSpc700& cpu, uint8_t psw) {
    cpu.psw = psw;
    cpu.carry = psw & PSW_CARRY;
    cpu.overflow = psw & PSW_OVERFLOW;
    cpu.nz_result = (psw & PSW_NEGATIVE) | (psw & PSW_ZERO ? 0 : 1);
    cpu.direct_page = psw & PSW_PAGE_1 ? 0x100 : 0;
}

// The CPU as it waits between runs, and back.
RunningSpc700 spc700_take_over(int32_t target);
void spc700_hand_back(const RunningSpc700& cpu);

// Converts the instructions' costs to master cycles, by `sound_cpu.cycle_scale`.
void spc700_scale_cycles();

// The instruction at `start` has just read `value` at `address`, which will read the same until the
// catch-up ends. If all that follows is a branch back to it, spends the waiting time in one go, and
// keeps the loop in mind for the catch-ups to come.
void spc700_skip_polling(RunningSpc700& cpu, uint16_t start, uint16_t address, uint8_t value);

// After a reset or a state load: the CPU and its program are no longer what they were.
void apu_forget_polling();
