// The DSP-1's commands that carry vectors between the world and three turned objects.
#include "chips/dsp1/commands.h"
#include "chips/dsp1/numbers.h"

namespace {

Dsp1Matrix dsp1_matrix_multiply(const Dsp1Matrix& left, const Dsp1Matrix& right) {
    Dsp1Matrix out;
    for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 3; ++j) {
            out[i][j] =
                left[i][2] * right[2][j] + left[i][1] * right[1][j] + left[i][0] * right[0][j];
        }
    }
    return out;
}

// Three products are added and three taken away. For the pure rotations that dsp1_cmd_set_matrix
// builds, the result is close to 1.
double determinant(const Dsp1Matrix& m) {
    return m[2][1] * m[1][0] * m[0][2] + m[2][0] * m[1][2] * m[0][1] + m[2][2] * m[1][1] * m[0][0] -
           m[2][0] * m[1][1] * m[0][2] - m[2][1] * m[1][2] * m[0][0] - m[2][2] * m[1][0] * m[0][1];
}

// The adjugate, times the reciprocal of the determinant.
Dsp1Matrix inverse(const Dsp1Matrix& m, double reciprocal) {
    Dsp1Matrix out;
    for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 3; ++j) {
            // Stepping the indices round in a circle gives each cofactor its sign. For i = 0, j =
            // 1 the entry is m[2][1] * m[0][2] - m[2][2] * m[0][1]. Using j for the rows of m does
            // the transposing.
            const unsigned i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            out[i][j] = (m[j1][i1] * m[j2][i2] - m[j1][i2] * m[j2][i1]) * reciprocal;
        }
    }
    return out;
}

// Both directions multiply by the scale and by a half; neither divides. At scale 0.5, a coordinate
// of 1000 gives 250.
int16_t scaled(const Dsp1Attitude& attitude, double coordinate) {
    return truncated(coordinate * attitude.scale * 0.5);
}

}  // namespace

// Three attitude angles after small turns about the object's own up, forward and left axes.
Dsp1Results dsp1_cmd_turn_angles(const Dsp1Params& p) {
    const auto radians = [&](unsigned i) { return p[i] * RADIANS_PER_UNIT; };
    const double z = radians(0), x = radians(1), y = radians(2);
    const double up = radians(3), forward = radians(4), left = radians(5);
    // At x = 0x4000 the angle is 1.5708, just past a right angle, so cos(x) is tiny but not 0 and
    // the quotient stays finite. Sums beyond half a turn wrap in the low word, which is still the
    // same angle.
    const double cos_y = std::cos(y), sin_y = std::sin(y);
    return {
        truncated(((up * cos_y - forward * sin_y) * (1.0 / std::cos(x)) + z) * UNITS_PER_RADIAN),
        truncated((forward * cos_y + up * sin_y + x) * UNITS_PER_RADIAN),
        truncated((y - (forward * sin_y + up * cos_y) * std::tan(x) + left) * UNITS_PER_RADIAN),
    };
}

Dsp1Results dsp1_cmd_set_matrix(Dsp1Object object, const Dsp1Params& p) {
    // The words come as scale, z, y, x. The product turns a column vector about z first, then y,
    // then x. The angle tables must be filled by then, which dsp1_reset sees to.
    const TableAngle z = table_angle(p[1]), y = table_angle(p[2]), x = table_angle(p[3]);
    const Dsp1Matrix about_x = {{{1, 0, 0}, {0, x.cos, -x.sin}, {0, x.sin, x.cos}}};
    const Dsp1Matrix about_y = {{{y.cos, 0, y.sin}, {0, 1, 0}, {-y.sin, 0, y.cos}}};
    const Dsp1Matrix about_z = {{{z.cos, -z.sin, 0}, {z.sin, z.cos, 0}, {0, 0, 1}}};
    dsp1_state.attitudes[object] = {
        .matrix = dsp1_matrix_multiply(dsp1_matrix_multiply(about_x, about_y), about_z),
        .scale = p[0] / double{FRACTION_ONE},
    };
    return {};
}

Dsp1Results dsp1_cmd_apply_transposed(Dsp1Object object, const Dsp1Params& p) {
    const Dsp1Attitude& attitude = dsp1_state.attitudes[object];
    const Dsp1Matrix& m = attitude.matrix;
    Dsp1Results results{};
    for (unsigned i = 0; i < 3; ++i) {
        // Summing over the row index applies the transposed matrix without building it. The fourth
        // result word stays 0.
        results[i] = scaled(attitude, m[2][i] * p[2] + m[1][i] * p[1] + m[0][i] * p[0]);
    }
    return results;
}

Dsp1Results dsp1_cmd_apply_inverse(Dsp1Object object, const Dsp1Params& p) {
    const Dsp1Attitude& attitude = dsp1_state.attitudes[object];
    const int16_t x = p[0], y = p[1], z = p[2];
    const double det = determinant(attitude.matrix);
    // Only a matrix that was never set has no inverse.
    if (det == 0) return object == OBJECT_A ? Dsp1Results{x, y, z} : Dsp1Results{};

    // The indices are swapped here too, so what is applied is the transposed inverse, which for a
    // rotation is the matrix itself. This undoes dsp1_cmd_apply_transposed except for the scale:
    // at 0.5, 1000 becomes 250 on the way out and about 62 on the way back.
    const Dsp1Matrix n = inverse(attitude.matrix, 1.0 / det);
    return {
        scaled(attitude, n[1][0] * y + n[2][0] * z + n[0][0] * x),
        scaled(attitude, n[0][1] * x + n[1][1] * y + n[2][1] * z),
        scaled(attitude, n[0][2] * x + n[1][2] * y + n[2][2] * z),
    };
}

Dsp1Results dsp1_cmd_dot(Dsp1Object object, const Dsp1Params& p) {
    // For a rotation this is the first result of dsp1_cmd_apply_inverse before scaling: neither
    // the scale nor the half is applied.
    const auto& forward = dsp1_state.attitudes[object].matrix[0];
    return {truncated(p[2] * forward[2] + p[1] * forward[1] + p[0] * forward[0])};
}
