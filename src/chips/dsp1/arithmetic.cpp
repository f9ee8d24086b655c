// The DSP-1's commands on plain numbers and vectors.
#include <numbers>
#include <utility>

#include "chips/dsp1/commands.h"
#include "chips/dsp1/numbers.h"

namespace {

void dsp1_init_tables() {
    for (int step = 0; step < TABLE_STEPS; ++step) {
        const double angle = step * (2 * std::numbers::pi / TABLE_STEPS);
        dsp1_cos_table[step] = std::cos(angle);
        dsp1_sin_table[step] = std::sin(angle);
    }
}

int64_t square(int16_t value) {
    return value * value;
}

int64_t squared_length(const Dsp1Params& p) {
    return square(p[0]) + square(p[1]) + square(p[2]);
}

std::pair<int16_t, int16_t> rotated(int16_t angle, int16_t x, int16_t y) {
    const auto [cos, sin] = unsigned_table_angle(angle);
    return {truncated(cos * x + sin * y), truncated(cos * y - sin * x)};
}

}  // namespace

void dsp1_init_tables_once() {
    static bool dsp1_tables_built = false;
    if (!std::exchange(dsp1_tables_built, true)) dsp1_init_tables();
}

Dsp1Results dsp1_cmd_fixed_product(const Dsp1Params& p) {
    return {low_word(p[0] * p[1] / FRACTION_ONE)};
}

// Both numbers are a fraction and a power of two. This command alone is in single precision.
Dsp1Results dsp1_cmd_reciprocal(const Dsp1Params& p) {
    float fraction = p[0] / float{FRACTION_ONE};
    int32_t exponent = -p[1];
    if (fraction != 0) fraction = 1 / fraction;
    for (; fraction >= 1 || fraction < -1; ++exponent) fraction /= 2;
    return {truncated(fraction * float{FRACTION_ONE}), low_word(exponent)};
}

Dsp1Results dsp1_cmd_sin_cos_scale(const Dsp1Params& p) {
    const double angle = 2 * p[0] * (std::numbers::pi / 0x10000);
    const double radius = static_cast<uint16_t>(p[1]);
    return {truncated(radius * std::sin(angle)), truncated(radius * std::cos(angle))};
}

Dsp1Results dsp1_cmd_sum_squares(const Dsp1Params& p) {
    const int64_t doubled = 2 * squared_length(p);
    return {low_word(doubled), low_word(doubled >> 16)};
}

Dsp1Results dsp1_cmd_sum_squares_minus(const Dsp1Params& p) {
    return {low_word(std::clamp<int64_t>(squared_length(p) - square(p[3]), INT16_MIN, INT16_MAX))};
}

// Even the longest vector's length fits an unsigned word.
Dsp1Results dsp1_cmd_vector_length(const Dsp1Params& p) {
    return {truncated(std::sqrt(static_cast<double>(squared_length(p))))};
}

Dsp1Results dsp1_cmd_rotate_plane(const Dsp1Params& p) {
    const auto [x, y] = rotated(p[0], p[1], p[2]);
    return {x, y};
}

// About z, then y, then x, with the coordinates cut to words after each.
Dsp1Results dsp1_cmd_rotate_space(const Dsp1Params& p) {
    const auto [x1, y1] = rotated(p[0], p[3], p[4]);
    const auto [z2, x2] = rotated(p[1], p[5], x1);
    const auto [y3, z3] = rotated(p[2], y1, z2);
    return {x2, y3, z3};
}
