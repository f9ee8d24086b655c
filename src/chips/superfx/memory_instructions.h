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

// A word's two bytes, low byte first, as every store but STB writes them.
inline void fx_finish_storing(auto& turn, uint16_t address, uint16_t value) {
    SuperFxState& fx = turn.fx;
    uint8_t* bank = fx.ram_bank_pointer;
    fx.ram_address = address;
    bank[address] = low_byte(value);
    bank[address ^ 1U] = high_byte(value);
    turn.finish();
}

// One byte that reaches the first 256 words of the bank.
inline uint16_t fx_take_short_address(auto& turn) {
    return turn.take_byte() * 2;
}

template <unsigned n>
constexpr auto fx_op_iwt = [](auto& turn) { turn.template finish_into<n>(turn.take_word()); };

template <unsigned n>
constexpr auto fx_op_ibt =
    [](auto& turn) { turn.template finish_into<n>(static_cast<int8_t>(turn.take_byte())); };

template <unsigned n>
constexpr auto fx_op_lm =
    [](auto& turn) { turn.template finish_into<n>(fx_load_word(turn.fx, turn.take_word())); };

template <unsigned n>
constexpr auto fx_op_lms = [](auto& turn) {
    turn.template finish_into<n>(fx_load_word(turn.fx, fx_take_short_address(turn)));
};

// The register is read before the address is taken, which matters for R15.
template <unsigned n>
constexpr auto fx_op_sm = [](auto& turn) {
    const uint16_t value = turn.template reg<n>();
    fx_finish_storing(turn, turn.take_word(), value);
};

template <unsigned n>
constexpr auto fx_op_sms = [](auto& turn) {
    const uint16_t value = turn.template reg<n>();
    fx_finish_storing(turn, fx_take_short_address(turn), value);
};

template <unsigned n>
constexpr auto fx_op_ldw = fx_fetch_after([](auto& turn) {
    turn.finish_with(fx_load_word(turn.fx, turn.fx.r[n]));
});

template <unsigned n>
constexpr auto fx_op_ldb = fx_fetch_after([](auto& turn) {
    turn.finish_with(low_byte(fx_load_word(turn.fx, turn.fx.r[n])));
});

// STW and then INC twice of its register is how a program stores one word after another. With no
// prefix before it, the two INCs are taken with the store where the burst has room for them. The
// first was fetched before the store, as the chip does; the second is fetched after it, which may
// have written it.
template <unsigned n>
void fx_step_past_stored_word(auto& turn) {
    constexpr uint8_t INC = 0xD0 + n;
    if (turn.pipe != INC || turn.countdown < 3 || turn.fetch() != INC) return;
    SuperFxState& fx = turn.fx;
    const uint32_t result = (fx.r[n] + 2U) & ~FX_CARRY_OUT;
    fx.sign_zero_source = result;
    fx.r[n] = result;
    turn.advance();
    turn.pipe = turn.fetch();
    turn.advance();
    turn.countdown -= 2;
}

template <unsigned n>
constexpr auto fx_op_stw = [](auto& turn) {
    fx_finish_storing(turn, turn.fx.r[n], turn.source());
    if constexpr (!fx_after_prefix<decltype(turn)>) fx_step_past_stored_word<n>(turn);
};

template <unsigned n>
constexpr auto fx_op_stb = [](auto& turn) {
    SuperFxState& fx = turn.fx;
    fx.ram_address = fx.r[n];
    fx.ram_bank_pointer[fx.ram_address] = low_byte(turn.source());
    turn.finish();
};

constexpr auto fx_op_sbk = [](auto& turn) {
    fx_finish_storing(turn, turn.fx.ram_address, turn.source());
};

constexpr auto fx_op_getb =
    fx_fetch_after([](auto& turn) { turn.finish_with(turn.fx.rom_buffer); });

constexpr auto fx_op_getbh = fx_fetch_after(
    [](auto& turn) { turn.finish_with(turn.fx.rom_buffer << 8 | low_byte(turn.source())); });

constexpr auto fx_op_getbl = fx_fetch_after(
    [](auto& turn) { turn.finish_with(high_byte(turn.source()) << 8 | turn.fx.rom_buffer); });

constexpr auto fx_op_getbs =
    fx_fetch_after([](auto& turn) { turn.finish_with(static_cast<int8_t>(turn.fx.rom_buffer)); });

constexpr auto fx_op_getc = fx_fetch_after([](auto& turn) {
    fx_set_colour(turn.fx, turn.fx.rom_buffer);
    turn.finish();
});

constexpr auto fx_op_ramb = fx_fetch_after([](auto& turn) {
    SuperFxState& fx = turn.fx;
    fx.rambr = turn.source() & FX_RAM_BANK_MASK;
    fx.ram_bank_pointer = fx.ram_bank_table[fx.rambr];
    turn.finish();
});

// The ROM buffer keeps its byte from the old bank until R14 is written.
constexpr auto fx_op_romb = fx_fetch_after([](auto& turn) {
    SuperFxState& fx = turn.fx;
    fx.rombr = turn.source() & FX_BANK_MASK;
    fx.rom_bank_pointer = fx.bank_table[fx.rombr];
    turn.finish();
});
