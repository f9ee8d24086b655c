#pragma once

#include <cstdint>

#include "fixtures/test_files.h"
#include "support/bytes.h"

// A 32-bit BMP file whose pixel at (x, y) is `colour_at(x, y)`, as 0xRRGGBB.
template <typename ColourAt>
Bytes bmp_file(uint32_t width, uint32_t height, ColourAt colour_at) {
    constexpr uint32_t HEADERS = 54;
    Bytes file(HEADERS + 4 * width * height);
    file[0] = 'B';
    file[1] = 'M';
    store_le<uint32_t>(&file[10], HEADERS);
    store_le<uint32_t>(&file[14], 40);  // the second header's length
    store_le(&file[18], width);
    store_le(&file[22], height);
    file[26] = 1;   // planes
    file[28] = 32;  // bits to a pixel
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            store_le<uint32_t>(&file[HEADERS + 4 * ((height - 1 - y) * width + x)],
                               colour_at(x, y));
        }
    }
    return file;
}
