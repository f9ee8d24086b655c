// The SA-1's multiplier and divider.
#include "sa1/sa1.h"
#include "sa1/units.h"

namespace {

enum MathMode : uint8_t { MULTIPLY = 0, DIVIDE = 1, MCNT_ACCUMULATE = 2, MCNT_MODE = 3 };

constexpr uint64_t OVERFLOW_BITS = 0x00FF'FFFF'0000'0000;

// The remainder above the quotient. Only the dividend has a sign.
int32_t divide(int16_t dividend, uint16_t divisor) {
    // A zero divisor gives quotient 0 and the whole dividend as remainder. Otherwise 7 / 2 gives
    // 0x0001'0003.
    const auto quotient = static_cast<uint16_t>(divisor != 0 ? dividend / divisor : 0);
    const int remainder = divisor != 0 ? dividend % divisor : dividend;
    return remainder << 16 | quotient;
}

void accumulate(int32_t product) {
    // The product is sign-extended before the unsigned addition, so a negative one subtracts.
    const uint64_t sum = static_cast<uint64_t>(sa1_state.math_result) + product;
    sa1_state.math_result = static_cast<int64_t>(sum);
    if (sum & OVERFLOW_BITS) sa1_state.math_overflow = true;
}

}  // namespace

void sa1_math_set_mode(uint8_t mcnt) {
    // Writing the bit clears the sum each time, even if it was already set. The overflow flag
    // stays.
    if (mcnt & MCNT_ACCUMULATE) sa1_state.math_result = 0;
    sa1_state.math_mode = mcnt & MCNT_MODE;
}

void sa1_math_run() {
    const int16_t a = sa1_state.math_a, b = sa1_state.math_b;
    switch (sa1_state.math_mode) {
    case MULTIPLY: sa1_state.math_result = int64_t{a} * b; break;
    // The parameter takes b's bits as unsigned: 0xFFFF divides by 65535, not by -1.
    case DIVIDE: sa1_state.math_result = divide(a, b); break;
    default: accumulate(a * b);
    }
}
