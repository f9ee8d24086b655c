// Bitmaps in the screen's own format, and the decoders that make them from files.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/text.h"

// RGB565, row after row from the top. A decoder that fails gives an empty one.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint16_t> pixels;
};

// From 0xRRGGBB, by dropping the low bits.
constexpr uint16_t to_rgb565(uint32_t colour) {
    return (colour >> 8 & 0xF800) | (colour >> 5 & 0x07E0) | (colour >> 3 & 0x001F);
}

// Decodes a PNG file that is in memory.
Bitmap DecompressImageIndirect(std::span<const uint8_t> file);

// Reads a BMP file.
Bitmap SHLoadDIBitmap(TextView path);
