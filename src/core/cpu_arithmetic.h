// The main CPU's adder. It subtracts by adding the complement, in decimal mode too.
#pragma once

#include <cstdint>

#include "core/cpu.h"
#include "support/bytes.h"

template <typename Word>
struct Sum {
    Word value;
    bool carry, overflow;
};

// Two decimal digits, of which `b` is already complemented for a subtraction.
Sum<uint8_t> cpu_decimal_sum(uint8_t a, uint8_t b, bool carry, bool subtract);

// ADC or SBC, with the carry and decimal flags of `p`.
template <typename Word>
Sum<Word> cpu_adc_sbc(Word a, Word b, uint16_t p, bool subtract) {
    constexpr unsigned BITS = 8 * sizeof(Word);
    if (subtract) b = ~b;
    if (p & FLAG_DECIMAL) [[unlikely]] {
        const auto low = cpu_decimal_sum(low_byte(a), low_byte(b), p & FLAG_CARRY, subtract);
        if constexpr (BITS == 8) {
            return low;
        } else {
            const auto high = cpu_decimal_sum(high_byte(a), high_byte(b), low.carry, subtract);
            return {static_cast<Word>(high.value << 8 | low.value), high.carry, high.overflow};
        }
    }
    const uint32_t sum = a + b + (p & FLAG_CARRY);
    const uint32_t sign_lost = (a ^ sum) & (b ^ sum);
    return {static_cast<Word>(sum), (sum >> BITS) != 0, (sign_lost >> (BITS - 1) & 1) != 0};
}
