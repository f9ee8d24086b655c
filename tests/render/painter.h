// A second opinion on what the picture unit shows. It works out one pixel at a time from the raw
// registers and memories, as plainly as it can, and shares nothing with the renderer.
#pragma once

#include <array>
#include <cstdint>

struct Scene {
    std::array<uint8_t, 0x10000> vram{};
    std::array<uint8_t, 544> oam{};
    std::array<uint16_t, 256> cgram{};
    std::array<uint16_t, 0x34> registers{};  // from 0x2100; whole words for those written twice
    std::array<int, 3> fixed_colour{};       // red, green, blue
    int first_sprite = 0;

    bool transparency = true;
    bool mode2_plain_bg = false;
    bool mode7_wrap_2048 = false;
    bool black_hides_sub_screen = false;
    int opt_line_offset = 0;

    int operator[](int address) const { return registers[address - 0x2100]; }
    int height() const { return (*this)[0x2133] & 4 ? 239 : 224; }
};

std::array<uint16_t, 256> paint_line(const Scene& scene, int line);
