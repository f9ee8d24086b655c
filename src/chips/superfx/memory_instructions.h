// The GSU's constants, loads and stores, its ROM buffer and its bank registers. None of these
// changes a flag, and RAM answers at once.
#pragma once

#include "chips/superfx/instruction_steps.h"
#include "chips/superfx/plot.h"
#include "support/bytes.h"

// The high byte of a word is at the address with bit 0 inverted, so a word at an odd address has
// its bytes swapped.
inline uint16_t fx_load_word(SuperFxState& fx, uint16_t address) {
    fx.ram_address = address;
    return fx.ram_bank_pointer[address] | fx.ram_bank_pointer[address ^ 1U] << 8;
}

// The host must assume that the RAM may overlap the record, and read again after a store what it
// reads of the record. So R15 moves on before the bytes are stored, and the prefix is cleared
// after them, which leaves it known to be clear at the dispatch.
inline void fx_finish_storing(SuperFxState& fx, uint16_t address, uint16_t value) {
    uint8_t* bank = fx.ram_bank_pointer;
    fx.ram_address = address;
    ++fx.r[R_PC];
    bank[address] = low_byte(value);
    bank[address ^ 1U] = high_byte(value);
    fx.prefix = {};
}

// One byte that reaches the first 256 words of the bank.
inline uint16_t fx_take_short_address(SuperFxState& fx, uint8_t& pipe) {
    return fx_take_byte(fx, pipe) * 2;
}

template <unsigned n>
void fx_op_iwt(SuperFxState& fx, uint8_t& pipe) {
    fx_finish_into(fx, n, fx_take_word(fx, pipe));
}

template <unsigned n>
void fx_op_ibt(SuperFxState& fx, uint8_t& pipe) {
    fx_finish_into(fx, n, static_cast<int8_t>(fx_take_byte(fx, pipe)));
}

template <unsigned n>
void fx_op_lm(SuperFxState& fx, uint8_t& pipe) {
    fx_finish_into(fx, n, fx_load_word(fx, fx_take_word(fx, pipe)));
}

template <unsigned n>
void fx_op_lms(SuperFxState& fx, uint8_t& pipe) {
    fx_finish_into(fx, n, fx_load_word(fx, fx_take_short_address(fx, pipe)));
}

// The register is read before the address is taken, which matters for R15.
template <unsigned n>
void fx_op_sm(SuperFxState& fx, uint8_t& pipe) {
    const uint16_t value = fx.r[n];
    fx_finish_storing(fx, fx_take_word(fx, pipe), value);
}

template <unsigned n>
void fx_op_sms(SuperFxState& fx, uint8_t& pipe) {
    const uint16_t value = fx.r[n];
    fx_finish_storing(fx, fx_take_short_address(fx, pipe), value);
}

template <unsigned n>
void fx_op_ldw(SuperFxState& fx) {
    fx_finish_with(fx, fx_load_word(fx, fx.r[n]));
}

template <unsigned n>
void fx_op_ldb(SuperFxState& fx) {
    fx_finish_with(fx, low_byte(fx_load_word(fx, fx.r[n])));
}

template <unsigned n>
void fx_op_stw(SuperFxState& fx) {
    fx_finish_storing(fx, fx.r[n], fx_source(fx));
}

template <unsigned n>
void fx_op_stb(SuperFxState& fx) {
    fx.ram_address = fx.r[n];
    fx.ram_bank_pointer[fx.ram_address] = low_byte(fx_source(fx));
    fx_finish(fx);
}

inline void fx_op_sbk(SuperFxState& fx) {
    fx_finish_storing(fx, fx.ram_address, fx_source(fx));
}

inline void fx_op_getb(SuperFxState& fx) {
    fx_finish_with(fx, fx.rom_buffer);
}

inline void fx_op_getbh(SuperFxState& fx) {
    fx_finish_with(fx, fx.rom_buffer << 8 | low_byte(fx_source(fx)));
}

inline void fx_op_getbl(SuperFxState& fx) {
    fx_finish_with(fx, high_byte(fx_source(fx)) << 8 | fx.rom_buffer);
}

inline void fx_op_getbs(SuperFxState& fx) {
    fx_finish_with(fx, static_cast<int8_t>(fx.rom_buffer));
}

inline void fx_op_getc(SuperFxState& fx) {
    fx_set_colour(fx, fx.rom_buffer);
    fx_finish(fx);
}

inline void fx_op_ramb(SuperFxState& fx) {
    fx.rambr = fx_source(fx) & FX_RAM_BANK_MASK;
    fx.ram_bank_pointer = fx.ram_bank_table[fx.rambr];
    fx_finish(fx);
}

// The ROM buffer keeps its byte from the old bank until R14 is written.
inline void fx_op_romb(SuperFxState& fx) {
    fx.rombr = fx_source(fx) & FX_BANK_MASK;
    fx.rom_bank_pointer = fx.bank_table[fx.rombr];
    fx_finish(fx);
}
