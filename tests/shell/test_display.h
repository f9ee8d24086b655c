// A 240 x 320 display in memory for the shell to draw on, laid out as the pitches say.
#pragma once

#include <algorithm>
#include <vector>

#include "shell/blitters.h"

class TestDisplay {
public:
    static constexpr uint16_t UNTOUCHED = 0xFFFF;

    TestDisplay(int x_pitch, int y_pitch) : x_step_(x_pitch / 2), y_step_(y_pitch / 2) {
        blit_display_props = {240, 320, x_pitch, y_pitch, 16};
        blit_begin_each_frame = false;
        blit_frame_pointer = &memory_[origin_];
    }

    uint16_t at(int x, int y) const { return memory_.at(origin_ + x * x_step_ + y * y_step_); }
    int pixels_drawn() const { return 240 * 320 - std::ranges::count(memory_, UNTOUCHED); }

private:
    int x_step_, y_step_;
    int origin_ = std::max(0, -239 * x_step_) + std::max(0, -319 * y_step_);
    std::vector<uint16_t> memory_ = std::vector<uint16_t>(240 * 320, UNTOUCHED);
};
