// The S-RTC's date and time. A battery file can put any byte into any digit, and the arithmetic
// here comes to an end for all of them.
#pragma once

#include <array>
#include <cstdint>

// Where each value begins. Those of two decimal digits have their units first.
enum SrtcDigit : unsigned {
    DIGIT_SECOND = 0,
    DIGIT_MINUTE = 2,
    DIGIT_HOUR = 4,
    DIGIT_DAY = 6,
    DIGIT_MONTH = 8,  // one digit, from 1 to 12
    DIGIT_YEAR = 9,
    DIGIT_CENTURY = 11,  // hundreds of years since 1000
    DIGIT_WEEKDAY = 12,  // 0 is Sunday
    DIGIT_COUNT,
};
using SrtcDigits = std::array<uint8_t, DIGIT_COUNT>;

// To the chip every fourth year is a leap year, 1900 and 2100 among them.
uint32_t srtc_month_length(uint32_t month, uint32_t year);
uint8_t srtc_weekday(const SrtcDigits& digits);

void srtc_add_seconds(SrtcDigits& digits, uint32_t seconds);
