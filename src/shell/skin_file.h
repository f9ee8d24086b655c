// A skin, and the text file that describes one.
//
//     Brindlefox.Skin.1
//     // a comment
//     Bitmap=pad.bmp
//     Name=My pad
//     Author=Me
//     0xFF0000 ne+a
//
// The file is UTF-16. Its colour lines say which buttons a colour of the bitmap's lower half means.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/text.h"

constexpr size_t MAX_SKIN_COLOURS = 32;

struct SkinColour {
    uint16_t colour;  // RGB565
    uint16_t buttons;

    bool operator==(const SkinColour&) const = default;
};

struct Skin {
    Text name;
    Text author;
    std::vector<SkinColour> colours;
    std::span<const uint8_t> built_in_bitmap;
    Text bitmap_path;  // if it is not built in; always inside the skins folder, or empty
    bool landscape = false;
};

void skin_set_author(Skin& skin, TextView author);

// None when the file is not a skin.
std::optional<Skin> skin_parse_file(std::span<const uint8_t> file, TextView folder);
