// The DSP-1's commands. Each takes its parameter words in the order written, and gives its result
// words in the order read.
//
// They are computed in floating point and cut to whole numbers, so the last bit of a double can
// decide a result. The order of the operations is part of their definition: do not rearrange it.
#pragma once

#include <array>
#include <cstdint>

using Dsp1Params = std::array<int16_t, 7>;
using Dsp1Results = std::array<int16_t, 4>;
using Dsp1Matrix = std::array<std::array<double, 3>, 3>;  // by row, then column

// The orientation and size of one of three objects.
struct Dsp1Attitude {
    Dsp1Matrix matrix;
    double scale;
};
enum Dsp1Object : unsigned { OBJECT_A, OBJECT_B, OBJECT_C };

struct Dsp1Point {
    double x, y;
};

// A camera that looks at a point from some distance, over a flat ground.
struct Dsp1View {
    int16_t x0, y0, z0;
    int16_t dist;   // from the camera to that point
    int16_t sdist;  // from the camera to the screen
    uint16_t aa;    // azimuth
    uint16_t az;    // zenith angle
};

struct Dsp1State {
    std::array<Dsp1Attitude, 3> attitudes;

    Dsp1View view_params;
    double ground_base_x, ground_base_y, ground_base_z;  // where the camera is
    double view_angle, azimuth;                          // in radians
    int16_t horizon;                                     // taken from every line number
    Dsp1Point line_base;                                 // the ground at the centre of the screen
    Dsp1Point ground;                                    // the last ground point worked out

    int16_t scan_line;
    Dsp1Results line_results;
};
inline Dsp1State dsp1_state;

// Numbers and vectors.
Dsp1Results dsp1_cmd_fixed_product(const Dsp1Params& p);
Dsp1Results dsp1_cmd_reciprocal(const Dsp1Params& p);
Dsp1Results dsp1_cmd_sin_cos_scale(const Dsp1Params& p);
Dsp1Results dsp1_cmd_sum_squares(const Dsp1Params& p);
Dsp1Results dsp1_cmd_sum_squares_minus(const Dsp1Params& p);
Dsp1Results dsp1_cmd_vector_length(const Dsp1Params& p);
Dsp1Results dsp1_cmd_rotate_plane(const Dsp1Params& p);
Dsp1Results dsp1_cmd_rotate_space(const Dsp1Params& p);

// Attitudes.
Dsp1Results dsp1_cmd_turn_angles(const Dsp1Params& p);
Dsp1Results dsp1_cmd_set_matrix(Dsp1Object object, const Dsp1Params& p);
Dsp1Results dsp1_cmd_apply_transposed(Dsp1Object object, const Dsp1Params& p);
Dsp1Results dsp1_cmd_apply_inverse(Dsp1Object object, const Dsp1Params& p);
Dsp1Results dsp1_cmd_dot(Dsp1Object object, const Dsp1Params& p);

// Perspective.
Dsp1Results dsp1_cmd_set_view(const Dsp1Params& p);
Dsp1Results dsp1_cmd_to_screen(const Dsp1Params& p);
Dsp1Results dsp1_cmd_to_ground(const Dsp1Params& p);

// The mode-7 matrix of screen line p[0], and then of each line after it.
Dsp1Results dsp1_cmd_scanline(const Dsp1Params& p);
Dsp1Results dsp1_next_scanline();
