// Little-endian values in byte memory, whatever the host's byte order and alignment rules.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// A little-endian processor that loads a word from any address takes it whole. One that cannot,
// such as an ARMv5, would be sent to the library to copy each word, which costs far more than
// putting its bytes together.
#if defined(__arm__) && !defined(__ARM_FEATURE_UNALIGNED)
constexpr bool WHOLE_WORDS = false;
#else
constexpr bool WHOLE_WORDS = std::endian::native == std::endian::little;
#endif

template <typename Word>
Word load_le(const uint8_t* bytes) {
    Word value = 0;
    if constexpr (WHOLE_WORDS) {
        std::memcpy(&value, bytes, sizeof value);
    } else {
        for (size_t i = 0; i < sizeof value; ++i) value |= Word{bytes[i]} << (8 * i);
    }
    return value;
}

template <typename Word>
void store_le(uint8_t* bytes, Word value) {
    if constexpr (WHOLE_WORDS) {
        std::memcpy(bytes, &value, sizeof value);
    } else {
        for (size_t i = 0; i < sizeof value; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

inline uint32_t load_le24(const uint8_t* bytes) {
    return load_le<uint16_t>(bytes) | uint32_t{bytes[2]} << 16;
}

constexpr uint8_t low_byte(uint32_t value) {
    return value & 0xFF;
}

constexpr uint8_t high_byte(uint32_t value) {
    return (value >> 8) & 0xFF;
}

// Replaces byte `index` (0 is the lowest) of a value that is written a byte at a time.
template <typename Word>
constexpr void set_byte(Word& word, unsigned index, uint8_t value) {
    const unsigned shift = 8 * index;
    word = static_cast<Word>((word & ~(0xFFU << shift)) | uint32_t{value} << shift);
}
