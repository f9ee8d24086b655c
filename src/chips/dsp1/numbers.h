// The DSP-1's angles, and the way from a double back to a word.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

// An angle is a word in which 0x8000 is half a turn. These two take pi to be 3.1416.
constexpr double RADIANS_PER_UNIT = 9.58740234375e-05;
constexpr double UNITS_PER_RADIAN = 10430.353959765725;

// 1.0 as a fraction word would have it.
constexpr int32_t FRACTION_ONE = 0x8000;

constexpr int TABLE_STEPS = 2048;  // in a full turn
constexpr int UNITS_PER_STEP = 0x10000 / TABLE_STEPS;

inline std::array<double, TABLE_STEPS> dsp1_cos_table, dsp1_sin_table;
void dsp1_init_tables_once();

struct TableAngle {
    double cos, sin;
};

// Rounds towards zero, so an angle taken as signed and the same one unsigned can be a step apart.
inline TableAngle table_angle(int32_t angle) {
    const unsigned step = static_cast<unsigned>(angle / UNITS_PER_STEP) % TABLE_STEPS;
    return {dsp1_cos_table[step], dsp1_sin_table[step]};
}

inline TableAngle unsigned_table_angle(uint16_t angle) {
    return table_angle(angle);
}

constexpr int16_t low_word(int64_t value) {
    return static_cast<int16_t>(value);
}

// The low word of the value cut to a 32-bit integer. As on an ARM processor, that conversion
// saturates, and gives 0 for what is not a number.
template <typename Integer = int32_t>
int16_t truncated(double value) {
    if (std::isnan(value)) return 0;
    using Limits = std::numeric_limits<Integer>;
    return low_word(static_cast<Integer>(std::clamp<double>(value, Limits::min(), Limits::max())));
}

constexpr double clamp16(double value) {
    return value < INT16_MIN ? INT16_MIN : value > INT16_MAX ? INT16_MAX : value;
}
