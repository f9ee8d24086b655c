/*
 * Moves a clock held as decimal digits forward by some seconds, and works out weekdays.
 * srtc_add_seconds splits the seconds into larger units, adds them from the smallest up so that
 * carries travel, and touches the date only when a day has passed. All state is in the caller's
 * digits.
 */
#include "chips/srtc/calendar.h"

namespace {

enum Month : uint32_t {
    JANUARY = 1,
    FEBRUARY = 2,
    APRIL = 4,
    JUNE = 6,
    SEPTEMBER = 9,
    NOVEMBER = 11,
    DECEMBER = 12,
};

constexpr uint32_t FIRST_YEAR = 1000;
constexpr uint32_t MINUTE = 60, HOUR = 60 * MINUTE, DAY = 24 * HOUR;

// The units digit comes first and the tens digit follows it.
uint32_t two_digits(const SrtcDigits& digits, SrtcDigit first) {
    return digits[first] + 10 * digits[first + 1];
}

void set_two_digits(SrtcDigits& digits, SrtcDigit first, uint32_t value) {
    digits[first] = value % 10;
    digits[first + 1] = static_cast<uint8_t>(value / 10);
}

// The century digit counts from the year 1000 and can pass 9: 9 and 95 give 1995, 10 and 07 give
// 2007.
uint32_t year_of(const SrtcDigits& digits) {
    return FIRST_YEAR + 100 * digits[DIGIT_CENTURY] + two_digits(digits, DIGIT_YEAR);
}

// Takes whole units out of `seconds`. Exactly one unit is left in, to arrive later as a carry.
uint32_t take_units(uint32_t& seconds, uint32_t unit) {
    // 60 seconds stay 60 here, while 61 become one minute and 1 second.
    if (seconds <= unit) return 0;
    const uint32_t units = seconds / unit;
    seconds %= unit;
    return units;
}

// Returns the carry, which is never more than one.
uint32_t add_to_time(SrtcDigits& digits, SrtcDigit first, uint32_t amount, uint32_t limit) {
    // Needs digits already below the limit and an amount no greater than it. 59 + 60 = 119 then
    // leaves 59 and carries 1.
    const uint32_t sum = two_digits(digits, first) + amount;
    const uint32_t carry = sum >= limit ? 1 : 0;
    set_two_digits(digits, first, sum - carry * limit);
    return carry;
}

void add_days(SrtcDigits& digits, uint32_t days) {
    uint32_t day = two_digits(digits, DIGIT_DAY) + days;
    uint32_t month = digits[DIGIT_MONTH];
    uint32_t year = year_of(digits);
    // The length is looked up afresh for each month passed. In 1995, 31 January plus 30 days is
    // day 61, then 30 in February, then 2 March.
    while (day > srtc_month_length(month, year)) {
        day -= srtc_month_length(month, year);
        if (++month > DECEMBER) {
            month = JANUARY;
            ++year;
        }
    }
    set_two_digits(digits, DIGIT_DAY, day);
    digits[DIGIT_MONTH] = static_cast<uint8_t>(month);
    set_two_digits(digits, DIGIT_YEAR, year % 100);
    digits[DIGIT_CENTURY] = static_cast<uint8_t>((year - FIRST_YEAR) / 100);
    // Comes last, as it reads the date digits just written.
    digits[DIGIT_WEEKDAY] = srtc_weekday(digits);
}

}  // namespace

uint32_t srtc_month_length(uint32_t month, uint32_t year) {
    switch (month) {
    case FEBRUARY: return year % 4 == 0 ? 29 : 28;
    case APRIL:
    case JUNE:
    case SEPTEMBER:
    case NOVEMBER: return 30;
    default: return 31;
    }
}

// The key-value method: each year moves a date on by one weekday, and each leap day by another.
uint8_t srtc_weekday(const SrtcDigits& digits) {
    constexpr uint32_t month_keys[] = {1, 4, 4, 0, 2, 5, 0, 3, 6, 1, 4, 6};
    const uint32_t years = year_of(digits) - 1900;
    uint32_t month = digits[DIGIT_MONTH];
    // Keeps the index inside the table when the digit is no month.
    if (month < JANUARY || month > DECEMBER) month = JANUARY;

    // 0 is Sunday. For 1 January 2000 this is 1 + 25 + 1 + 100 - 1 = 126; the leap day takes off
    // one, and 125 % 7 = 6, a Saturday.
    uint32_t count = month_keys[month - 1] + years / 4 + two_digits(digits, DIGIT_DAY) + years - 1;
    if (years % 4 == 0 && month <= FEBRUARY) --count;  // this year's leap day is still to come
    return count % 7;
}

void srtc_add_seconds(SrtcDigits& digits, uint32_t seconds) {
    // The largest unit goes first, each call leaving the rest for the next: 90061 seconds are 1
    // day, 1 hour, 1 minute and 1 second.
    uint32_t days = take_units(seconds, DAY);
    uint32_t hours = take_units(seconds, HOUR);
    uint32_t minutes = take_units(seconds, MINUTE);
    minutes += add_to_time(digits, DIGIT_SECOND, seconds, 60);
    hours += add_to_time(digits, DIGIT_MINUTE, minutes, 60);
    days += add_to_time(digits, DIGIT_HOUR, hours, 24);
    if (days > 0) add_days(digits, days);
}
