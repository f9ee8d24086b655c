// Pictures and sound in forms that other programs open.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sound/mixer.h"

// An 8-bit RGB PNG of RGB565 rows. Each component is widened by repeating its top bits.
std::vector<uint8_t> png_file(std::span<const uint16_t> pixels, uint32_t width);

std::vector<uint8_t> wave_file(std::span<const uint8_t> samples, const SoundOutput& format);
