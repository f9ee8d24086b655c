// The GSU's arithmetic, logic, multiplication and shifts. Each works on the source register and
// writes to the destination register, both R0 unless a prefix has chosen another.
#pragma once

#include "chips/superfx/instruction_steps.h"
#include "support/bytes.h"

// The sum keeps 32 bits so that the carry out of bit 15 can be seen before the return cuts it off:
// 0xFFFF + 1 is 0x10000, which sets carry and returns 0.
inline uint16_t fx_sum(SuperFxState& fx, uint32_t source, uint32_t operand, bool carry) {
    const uint32_t sum = source + operand + carry;
    fx.carry = sum > 0xFFFF;
    // Bit 15 comes out set where both operands differ in sign from the sum, as in 0x7FFF + 1 =
    // 0x8000.
    fx.overflow_source = (source ^ sum) & (operand ^ sum);
    return sum;
}

// Register values arrive zero-extended, so the difference is negative just when it has to borrow.
// Carry is the inverse of borrow: 3 - 5 clears it and returns 0xFFFE, 5 - 5 sets it.
inline uint16_t fx_difference(SuperFxState& fx, int32_t source, int32_t operand, bool borrow) {
    const int32_t difference = source - operand - borrow;
    fx.carry = difference >= 0;
    fx.overflow_source = (source ^ operand) & (source ^ difference);
    return difference;
}

// `Operand::of` gives a register's value or the opcode's low nibble, so one body serves both
// forms.
template <typename Operand>
constexpr auto fx_op_add = fx_fetch_after([](auto& turn) {
    turn.finish_with_flags(fx_sum(turn.fx, turn.source(), Operand::of(turn), false));
});

template <typename Operand>
constexpr auto fx_op_adc = fx_fetch_after([](auto& turn) {
    // The old carry is passed by value, before fx_sum replaces it.
    turn.finish_with_flags(fx_sum(turn.fx, turn.source(), Operand::of(turn), turn.fx.carry));
});

template <typename Operand>
constexpr auto fx_op_sub = fx_fetch_after([](auto& turn) {
    turn.finish_with_flags(fx_difference(turn.fx, turn.source(), Operand::of(turn), false));
});

template <typename Operand>
constexpr auto fx_op_sbc = fx_fetch_after([](auto& turn) {
    // A clear carry from the lower word's subtraction takes one more from this word.
    turn.finish_with_flags(
        fx_difference(turn.fx, turn.source(), Operand::of(turn), !turn.fx.carry));
});

template <typename Operand>
constexpr auto fx_op_cmp = fx_fetch_after([](auto& turn) {
    // Only the flags take the difference. No register is written, so a destination chosen by a
    // prefix has no effect.
    turn.fx.sign_zero_source = fx_difference(turn.fx, turn.source(), Operand::of(turn), false);
    turn.finish();
});

// INC and DEC name their own register, whatever a prefix has chosen.
template <unsigned n, int step>
constexpr auto fx_count = fx_fetch_after([](auto& turn) {
    // Stepping down is adding 0xFFFF.
    const uint32_t sum = turn.fx.r[n] + (step > 0 ? 1U : 0xFFFFU);
    // From 5, DEC reaches 0x10004 and this leaves 4; from 0xFFFF, INC reaches 0x10000 and this
    // leaves 0. The carry flag is not touched.
    const uint32_t result = sum & ~FX_CARRY_OUT;
    turn.fx.sign_zero_source = result;
    // Going through the turn's own write matters for R14, where each step must also refill the ROM
    // buffer.
    turn.template finish_into<n>(result);
});

template <unsigned n>
constexpr auto fx_op_inc = fx_count<n, +1>;

template <unsigned n>
constexpr auto fx_op_dec = fx_count<n, -1>;

template <typename Operand>
constexpr auto fx_op_and = fx_fetch_after([](auto& turn) {
    turn.finish_with_flags(turn.source() & Operand::of(turn));
});

template <typename Operand>
constexpr auto fx_op_bic = fx_fetch_after([](auto& turn) {
    turn.finish_with_flags(turn.source() & ~Operand::of(turn));
});

template <typename Operand>
constexpr auto fx_op_or = fx_fetch_after([](auto& turn) {
    turn.finish_with_flags(turn.source() | Operand::of(turn));
});

template <typename Operand>
constexpr auto fx_op_xor = fx_fetch_after([](auto& turn) {
    turn.finish_with_flags(turn.source() ^ Operand::of(turn));
});

constexpr auto fx_op_not =
    fx_fetch_after([](auto& turn) { turn.finish_with_flags(~turn.source()); });

template <typename Operand>
constexpr auto fx_op_mult = fx_fetch_after([](auto& turn) {
    // Only the low bytes count, with their signs: 0xFF times 2 is -2, stored as 0xFFFE. UMULT
    // makes 0x01FE of the same bytes.
    turn.finish_with_flags(static_cast<int8_t>(turn.source()) *
                           static_cast<int8_t>(Operand::of(turn)));
});

