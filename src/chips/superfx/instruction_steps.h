// The steps that the GSU's instructions are made of.
//
// While the instruction at address A runs, R15 is A + 1 and the pipe holds the byte there.
#pragma once

#include <cstdint>
#include <type_traits>

#include "chips/superfx/state.h"

inline uint8_t fx_fetch(const SuperFxState& fx) {
    return fx.program_bank_pointer[fx.r[R_PC]];
}

inline void fx_fill_rom_buffer(SuperFxState& fx) {
    fx.rom_buffer = fx.rom_bank_pointer[fx.r[R_ROM_ADDRESS]];
}

inline void fx_dispatch(SuperFxState& fx, uint32_t countdown) {
    fx.handler_table[fx.prefix.alt << FX_ALT_SHIFT | fx.pipe](fx, countdown);
}

// What the handler table holds for an instruction. The next byte is fetched before the instruction
// runs, so the byte behind a jump is executed too: the delay slot. Each step passes straight on to
// the next. An optimiser makes that a jump, which the host predicts far better than one shared
// call. The pipe stays in a host register too, and reaches the record only where a burst ends and
// for the few instructions that look at it there.
template <auto instruction>
[[gnu::flatten]] void fx_step(SuperFxState& fx, uint32_t countdown) {
    uint8_t pipe = fx_fetch(fx);
    if constexpr (std::is_same_v<decltype(instruction), FxCountingHandler>) {
        fx.pipe = pipe;
        instruction(fx, countdown);
        pipe = fx.pipe;
    } else if constexpr (std::is_same_v<decltype(instruction), FxFetchingHandler>) {
        instruction(fx, pipe);
    } else {
        instruction(fx);
    }
    if (--countdown == 0) {
        fx.pipe = pipe;
        return;
    }
    fx.handler_table[fx.prefix.alt << FX_ALT_SHIFT | pipe](fx, countdown);
}

inline uint8_t fx_take_byte(SuperFxState& fx, uint8_t& pipe) {
    const uint8_t operand = pipe;
    ++fx.r[R_PC];
    pipe = fx_fetch(fx);
    return operand;
}

inline uint16_t fx_take_word(SuperFxState& fx, uint8_t& pipe) {
    const uint8_t low = fx_take_byte(fx, pipe);
    return low | fx_take_byte(fx, pipe) << 8;
}

inline uint16_t fx_source(const SuperFxState& fx) {
    return fx.r[fx.prefix.src_reg];
}

// The two things that the low nibble of an opcode can stand for.
using FxOperand = uint16_t (*)(const SuperFxState&);

template <unsigned n>
uint16_t fx_reg(const SuperFxState& fx) {
    return fx.r[n];
}

template <unsigned n>
uint16_t fx_imm(const SuperFxState&) {
    return n;
}

// How an instruction ends, unless it is a prefix or a branch.
inline void fx_finish(SuperFxState& fx) {
    ++fx.r[R_PC];
    fx.prefix = {};
}

// The result is written last, so that one written to R15 is a jump.
inline void fx_finish_into(SuperFxState& fx, unsigned n, uint16_t result) {
    fx_finish(fx);
    fx.r[n] = result;
    if (n == R_ROM_ADDRESS) fx_fill_rom_buffer(fx);
}

inline void fx_finish_with(SuperFxState& fx, uint16_t result) {
    fx_finish_into(fx, fx.prefix.dest_reg, result);
}

inline void fx_finish_with_flags(SuperFxState& fx, uint16_t result) {
    fx.sign_zero_source = result;
    fx_finish_with(fx, result);
}
