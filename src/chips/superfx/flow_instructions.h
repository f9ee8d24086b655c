// The GSU's jumps and branches, and the prefixes that steer the instruction after them.
#pragma once

#include "chips/superfx/instruction_steps.h"

inline void fx_op_stop(SuperFxState& fx, uint32_t& countdown) {
    fx.sfr &= ~SFR_GO;
    if (!(fx.register_block[FX_CFGR] & CFGR_MASK_IRQ)) fx.sfr |= SFR_IRQ;
    fx.por = 0;
    fx.countdown_at_stop = countdown;
    countdown = 1;
    fx_finish(fx);
    // The next run begins with this NOP, which fetches its real first instruction.
    fx.pipe = FX_OPCODE_NOP;
}

inline void fx_op_nop(SuperFxState& fx) {
    fx_finish(fx);
}

inline void fx_start_cache_at(SuperFxState& fx, uint16_t address) {
    constexpr uint16_t CACHE_LINE_SIZE = 16;
    fx.cbr = address - address % CACHE_LINE_SIZE;
    fx.cache_active = true;
}

inline void fx_op_cache(SuperFxState& fx) {
    fx_start_cache_at(fx, fx.r[R_PC]);
    fx_finish(fx);
}

// In the order of their opcodes.
enum FxBranch { BRA = 0x05, BGE, BLT, BNE, BEQ, BPL, BMI, BCC, BCS, BVC, BVS };

inline bool fx_branch_is_taken(const SuperFxState& fx, FxBranch branch) {
    switch (branch) {
    case BRA: break;
    case BGE: return fx.sign() == fx.overflow();
    case BLT: return fx.sign() != fx.overflow();
    case BNE: return !fx.zero();
    case BEQ: return fx.zero();
    case BPL: return !fx.sign();
    case BMI: return fx.sign();
    case BCC: return !fx.carry;
    case BCS: return fx.carry;
    case BVC: return !fx.overflow();
    case BVS: return fx.overflow();
    }
    return true;
}

// A branch leaves the prefix alone, for the instruction in its delay slot.
template <unsigned opcode>
void fx_op_branch(SuperFxState& fx, uint8_t& pipe) {
    const auto displacement = static_cast<int8_t>(fx_take_byte(fx, pipe));
    fx.r[R_PC] += fx_branch_is_taken(fx, static_cast<FxBranch>(opcode)) ? displacement : 1;
}

inline void fx_op_loop(SuperFxState& fx) {
    fx.sign_zero_source = --fx.r[R_LOOP_COUNT];
    if (fx.zero()) {
        fx_finish(fx);
    } else {
        fx_finish_into(fx, R_PC, fx.r[R_LOOP_START]);
    }
}

template <unsigned n>
void fx_op_jmp(SuperFxState& fx) {
    fx_finish_into(fx, R_PC, fx.r[n]);
}

template <unsigned n>
void fx_op_ljmp(SuperFxState& fx) {
    const uint16_t target = fx_source(fx);
    fx.pbr = fx.r[n] & FX_BANK_MASK;
    fx.program_bank_pointer = fx.bank_table[fx.pbr];
    fx_start_cache_at(fx, target);
    fx_finish_into(fx, R_PC, target);
}

template <unsigned n>
void fx_op_link(SuperFxState& fx) {
    fx_finish_into(fx, R_LINK, fx.r[R_PC] + n);
}

// The bits only accumulate: ALT1 and then ALT2 is ALT3.
template <uint16_t bits>
void fx_op_alt(SuperFxState& fx) {
    fx.prefix.alt |= bits >> FX_ALT_SHIFT;
    fx.prefix.with = false;
    ++fx.r[R_PC];
}

template <unsigned n>
void fx_op_with(SuperFxState& fx) {
    fx.prefix.with = true;
    fx.prefix.src_reg = n;
    fx.prefix.dest_reg = n;
    ++fx.r[R_PC];
}

// After WITH, this is MOVE.
template <unsigned n>
void fx_op_to(SuperFxState& fx) {
    if (fx.prefix.with) {
        fx_finish_into(fx, n, fx_source(fx));
    } else {
        fx.prefix.dest_reg = n;
        ++fx.r[R_PC];
    }
}

// After WITH, this is MOVES, which copies the sign of the low byte to OV.
template <unsigned n>
void fx_op_from(SuperFxState& fx) {
    if (fx.prefix.with) {
        fx.overflow_source = fx.r[n] << 8;
        fx_finish_with_flags(fx, fx.r[n]);
    } else {
        fx.prefix.src_reg = n;
        ++fx.r[R_PC];
    }
}
