// The SA-1's adder. In decimal mode it differs from the main CPU's: it takes its overflow flag from
// the corrected result, and a digit that is not decimal spills into the next.
#pragma once

#include <cstdint>

#include "core/cpu_arithmetic.h"
#include "sa1/sa1_core.h"

template <typename Word>
[[gnu::noinline]] Sum<Word> sa1_decimal_sum(Word a, Word b, bool carry, bool subtract) {
    constexpr unsigned BITS = 8 * sizeof(Word);
    const int sign = subtract ? -1 : 1;
    bool out_of_range = carry != subtract;  // a carry or a borrow, from the digit below
    uint32_t result = 0;
    for (unsigned shift = 0; shift < BITS; shift += 4) {
        uint8_t digit = (a >> shift & 0x0F) + sign * ((b >> shift & 0x0F) + out_of_range);
        out_of_range = digit > 9;
        if (out_of_range) digit -= sign * 10;
        result |= uint32_t{digit} << shift;
    }
    const uint32_t sign_lost = (a ^ result) & ((subtract ? ~b : b) ^ result);
    return {static_cast<Word>(result), out_of_range != subtract,
            (sign_lost >> (BITS - 1) & 1) != 0};
}

template <typename Word>
Word sa1_take_flags(Sum<Word> sum, Sa1Flags& flags) {
    flags.carry = sum.carry;
    flags.overflow = sum.overflow;
    return sum.value;
}

// ADC or SBC, at either width. Sets the carry and overflow flags.
template <typename Word>
Word sa1_adc_sbc(Word a, Word b, bool subtract, Sa1Records& records = sa1_records) {
    Sa1Flags& flags = records.flags;
    if (records.registers.p & FLAG_DECIMAL) [[unlikely]] {
        return sa1_take_flags(sa1_decimal_sum(a, b, flags.carry, subtract), flags);
    }
    return sa1_take_flags(cpu_adc_sbc(a, b, flags.carry * FLAG_CARRY, subtract), flags);
}
