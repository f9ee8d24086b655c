// What the tests of the cartridge loader share.
#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <string_view>

#include "cartridge/rom_loader.h"
#include "core/memory_map.h"
#include "core/settings.h"
#include "fixtures/machine_test.h"

constexpr uint32_t KB = 1024;
constexpr uint32_t MB = 1024 * KB;

inline Bytes bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

inline Bytes slice(const Bytes& bytes, size_t start, size_t length) {
    return {&bytes.at(start), &bytes.at(start + length - 1) + 1};
}

inline Bytes with_copier_header(const Bytes& image) {
    return Bytes(COPIER_HEADER_SIZE, 0xCC) + image;
}

// An image in which no two 8 KB are alike, so that any of them out of place shows.
inline Bytes marked_image(const CartridgeRecipe& recipe = {}) {
    Bytes image = cartridge_image(recipe);
    for (uint32_t unit = 0; unit < recipe.size / (8 * KB); ++unit) {
        image[unit * 8 * KB + 0x100] = static_cast<uint8_t>(unit + 1);
        image[unit * 8 * KB + 0x101] = static_cast<uint8_t>(unit / 256 + 1);
    }
    return image;
}

// The bytes, and zeros to the end of their last 8 KB: what a cartridge of them holds.
inline Bytes in_whole_units(Bytes bytes) {
    bytes.resize((bytes.size() + 8 * KB - 1) / (8 * KB) * (8 * KB));
    return bytes;
}

// The ROM area holds `expected`, and zeros behind it.
inline testing::AssertionResult rom_is(const Bytes& expected) {
    if (memory_map.rom_size != expected.size()) {
        return testing::AssertionFailure() << "the ROM's size is " << memory_map.rom_size;
    }
    static const Bytes zeros(ROM_AREA_SIZE);
    const uint8_t* end = memory_map.rom + expected.size();
    if (!std::equal(zeros.begin() + std::ssize(expected), zeros.end(), end)) {
        return testing::AssertionFailure() << "there are bytes behind the ROM";
    }
    const auto difference = std::ranges::mismatch(expected, std::span(memory_map.rom, end)).in1;
    if (difference == expected.end()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the ROM differs at " << difference - expected.begin();
}

// The position that a map gives for an address, or the code that serves it.
inline uint32_t resolve(const BlockMap& map, uint32_t address) {
    const MapEntry entry = map[block_of(address)];
    return is_memory(entry) ? entry + offset_of(address) : entry;
}

// Why the file was not loaded; empty if it was.
inline std::string refusal(const std::string& path) {
    return rom_load(path).reason();
}
