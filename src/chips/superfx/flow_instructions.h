// The GSU's jumps and branches, and the prefixes that steer the instruction after them.
#pragma once

#include "chips/superfx/instruction_steps.h"
#include "chips/superfx/plot.h"

constexpr auto fx_op_stop = [](auto& turn) {
    SuperFxState& fx = turn.fx;
    fx.sfr &= ~SFR_GO;
    if (!(fx.register_block[FX_CFGR] & CFGR_MASK_IRQ)) fx.sfr |= SFR_IRQ;
    fx_set_options(fx, 0);
    fx.countdown_at_stop = turn.countdown;
    turn.countdown = 1;
    turn.finish();
    // The next run begins with this NOP, which fetches its real first instruction.
    turn.pipe = FX_OPCODE_NOP;
};

constexpr auto fx_op_nop = fx_fetch_after([](auto& turn) { turn.finish(); });

inline void fx_start_cache_at(SuperFxState& fx, uint16_t address) {
    constexpr uint16_t CACHE_LINE_SIZE = 16;
    fx.cbr = address - address % CACHE_LINE_SIZE;
    fx.cache_active = true;
}

constexpr auto fx_op_cache = fx_fetch_after([](auto& turn) {
    fx_start_cache_at(turn.fx, turn.r15());
    turn.finish();
});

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
constexpr auto fx_op_branch = [](auto& turn) {
    const auto displacement = static_cast<int8_t>(turn.take_byte());
    const bool taken = fx_branch_is_taken(turn.fx, static_cast<FxBranch>(opcode));
    turn.pc += (taken ? displacement : 1) * FX_PC_UNIT;
};

constexpr auto fx_op_loop = fx_fetch_after([](auto& turn) {
    SuperFxState& fx = turn.fx;
    fx.sign_zero_source = --fx.r[R_LOOP_COUNT];
    if (fx.zero()) {
        turn.finish();
    } else {
        turn.template finish_into<R_PC>(fx.r[R_LOOP_START]);
    }
});

template <unsigned n>
constexpr auto fx_op_jmp = fx_fetch_after([](auto& turn) {
    turn.template finish_into<R_PC>(turn.fx.r[n]);
});

template <unsigned n>
constexpr auto fx_op_ljmp = [](auto& turn) {
    SuperFxState& fx = turn.fx;
    const uint16_t target = turn.source();
    fx.pbr = fx.r[n] & FX_BANK_MASK;
    fx.program_bank_pointer = fx.bank_table[fx.pbr];
    fx_start_cache_at(fx, target);
    turn.template finish_into<R_PC>(target);
};

template <unsigned n>
constexpr auto fx_op_link = fx_fetch_after([](auto& turn) {
    turn.template finish_into<R_LINK>(turn.r15() + n);
});

// The bits only accumulate: ALT1 and then ALT2 is ALT3.
template <uint16_t bits>
constexpr auto fx_op_alt = fx_fetch_after([](auto& turn) {
    if constexpr (fx_after_prefix<decltype(turn)>) {
        const FxPrefix& prefix = turn.fx.prefix;
        turn.choose(fx_prefix(turn.table | bits, false, prefix.src_reg, prefix.dest_reg));
    } else {
        turn.choose(fx_prefix(FX_PREFIX_TABLES | bits, false, 0, 0));
    }
    turn.advance();
});

// A prefix that chooses registers keeps the ALT bits that the turn has in force.
inline void fx_choose_registers(auto& turn, bool with, uint8_t src, uint8_t dest, bool special) {
    const unsigned tables = fx_after_prefix<decltype(turn)> ? turn.table : FX_PREFIX_TABLES;
    turn.choose(fx_prefix(fx_prefix_tables(tables, special), with, src, dest));
    turn.advance();
}

template <unsigned n>
constexpr auto fx_op_with = fx_fetch_after([](auto& turn) {
    fx_choose_registers(turn, true, n, n, fx_is_special_destination(n));
});

// After a prefix, TO and FROM change one register of it, and its tables only if they choose a
// special register.
template <bool special>
void fx_choose_one(auto& turn, uint8_t& reg, uint8_t n) {
    reg = n;
    if constexpr (special) turn.choose_tables(fx_prefix_tables(turn.table, true));
    turn.advance();
}

// After WITH, this is MOVE.
template <unsigned n>
constexpr auto fx_op_to = fx_fetch_after([](auto& turn) {
    constexpr bool special = fx_is_special_destination(n);
    if constexpr (fx_after_prefix<decltype(turn)>) {
        if (turn.fx.prefix.with) return turn.template finish_into<n>(turn.source());
        fx_choose_one<special>(turn, turn.fx.prefix.dest_reg, n);
    } else {
        fx_choose_registers(turn, false, 0, n, special);
    }
});

// After WITH, this is MOVES, which copies the sign of the low byte to OV.
template <unsigned n>
constexpr auto fx_op_from = fx_fetch_after([](auto& turn) {
    constexpr bool special = fx_is_special_source(n);
    if constexpr (fx_after_prefix<decltype(turn)>) {
        if (turn.fx.prefix.with) {
            const uint16_t value = turn.template reg<n>();
            turn.fx.overflow_source = value << 8;
            return turn.finish_with_flags(value);
        }
        fx_choose_one<special>(turn, turn.fx.prefix.src_reg, n);
    } else {
        fx_choose_registers(turn, false, n, 0, special);
    }
});
