// The DSP-1's perspective: between the world, the screen and a mode-7 floor.
#include <numbers>

#include "chips/dsp1/commands.h"
#include "chips/dsp1/numbers.h"

namespace {

constexpr double RIGHT_ANGLE = std::numbers::pi / 2;
constexpr int32_t QUARTER_TURN = 0x4000;
constexpr int32_t HALF_TURN = 0x8000;
constexpr double MODE7_ONE = 256.0;

// Within a hundredth of a radian.
double dsp1_atan(double x) {
    if (std::abs(x) > 1) return std::copysign(RIGHT_ANGLE, x) - dsp1_atan(1 / x);
    return x / (x * x * 0.28 + 1.0);
}

// The point of the ground that is seen at a point of the screen. Without a screen distance there
// is none, and the last one stands.
Dsp1Point dsp1_ground_point(double screen_x, double screen_y) {
    constexpr double NUDGE = 0.001;
    Dsp1State& s = dsp1_state;
    const double distance = s.view_params.sdist;
    if (distance == 0) return s.ground;

    double angle = s.view_angle - dsp1_atan(screen_y / distance);
    if (std::cos(angle) == 0) angle += NUDGE;
    if (std::tan(angle) == 0) angle += NUDGE;
    const double slope = std::tan(angle), height = s.ground_base_z;
    const double pixel = height / std::sin(angle) / distance;
    const double sideways = s.azimuth + RIGHT_ANGLE;
    s.ground = {
        .x = s.ground_base_x - std::sin(s.azimuth) / slope * height -
             std::sin(sideways) * screen_x * pixel,
        .y = std::cos(s.azimuth) / slope * height + s.ground_base_y +
             std::cos(sideways) * screen_x * pixel,
    };
    return s.ground;
}

void place_camera(Dsp1State& s) {
    const Dsp1View& view = s.view_params;
    const TableAngle zenith = table_angle(view.az), azimuth = table_angle(view.aa);
    s.ground_base_x = view.x0 - view.dist * (azimuth.sin * zenith.sin);
    s.ground_base_y = view.y0 - view.dist * (azimuth.cos * zenith.sin);
    s.ground_base_z = view.z0 - view.dist * -zenith.cos;
    s.azimuth = view.aa * RADIANS_PER_UNIT;
}

double zenith_beyond(const Dsp1View& view, int32_t angle) {
    return (view.az - angle) * RADIANS_PER_UNIT;
}

struct ViewLines {
    int16_t centre, vanishing;
};

// Screen distances beyond FOLD are reflected back, and those near it move the centre line.
ViewLines view_lines(const Dsp1View& view) {
    constexpr int32_t FOLD = 30848;
    const bool reflected = view.sdist >= FOLD;
    const int32_t distance = reflected ? 2 * FOLD - view.sdist : view.sdist;
    const auto line_at = [&](int32_t angle) {
        return truncated(distance * std::tan(zenith_beyond(view, angle)));
    };
    const int16_t shift = distance >= FOLD - QUARTER_TURN ? line_at(FOLD) : 0;
    return {low_word(reflected ? -shift : shift), low_word(line_at(QUARTER_TURN) - shift)};
}

// The floor is always drawn as if from at least a little above. A flatter view moves its lines.
void tilt_floor(Dsp1State& s, int16_t vanishing_line) {
    constexpr double FLATTEST_VIEW = -0.15;
    constexpr int32_t FLATTEST_VIEW_LINES = 38;
    const double elevation = zenith_beyond(s.view_params, QUARTER_TURN);
    const bool too_flat = elevation > FLATTEST_VIEW;
    s.view_angle = too_flat ? FLATTEST_VIEW : elevation;
    s.horizon = too_flat ? low_word(vanishing_line + FLATTEST_VIEW_LINES) : 0;
}

}  // namespace

Dsp1Results dsp1_cmd_set_view(const Dsp1Params& p) {
    Dsp1State& s = dsp1_state;
    s.view_params = {
        p[0], p[1], p[2], p[3], p[4], static_cast<uint16_t>(p[5]), static_cast<uint16_t>(p[6])};
    const Dsp1View& view = s.view_params;
    const ViewLines lines = view_lines(view);
    place_camera(s);
    tilt_floor(s, lines.vanishing);

    const double reach = 1.0 / std::tan(s.view_angle);  // along the ground, for each unit of height
    const double sin = std::sin(s.azimuth), cos = std::cos(s.azimuth);
    s.line_base = {
        .x = clamp16(-(sin * reach * s.ground_base_z) + s.ground_base_x),
        .y = clamp16(cos * reach * s.ground_base_z + s.ground_base_y),
    };
    return {lines.centre, lines.vanishing, truncated(-(sin * view.z0 * reach) + view.x0),
            truncated(cos * view.z0 * reach + view.y0)};
}

// Gives the point's place on the screen, and the size of an object there in 256ths.
Dsp1Results dsp1_cmd_to_screen(const Dsp1Params& p) {
    constexpr Dsp1Results BEHIND_THE_CAMERA = {0, 224, -1};
    const Dsp1View& view = dsp1_state.view_params;
    const double dx = p[0] - view.x0, dy = p[1] - view.y0, dz = p[2] - view.z0;
    const TableAngle turn = table_angle(HALF_TURN - view.aa), tilt = table_angle(-view.az);

    const double x = turn.cos * dx - turn.sin * dy;
    const double ahead = turn.sin * dx + turn.cos * dy;
    const double y = tilt.cos * ahead - tilt.sin * dz;
    const double depth = tilt.sin * ahead + tilt.cos * dz - view.dist;
    if (depth >= 0) return BEHIND_THE_CAMERA;

    const double scale = 1.0 / depth * view.sdist;
    return {truncated(scale * x), truncated(scale * y), truncated<uint32_t>(scale * -MODE7_ONE)};
}

Dsp1Results dsp1_cmd_to_ground(const Dsp1Params& p) {
    const Dsp1Point ground = dsp1_ground_point(p[0], p[1]);
    return {truncated(ground.x), truncated(ground.y)};
}

Dsp1Results dsp1_cmd_scanline(const Dsp1Params& p) {
    dsp1_state.scan_line = p[0];
    return dsp1_next_scanline();
}

Dsp1Results dsp1_next_scanline() {
    constexpr double LEFT_EDGE = -128, RIGHT_EDGE = 127;
    Dsp1State& s = dsp1_state;
    const int16_t line = s.scan_line;
    s.scan_line = low_word(line + 1);
    if (line == 0) return s.line_results;  // it repeats whichever line was worked out last

    const double y = line - s.horizon;
    const Dsp1Point centre = dsp1_ground_point(0, y);
    const Dsp1Point left = dsp1_ground_point(LEFT_EDGE, y);
    const Dsp1Point right = dsp1_ground_point(RIGHT_EDGE, y);
    const auto across = [](double span) { return truncated(clamp16(span)); };
    const auto down = [&](double span) {
        return across(y == 0 ? 0 : span * (1.0 / y) * MODE7_ONE);
    };
    s.line_results = {across(right.x - left.x), down(centre.x - s.line_base.x),
                      across(right.y - left.y), down(centre.y - s.line_base.y)};
    return s.line_results;
}
