// The PNG files in artwork/, which the build turns into arrays.
#pragma once

#include <cstdint>
#include <span>

extern const std::span<const uint8_t> artwork_title;
extern const std::span<const uint8_t> artwork_four_button;
extern const std::span<const uint8_t> artwork_six_button;
extern const std::span<const uint8_t> artwork_icon;
extern const std::span<const uint8_t> artwork_previous;
extern const std::span<const uint8_t> artwork_next;
