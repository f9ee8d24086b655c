// The cartridge's description of itself, which the console sees at 00:FFB0. In an image it lies at
// the end of the first 32 KB (LoROM) or 64 KB (HiROM), and nothing says which: both places are
// read, and scored for how much they look like a header.
#pragma once

#include <cstdint>
#include <span>
#include <string>

constexpr uint32_t LOROM_HEADER = 0x7F00;
constexpr uint32_t HIROM_HEADER = 0xFF00;

// The map byte is 001f mmmm: f for fast ROM, m for the layout.
constexpr uint8_t MAP_FAST_ROM = 0x10;
enum MapMode : uint8_t {
    MAP_LOROM = 0x20,
    MAP_HIROM = 0x21,
    MAP_LOROM_LINEAR = 0x22,
    MAP_SA1 = 0x23,
    MAP_EXHIROM = 0x25,
};

// The high nibble of the type byte. It counts when the low nibble is at least this:
constexpr uint8_t CONTENTS_WITH_CHIP = 3;
enum ChipFamily : uint8_t {
    CHIP_DSP1 = 0x0,
    CHIP_SUPERFX = 0x1,
    CHIP_SA1 = 0x3,
    CHIP_SDD1 = 0x4,
    CHIP_SRTC = 0x5,
    CHIP_CUSTOM = 0xF,
};

constexpr uint8_t type_chip(uint8_t type) {
    return type >> 4;
}

constexpr uint8_t type_contents(uint8_t type) {
    return type & 0x0F;
}

constexpr uint8_t map_layout(uint8_t map_mode) {
    return map_mode & ~MAP_FAST_ROM;
}

// Only the ExHiROM board holds more than 4 MB. A smaller image that claims it is wired as an
// ordinary LoROM or HiROM board, by the place where its header lies.
constexpr bool map_is_exhirom(uint8_t map_mode, uint32_t rom_size) {
    constexpr uint32_t LARGEST_HIROM = 0x400000;
    return map_layout(map_mode) == MAP_EXHIROM && rom_size > LARGEST_HIROM;
}

// The texts are the header's raw bytes.
struct CartridgeHeader {
    std::string company, game_code;
    std::string name;  // the 21 bytes of the title, and the map byte
    uint8_t map_mode, type, rom_size_code, sram_size_code, region, licensee;
    uint16_t complement, checksum, reset_vector;
};

// What lies beyond the end of `image` reads as zeros.
CartridgeHeader header_read(std::span<const uint8_t> image, uint32_t base);

constexpr bool is_printable(char character) {
    return character >= ' ' && character <= '~';
}

// `rom_size` is 0 while it is not known. With `skip`, a copier header is taken to lie in front.
int rom_score_lorom(std::span<const uint8_t> image, bool skip = false);
int rom_score_hirom(std::span<const uint8_t> image, uint32_t rom_size, bool skip = false);
