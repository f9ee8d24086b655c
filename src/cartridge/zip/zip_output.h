// Where a member is decoded to. All of it is at hand, so it is its own sliding window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct ZipOutput {
    std::span<uint8_t> bytes;
    size_t produced = 0;

    bool full() const { return produced == bytes.size(); }

    // What does not fit is dropped.
    void put(uint8_t byte) {
        if (!full()) bytes[produced++] = byte;
    }

    // Repeats what lies `distance` bytes back, which may overlap what it writes. The old
    // compressors started with a window of zeros, and do refer to it.
    void repeat(size_t distance, size_t length) {
        for (; length > 0; --length) put(distance <= produced ? bytes[produced - distance] : 0);
    }
};
