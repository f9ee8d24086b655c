// Eight 16-bit pixels side by side: one row of a tile, and the unit of all drawing. These are the
// compiler's portable vector types, so an operator acts on all eight at once where the processor
// can, and a comparison gives a mask with all bits set in the pixels where it holds.
#pragma once

#include <cstdint>
#include <cstring>

constexpr int GROUP_WIDTH = 8;

using PixelGroup [[gnu::vector_size(16)]] = int16_t;
using WordGroup [[gnu::vector_size(16)]] = uint16_t;  // for arithmetic that may wrap

inline PixelGroup as_pixels(WordGroup words) {
    return reinterpret_cast<PixelGroup>(words);
}

inline WordGroup as_words(PixelGroup pixels) {
    return reinterpret_cast<WordGroup>(pixels);
}

inline WordGroup repeat_word(uint16_t word) {
    return WordGroup{} + word;
}

inline PixelGroup repeat_pixel(int16_t pixel) {
    return PixelGroup{} + pixel;
}

template <typename Group, typename Element>
Group load_group(const Element* first) {
    Group group;
    std::memcpy(&group, first, sizeof group);
    return group;
}

template <typename Group, typename Element>
void store_group(Element* first, Group group) {
    std::memcpy(first, &group, sizeof group);
}

// The group of `element(0)` to `element(7)`.
template <typename Function>
[[gnu::always_inline]] inline WordGroup gather(Function element) {
    WordGroup group{};
#pragma GCC unroll 8
    for (int i = 0; i < GROUP_WIDTH; ++i) group[i] = element(i);
    return group;
}

template <typename Group>
Group choose(PixelGroup mask, Group where_set, Group where_clear) {
    return where_clear ^ ((where_set ^ where_clear) & reinterpret_cast<Group>(mask));
}

inline bool any_set(PixelGroup group) {
    using Halves [[gnu::vector_size(16)]] = uint64_t;
    const auto halves = reinterpret_cast<Halves>(group);
    return (halves[0] | halves[1]) != 0;
}
