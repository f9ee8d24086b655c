// What the SPC700 computes, and the flags that come of it.
#pragma once

#include <cstdint>

#include "sound/spc700.h"
#include "sound/spc700_operands.h"

namespace spc700 {

inline uint8_t result(RunningSpc700& cpu, unsigned value) {
    return cpu.nz_result = low_byte(value);
}

inline uint16_t word_result(RunningSpc700& cpu, unsigned value) {
    const uint16_t word = value & 0xFFFF;
    cpu.nz_result = high_byte(word) | (word != 0);
    return word;
}

inline void set_psw_bit(RunningSpc700& cpu, uint8_t bit, bool set) {
    cpu.psw = (cpu.psw & ~bit) | (set ? bit : 0);
}

// Sets C, V and H for a sum of two values whose top bit is `sign`. H is the carry out of the low
// digit of the top byte: out of bit 3, or bit 11 for a word, seen in what it did to the bit above.
// A subtraction adds the inverted operand, so there H is set when nothing was borrowed.
constexpr unsigned BYTE_SIGN = 0x80, WORD_SIGN = 0x8000;

inline unsigned add(RunningSpc700& cpu, unsigned left, unsigned right, bool carry, unsigned sign) {
    const unsigned sum = left + right + carry;
    cpu.carry = sum >= 2 * sign;
    cpu.overflow = ~(left ^ right) & (left ^ sum) & sign;
    set_psw_bit(cpu, PSW_HALF_CARRY, (left ^ right ^ sum) & sign >> 3);
    return sum;
}

using BinaryOperation = uint8_t (*)(RunningSpc700&, uint8_t, uint8_t);

inline uint8_t OR(RunningSpc700& cpu, uint8_t left, uint8_t right) {
    return result(cpu, left | right);
}

inline uint8_t AND(RunningSpc700& cpu, uint8_t left, uint8_t right) {
    return result(cpu, left & right);
}

inline uint8_t EOR(RunningSpc700& cpu, uint8_t left, uint8_t right) {
    return result(cpu, left ^ right);
}

inline uint8_t ADC(RunningSpc700& cpu, uint8_t left, uint8_t right) {
    return result(cpu, add(cpu, left, right, cpu.carry, BYTE_SIGN));
}

inline uint8_t SBC(RunningSpc700& cpu, uint8_t left, uint8_t right) {
    return ADC(cpu, left, right ^ 0xFF);
}

using UnaryOperation = uint8_t (*)(RunningSpc700&, uint8_t);

inline uint8_t shift_left(RunningSpc700& cpu, uint8_t value, bool bit_in) {
    cpu.carry = value & 0x80;
    return result(cpu, value << 1 | bit_in);
}

inline uint8_t shift_right(RunningSpc700& cpu, uint8_t value, bool bit_in) {
    cpu.carry = value & 0x01;
    return result(cpu, bit_in << 7 | value >> 1);
}

inline uint8_t ASL(RunningSpc700& cpu, uint8_t value) {
    return shift_left(cpu, value, false);
}

inline uint8_t ROL(RunningSpc700& cpu, uint8_t value) {
    return shift_left(cpu, value, cpu.carry);
}

inline uint8_t LSR(RunningSpc700& cpu, uint8_t value) {
    return shift_right(cpu, value, false);
}

inline uint8_t ROR(RunningSpc700& cpu, uint8_t value) {
    return shift_right(cpu, value, cpu.carry);
}

inline uint8_t INC(RunningSpc700& cpu, uint8_t value) {
    return result(cpu, value + 1);
}

inline uint8_t DEC(RunningSpc700& cpu, uint8_t value) {
    return result(cpu, value - 1);
}

inline uint8_t XCN(RunningSpc700& cpu, uint8_t value) {
    return result(cpu, value << 4 | value >> 4);
}

template <unsigned bit>
uint8_t SET1(RunningSpc700&, uint8_t value) {
    return value | 1U << bit;
}

template <unsigned bit>
uint8_t CLR1(RunningSpc700&, uint8_t value) {
    return value & ~(1U << bit);
}

inline uint8_t TSET1(RunningSpc700& cpu, uint8_t value) {
    result(cpu, value & cpu.a);
    return value | cpu.a;
}

inline uint8_t TCLR1(RunningSpc700& cpu, uint8_t value) {
    result(cpu, value & cpu.a);
    return value & ~cpu.a;
}

inline uint8_t DAA(RunningSpc700& cpu, uint8_t value) {
    if (cpu.carry || value > 0x99) {
        value += 0x60;
        cpu.carry = true;
    }
    if ((cpu.psw & PSW_HALF_CARRY) || (value & 0x0F) > 9) value += 0x06;
    return result(cpu, value);
}

// Corrects the difference of two decimal bytes by the borrows that SBC left: C clear for one out
// of the high digit, H clear for one out of the low digit.
inline uint8_t DAS(RunningSpc700& cpu, uint8_t value) {
    if (!cpu.carry || value > 0x99) {
        value -= 0x60;
        cpu.carry = false;
    }
    if (!(cpu.psw & PSW_HALF_CARRY) || (value & 0x0F) > 9) value -= 0x06;
    return result(cpu, value);
}

template <int change>
void op_step_word(RunningSpc700& cpu) {
    const uint8_t offset = fetch(cpu);
    write_direct_word(cpu, offset, word_result(cpu, read_direct_word(cpu, offset) + change));
}

inline void op_addw(RunningSpc700& cpu) {
    set_ya(cpu, word_result(
                    cpu, add(cpu, ya(cpu), read_direct_word(cpu, fetch(cpu)), false, WORD_SIGN)));
}

inline void op_subw(RunningSpc700& cpu) {
    const uint16_t right = read_direct_word(cpu, fetch(cpu));
    set_ya(cpu, word_result(cpu, add(cpu, ya(cpu), right ^ 0xFFFF, true, WORD_SIGN)));
}

inline void op_cmpw(RunningSpc700& cpu) {
    const uint16_t right = read_direct_word(cpu, fetch(cpu));
    cpu.carry = ya(cpu) >= right;
    word_result(cpu, ya(cpu) - right);
}

inline void op_mul(RunningSpc700& cpu) {
    set_ya(cpu, word_result(cpu, cpu.y * cpu.a));
}

// Only a division by zero overflows; any other quotient is cut to eight bits.
inline void op_div(RunningSpc700& cpu) {
    const unsigned dividend = ya(cpu);
    const unsigned divisor = cpu.x;
    cpu.overflow = divisor == 0;
    cpu.a = result(cpu, divisor != 0 ? dividend / divisor : 0xFF);
    cpu.y = divisor != 0 ? dividend % divisor : 0xFF;
}

}  // namespace spc700
