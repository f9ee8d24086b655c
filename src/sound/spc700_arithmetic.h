// What the SPC700 computes, and the flags that come of it.
#pragma once

#include <cstdint>

#include "sound/spc700.h"
#include "sound/spc700_operands.h"

namespace spc700 {

inline uint8_t result(unsigned value) {
    return sound_cpu.nz_result = low_byte(value);
}

inline uint16_t word_result(unsigned value) {
    const uint16_t word = value & 0xFFFF;
    sound_cpu.nz_result = high_byte(word) | (word != 0);
    return word;
}

inline void set_psw_bit(uint8_t bit, bool set) {
    sound_registers.psw = (sound_registers.psw & ~bit) | (set ? bit : 0);
}

// Sets C, V and H for a sum of two values whose top bit is `sign`. H is the carry out of the low
// digit of the top byte: out of bit 3, or bit 11 for a word, seen in what it did to the bit above.
// A subtraction adds the inverted operand, so there H is set when nothing was borrowed.
constexpr unsigned BYTE_SIGN = 0x80, WORD_SIGN = 0x8000;

inline unsigned add(unsigned left, unsigned right, bool carry, unsigned sign) {
    const unsigned sum = left + right + carry;
    sound_cpu.carry = sum >= 2 * sign;
    sound_cpu.overflow = ~(left ^ right) & (left ^ sum) & sign;
    set_psw_bit(PSW_HALF_CARRY, (left ^ right ^ sum) & sign >> 3);
    return sum;
}

using BinaryOperation = uint8_t (*)(uint8_t, uint8_t);

inline uint8_t OR(uint8_t left, uint8_t right) {
    return result(left | right);
}

inline uint8_t AND(uint8_t left, uint8_t right) {
    return result(left & right);
}

inline uint8_t EOR(uint8_t left, uint8_t right) {
    return result(left ^ right);
}

inline uint8_t ADC(uint8_t left, uint8_t right) {
    return result(add(left, right, sound_cpu.carry, BYTE_SIGN));
}

inline uint8_t SBC(uint8_t left, uint8_t right) {
    return ADC(left, right ^ 0xFF);
}

using UnaryOperation = uint8_t (*)(uint8_t);

inline uint8_t shift_left(uint8_t value, bool bit_in) {
    sound_cpu.carry = value & 0x80;
    return result(value << 1 | bit_in);
}

inline uint8_t shift_right(uint8_t value, bool bit_in) {
    sound_cpu.carry = value & 0x01;
    return result(bit_in << 7 | value >> 1);
}

inline uint8_t ASL(uint8_t value) {
    return shift_left(value, false);
}

inline uint8_t ROL(uint8_t value) {
    return shift_left(value, sound_cpu.carry);
}

inline uint8_t LSR(uint8_t value) {
    return shift_right(value, false);
}

inline uint8_t ROR(uint8_t value) {
    return shift_right(value, sound_cpu.carry);
}

inline uint8_t INC(uint8_t value) {
    return result(value + 1);
}

inline uint8_t DEC(uint8_t value) {
    return result(value - 1);
}

inline uint8_t XCN(uint8_t value) {
    return result(value << 4 | value >> 4);
}

template <unsigned bit>
uint8_t SET1(uint8_t value) {
    return value | 1U << bit;
}

template <unsigned bit>
uint8_t CLR1(uint8_t value) {
    return value & ~(1U << bit);
}

inline uint8_t TSET1(uint8_t value) {
    result(value & reg<A>());
    return value | reg<A>();
}

inline uint8_t TCLR1(uint8_t value) {
    result(value & reg<A>());
    return value & ~reg<A>();
}

inline uint8_t DAA(uint8_t value) {
    if (sound_cpu.carry || value > 0x99) {
        value += 0x60;
        sound_cpu.carry = true;
    }
    if ((sound_registers.psw & PSW_HALF_CARRY) || (value & 0x0F) > 9) value += 0x06;
    return result(value);
}

// Corrects the difference of two decimal bytes by the borrows that SBC left: C clear for one out
// of the high digit, H clear for one out of the low digit.
inline uint8_t DAS(uint8_t value) {
    if (!sound_cpu.carry || value > 0x99) {
        value -= 0x60;
        sound_cpu.carry = false;
    }
    if (!(sound_registers.psw & PSW_HALF_CARRY) || (value & 0x0F) > 9) value -= 0x06;
    return result(value);
}

template <int change>
void op_step_word() {
    const uint8_t offset = fetch();
    write_direct_word(offset, word_result(read_direct_word(offset) + change));
}

inline void op_addw() {
    set_ya(word_result(add(ya(), read_direct_word(fetch()), false, WORD_SIGN)));
}

inline void op_subw() {
    const uint16_t right = read_direct_word(fetch());
    set_ya(word_result(add(ya(), right ^ 0xFFFF, true, WORD_SIGN)));
}

inline void op_cmpw() {
    const uint16_t right = read_direct_word(fetch());
    sound_cpu.carry = ya() >= right;
    word_result(ya() - right);
}

inline void op_mul() {
    set_ya(word_result(reg<Y>() * reg<A>()));
}

// Only a division by zero overflows; any other quotient is cut to eight bits.
inline void op_div() {
    const unsigned dividend = ya();
    const unsigned divisor = reg<X>();
    sound_cpu.overflow = divisor == 0;
    reg<A>() = result(divisor != 0 ? dividend / divisor : 0xFF);
    reg<Y>() = divisor != 0 ? dividend % divisor : 0xFF;
}

}  // namespace spc700
