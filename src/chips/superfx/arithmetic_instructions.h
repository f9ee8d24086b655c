// The GSU's arithmetic, logic, multiplication and shifts. Each works on the source register and
// writes to the destination register, both R0 unless a prefix has chosen another.
#pragma once

#include "chips/superfx/instruction_steps.h"
#include "support/bytes.h"

inline uint16_t fx_sum(SuperFxState& fx, uint32_t operand, bool carry) {
    const uint32_t source = fx_source(fx);
    const uint32_t sum = source + operand + carry;
    fx.carry = sum > 0xFFFF;
    fx.overflow_source = (source ^ sum) & (operand ^ sum);
    return sum;
}

inline uint16_t fx_difference(SuperFxState& fx, int32_t operand, bool borrow) {
    const int32_t source = fx_source(fx);
    const int32_t difference = source - operand - borrow;
    fx.carry = difference >= 0;
    fx.overflow_source = (source ^ operand) & (source ^ difference);
    return difference;
}

template <FxOperand operand>
void fx_op_add(SuperFxState& fx) {
    fx_finish_with_flags(fx, fx_sum(fx, operand(fx), false));
}

template <FxOperand operand>
void fx_op_adc(SuperFxState& fx) {
    fx_finish_with_flags(fx, fx_sum(fx, operand(fx), fx.carry));
}

template <FxOperand operand>
void fx_op_sub(SuperFxState& fx) {
    fx_finish_with_flags(fx, fx_difference(fx, operand(fx), false));
}

template <FxOperand operand>
void fx_op_sbc(SuperFxState& fx) {
    fx_finish_with_flags(fx, fx_difference(fx, operand(fx), !fx.carry));
}

template <FxOperand operand>
void fx_op_cmp(SuperFxState& fx) {
    fx.sign_zero_source = fx_difference(fx, operand(fx), false);
    fx_finish(fx);
}

// INC and DEC name their own register, whatever a prefix has chosen.
template <unsigned n, int step>
void fx_count(SuperFxState& fx) {
    const uint16_t result = fx.r[n] + step;
    fx.sign_zero_source = result;
    fx_finish_into(fx, n, result);
}

template <unsigned n>
constexpr FxHandler fx_op_inc = fx_count<n, +1>;

template <unsigned n>
constexpr FxHandler fx_op_dec = fx_count<n, -1>;

template <FxOperand operand>
void fx_op_and(SuperFxState& fx) {
    fx_finish_with_flags(fx, fx_source(fx) & operand(fx));
}

template <FxOperand operand>
void fx_op_bic(SuperFxState& fx) {
    fx_finish_with_flags(fx, fx_source(fx) & ~operand(fx));
}

template <FxOperand operand>
void fx_op_or(SuperFxState& fx) {
    fx_finish_with_flags(fx, fx_source(fx) | operand(fx));
}

template <FxOperand operand>
void fx_op_xor(SuperFxState& fx) {
    fx_finish_with_flags(fx, fx_source(fx) ^ operand(fx));
}

inline void fx_op_not(SuperFxState& fx) {
    fx_finish_with_flags(fx, ~fx_source(fx));
}

template <FxOperand operand>
void fx_op_mult(SuperFxState& fx) {
    fx_finish_with_flags(fx, static_cast<int8_t>(fx_source(fx)) * static_cast<int8_t>(operand(fx)));
}

template <FxOperand operand>
void fx_op_umult(SuperFxState& fx) {
    fx_finish_with_flags(fx, low_byte(fx_source(fx)) * low_byte(operand(fx)));
}

inline int32_t fx_long_product(const SuperFxState& fx) {
    return static_cast<int16_t>(fx_source(fx)) * static_cast<int16_t>(fx.r[R_MULTIPLIER]);
}

inline void fx_op_fmult(SuperFxState& fx) {
    const int32_t product = fx_long_product(fx);
    fx.carry = (product & FX_SIGN_BIT) != 0;
    fx_finish_with_flags(fx, product >> 16);
}

inline void fx_op_lmult(SuperFxState& fx) {
    const int32_t product = fx_long_product(fx);
    fx.r[R_PRODUCT_LOW] = product;
    fx_finish_with_flags(fx, product >> 16);
    // Read back, because the destination may have been R4 itself.
    fx.carry = (fx.r[R_PRODUCT_LOW] & FX_SIGN_BIT) != 0;
}

inline void fx_op_swap(SuperFxState& fx) {
    const uint16_t source = fx_source(fx);
    fx_finish_with_flags(fx, source << 8 | source >> 8);
}

inline void fx_op_sex(SuperFxState& fx) {
    fx_finish_with_flags(fx, static_cast<int8_t>(fx_source(fx)));
}

// The sign of a byte result is its bit 7.
inline void fx_finish_with_byte(SuperFxState& fx, uint8_t result) {
    fx.sign_zero_source = result << 8;
    fx_finish_with(fx, result);
}

inline void fx_op_lob(SuperFxState& fx) {
    fx_finish_with_byte(fx, low_byte(fx_source(fx)));
}

inline void fx_op_hib(SuperFxState& fx) {
    fx_finish_with_byte(fx, high_byte(fx_source(fx)));
}

inline uint16_t fx_shift_right(SuperFxState& fx, bool top_bit) {
    const uint16_t source = fx_source(fx);
    fx.carry = source & 1;
    return source >> 1 | top_bit << 15;
}

inline uint16_t fx_signed_half(SuperFxState& fx) {
    return fx_shift_right(fx, (fx_source(fx) & FX_SIGN_BIT) != 0);
}

inline void fx_op_lsr(SuperFxState& fx) {
    fx_finish_with_flags(fx, fx_shift_right(fx, false));
}

inline void fx_op_ror(SuperFxState& fx) {
    fx_finish_with_flags(fx, fx_shift_right(fx, fx.carry));
}

inline void fx_op_asr(SuperFxState& fx) {
    fx_finish_with_flags(fx, fx_signed_half(fx));
}

// As ASR, but half of -1 is 0, so that halving again and again comes to rest.
inline void fx_op_div2(SuperFxState& fx) {
    const uint16_t half = fx_signed_half(fx);
    fx_finish_with_flags(fx, fx_source(fx) == 0xFFFF ? 0 : half);
}

inline void fx_op_rol(SuperFxState& fx) {
    const uint16_t source = fx_source(fx);
    const uint16_t result = source << 1 | fx.carry;
    fx.carry = (source & FX_SIGN_BIT) != 0;
    fx_finish_with_flags(fx, result);
}

// Packs two 8.8 texture coordinates into an address. The flags tell whether either has left a
// texture of 128, 64, 32 or 16 pixels; Z too is set by bits that are 1.
inline void fx_op_merge(SuperFxState& fx) {
    const uint16_t result = high_byte(fx.r[R_MERGE_HIGH]) << 8 | high_byte(fx.r[R_MERGE_LOW]);
    const uint8_t either = high_byte(result) | low_byte(result);
    fx.set_sign_and_zero(either >= 128, either >= 16);
    fx.overflow_source = either >= 64 ? FX_SIGN_BIT : 0;
    fx.carry = either >= 32;
    fx_finish_with(fx, result);
}
