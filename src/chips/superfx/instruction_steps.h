// The steps that the GSU's instructions are made of.
//
// While the instruction at address A runs, R15 is A + 1 and the pipe holds the byte there.
#pragma once

#include <cstdint>
#include <type_traits>

#include "chips/superfx/state.h"

inline void fx_fill_rom_buffer(SuperFxState& fx) {
    fx.rom_buffer = fx.rom_bank_pointer[fx.r[R_ROM_ADDRESS]];
}

constexpr uint32_t FX_PC_UNIT = 1U << 16;

// Where a register is stepped up or down by less than 0x10000, what is carried out of bit 15 is
// all there is above it, which a 32-bit processor clears with one instruction where masking to 16
// bits takes two.
constexpr uint32_t FX_CARRY_OUT = 0x10000;

// One instruction as it runs: the chip, and what its steps keep in host registers. An instruction
// is written once for every kind of turn. In a plain one no prefix is in force, so the source and
// the destination are R0 and there is nothing to clear at the end. After a prefix, only a special
// one can have chosen R14 or R15.
template <bool with_prefix, bool special_prefix>
struct FxTurn {
    static constexpr bool prefixed = with_prefix;
    static constexpr bool special = special_prefix;

    SuperFxState& fx;
    uint32_t countdown;
    uint32_t pc;     // R15 << 16
    uint8_t pipe;    // the next opcode
    uint32_t table;  // where it is looked up

    FxTurn(SuperFxState& chip, uint32_t count, uint32_t r15)
        : fx(chip),
          countdown(count),
          pc(r15),
          pipe(0),
          table(prefixed ? chip.prefix.table << FX_ALT_SHIFT : FX_PLAIN_TABLE) {}

    uint16_t r15() const { return pc >> 16; }
    uint8_t fetch() const { return fx.program_bank_pointer[r15()]; }
    void advance() { pc += FX_PC_UNIT; }

    uint8_t take_byte() {
        const uint8_t operand = pipe;
        advance();
        pipe = fetch();
        return operand;
    }

    uint16_t take_word() {
        const uint8_t low = take_byte();
        return low | take_byte() << 8;
    }

    template <unsigned n>
    uint16_t reg() const {
        if constexpr (n == R_PC) {
            return r15();
        } else {
            return fx.r[n];
        }
    }

    // The record's R15 is not kept up to date within a burst.
    uint16_t reg(unsigned n) const { return n == R_PC ? r15() : fx.r[n]; }

    uint16_t source() const {
        if constexpr (special) {
            return reg(fx.prefix.src_reg);
        } else if constexpr (prefixed) {
            return fx.r[fx.prefix.src_reg];
        } else {
            return fx.r[0];
        }
    }

    // Writing R15 is a jump; writing R14 fetches the byte that the ROM buffer holds.
    template <unsigned n>
    void set(uint16_t value) {
        if constexpr (n == R_PC) {
            pc = value * FX_PC_UNIT;
        } else {
            fx.r[n] = value;
            if constexpr (n == R_ROM_ADDRESS) fx_fill_rom_buffer(fx);
        }
    }

    void set(unsigned n, uint16_t value) {
        if (n == R_PC) {
            pc = value * FX_PC_UNIT;
        } else {
            fx.r[n] = value;
            if (n == R_ROM_ADDRESS) fx_fill_rom_buffer(fx);
        }
    }

    void choose(FxPrefix prefix) {
        fx.prefix = prefix;
        table = prefix.table << FX_ALT_SHIFT;
    }

    void choose_tables(unsigned tables) {
        fx.prefix.table = tables >> FX_ALT_SHIFT;
        table = tables;
    }

    // How an instruction ends, unless it is a prefix or a branch.
    void finish() {
        advance();
        if constexpr (prefixed) choose(FX_NO_PREFIX);
    }

    // The result is written last, so that one written to R15 is a jump.
    template <unsigned n>
    void finish_into(uint16_t result) {
        finish();
        set<n>(result);
    }

    void finish_with(uint16_t result) {
        if constexpr (prefixed) {
            const unsigned n = fx.prefix.dest_reg;
            finish();
            if constexpr (special) {
                set(n, result);
            } else {
                fx.r[n] = result;
            }
        } else {
            finish();
            fx.r[0] = result;
        }
    }

    void finish_with_flags(uint16_t result) {
        fx.sign_zero_source = result;
        finish_with(result);
    }

    // Where a burst ends, the record takes what was in host registers.
    void pause() {
        fx.pipe = pipe;
        fx.r[R_PC] = r15();
    }
};

// An instruction that takes no bytes from behind its opcode, stores nothing into RAM and leaves the
// program bank alone. The byte after it can be fetched when it is done, from where R15 pointed when
// it began, which is its delay slot even where it jumps. So the host needs no register to keep that
// byte in meanwhile.
template <typename Instruction>
struct FxFetchAfter : Instruction {};

template <typename Instruction>
constexpr FxFetchAfter<Instruction> fx_fetch_after(Instruction instruction) {
    return {instruction};
}

template <typename Instruction>
constexpr bool fx_fetches_after = false;

template <typename Instruction>
constexpr bool fx_fetches_after<FxFetchAfter<Instruction>> = true;

// What the handler table holds for an instruction, in a plain turn or one after a prefix. The next
// byte is fetched before the instruction runs, so the byte behind a jump is executed too: the delay
// slot. Each step passes straight on to the next. An optimiser makes that a jump, which the host
// predicts far better than one shared call.
template <typename Instruction, bool prefixed, bool special = false>
[[gnu::flatten]] void fx_step(SuperFxState& fx, uint32_t countdown, uint32_t pc) {
    constexpr bool fetch_after = fx_fetches_after<Instruction>;
    FxTurn<prefixed, special> turn(fx, countdown, pc);
    if constexpr (!fetch_after) turn.pipe = turn.fetch();
    Instruction{}(turn);
    if constexpr (fetch_after) turn.pipe = fx.program_bank_pointer[pc >> 16];
    if (--turn.countdown == 0) return turn.pause();
    fx.handler_table[turn.table | turn.pipe](fx, turn.countdown, turn.pc);
}

// Starts a burst of `countdown` instructions where the record stands.
inline void fx_dispatch(SuperFxState& fx, uint32_t countdown) {
    const uint32_t table = fx.prefix.table << FX_ALT_SHIFT;
    fx.handler_table[table | fx.pipe](fx, countdown, fx.r[R_PC] * FX_PC_UNIT);
}

// Whether a turn follows a prefix, as a constant.
template <typename Turn>
constexpr bool fx_after_prefix = std::remove_cvref_t<Turn>::prefixed;

// The two things that the low nibble of an opcode can stand for.
template <unsigned n>
struct FxReg {
    static uint16_t of(const auto& turn) { return turn.template reg<n>(); }
};

template <unsigned n>
struct FxImm {
    static uint16_t of(const auto&) { return n; }
};