template <typename Operand>
constexpr auto fx_op_umult = fx_fetch_after([](auto& turn) {
    turn.finish_with_flags(low_byte(turn.source()) * low_byte(Operand::of(turn)));
});

inline int32_t fx_long_product(const auto& turn) {
    // The largest product, -0x8000 squared, is 0x40000000 and still fits.
    return static_cast<int16_t>(turn.source()) * static_cast<int16_t>(turn.fx.r[R_MULTIPLIER]);
}

constexpr auto fx_op_fmult = fx_fetch_after([](auto& turn) {
    const int32_t product = fx_long_product(turn);
    // Carry takes the highest of the sixteen bits that the shift drops, so adding 0 with carry
    // rounds the result: product 0x18000 gives 1 with carry set, then 2.
    turn.fx.carry = (product & FX_SIGN_BIT) != 0;
    turn.finish_with_flags(product >> 16);
});

constexpr auto fx_op_lmult = fx_fetch_after([](auto& turn) {
    const int32_t product = fx_long_product(turn);
    // Both factors have been read by now, so R4 may itself be the source.
    turn.fx.r[R_PRODUCT_LOW] = product;
    turn.finish_with_flags(product >> 16);
    // Read back, because the destination may have been R4 itself.
    turn.fx.carry = (turn.fx.r[R_PRODUCT_LOW] & FX_SIGN_BIT) != 0;
});

constexpr auto fx_op_swap = fx_fetch_after([](auto& turn) {
    const uint16_t source = turn.source();
    turn.finish_with_flags(source << 8 | source >> 8);
});

constexpr auto fx_op_sex =
    fx_fetch_after([](auto& turn) { turn.finish_with_flags(static_cast<int8_t>(turn.source())); });

// The sign of a byte result is its bit 7.
inline void fx_finish_with_byte(auto& turn, uint8_t result) {
    // Moving the byte up puts its bit 7 where the sign is read and keeps zero as zero. 0x80 counts
    // as negative, though the register receives 0x0080.
    turn.fx.sign_zero_source = result << 8;
    turn.finish_with(result);
}

constexpr auto fx_op_lob =
    fx_fetch_after([](auto& turn) { fx_finish_with_byte(turn, low_byte(turn.source())); });

constexpr auto fx_op_hib =
    fx_fetch_after([](auto& turn) { fx_finish_with_byte(turn, high_byte(turn.source())); });

inline uint16_t fx_shift_right(SuperFxState& fx, uint16_t source, bool top_bit) {
    fx.carry = source & 1;
    return source >> 1 | top_bit << 15;
}

inline uint16_t fx_signed_half(SuperFxState& fx, uint16_t source) {
    // Repeating the sign bit rounds downwards: -3 becomes -2, with carry set for the lost bit.
    return fx_shift_right(fx, source, (source & FX_SIGN_BIT) != 0);
}

constexpr auto fx_op_lsr = fx_fetch_after(
    [](auto& turn) { turn.finish_with_flags(fx_shift_right(turn.fx, turn.source(), false)); });

constexpr auto fx_op_ror = fx_fetch_after([](auto& turn) {
    turn.finish_with_flags(fx_shift_right(turn.fx, turn.source(), turn.fx.carry));
});

constexpr auto fx_op_asr = fx_fetch_after(
    [](auto& turn) { turn.finish_with_flags(fx_signed_half(turn.fx, turn.source())); });

// As ASR, but half of -1 is 0, so that halving again and again comes to rest.
constexpr auto fx_op_div2 = fx_fetch_after([](auto& turn) {
    const uint16_t source = turn.source();
    // The shift runs for -1 too, because carry must still receive its low bit even though the
    // result is replaced by 0.
    const uint16_t half = fx_signed_half(turn.fx, source);
    turn.finish_with_flags(source == 0xFFFF ? 0 : half);
});

constexpr auto fx_op_rol = fx_fetch_after([](auto& turn) {
    const uint16_t source = turn.source();
    // This needs the old carry, so it comes before the next line overwrites it.
    const uint16_t result = source << 1 | turn.fx.carry;
    turn.fx.carry = (source & FX_SIGN_BIT) != 0;
    turn.finish_with_flags(result);
});

// Packs two 8.8 texture coordinates into an address. The flags tell whether either has left a
// texture of 128, 64, 32 or 16 pixels; Z too is set by bits that are 1.
constexpr auto fx_op_merge = fx_fetch_after([](auto& turn) {
    SuperFxState& fx = turn.fx;
    const uint16_t result = high_byte(fx.r[R_MERGE_HIGH]) << 8 | high_byte(fx.r[R_MERGE_LOW]);
    // The limits are powers of two, so the OR reaches one exactly when either coordinate does.
    // Whole parts 0x21 and 0x05 give 0x25, which sets carry and Z but neither overflow nor sign.
    const uint8_t either = high_byte(result) | low_byte(result);
    fx.set_sign_and_zero(either >= 128, either >= 16);
    fx.overflow_source = either >= 64 ? FX_SIGN_BIT : 0;
    fx.carry = either >= 32;
    // The variant that also sets flags would replace the sign and zero chosen above with those of
    // the packed address.
    turn.finish_with(result);
});
