/*
 * Adds two packed decimal bytes, low digit first, correcting digits that overflow or borrow.
 */
#include "core/cpu_arithmetic.h"

Sum<uint8_t> cpu_decimal_sum(uint8_t a, uint8_t b, bool carry, bool subtract) {
    unsigned units = (a & 0x0F) + (b & 0x0F) + carry;
    if (!subtract && units >= 10) units = (units - 10) | 0x10;
    // No carry means a borrow: 0x00 - 0x01 makes 15 here, corrected to 9.
    if (subtract && units < 0x10) units = (units - 6) & 0x0F;

    // The chip takes its overflow flag before it corrects the tens.
    unsigned sum = units + (a & 0xF0) + (b & 0xF0);
    const bool overflow = (a ^ sum) & (b ^ sum) & 0x80;
    if (!subtract && sum >= 0xA0) sum += 0x60;
    // The mask keeps carry clear after a borrow: 0xF9 becomes 0x99.
    if (subtract && sum < 0x100) sum = (sum - 0x60) & 0xFF;
    return {low_byte(sum), sum >= 0x100, overflow};
}
