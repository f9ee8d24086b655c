// Places on the handheld's screen, in its own pixels.
#pragma once

constexpr int DEVICE_WIDTH = 240;
constexpr int DEVICE_HEIGHT = 320;
constexpr int BAR_HEIGHT = 26;  // of the title bar above a window, and of the menu bar below it

struct Point {
    int x, y;
};

// The right and bottom edges lie just outside.
struct Rect {
    int left, top, right, bottom;

    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool contains(Point point) const {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }
};

constexpr Rect WHOLE_SCREEN = {0, 0, DEVICE_WIDTH, DEVICE_HEIGHT};
constexpr Rect BETWEEN_BARS = {0, BAR_HEIGHT, DEVICE_WIDTH, DEVICE_HEIGHT - BAR_HEIGHT};
