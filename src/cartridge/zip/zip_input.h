// The compressed bytes of one archive member, fetched a buffer at a time and handed out as bytes or
// as bits, lowest first. Asking for more than there is yields zeros and sets `ran_out` for good, so
// a decoder need only look once for each thing it decodes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

struct ZipInput {
    std::FILE* file = nullptr;  // stands at the next byte to fetch
    uint32_t unfetched = 0;
    std::array<uint8_t, 0x4000> buffer;
    uint32_t buffer_position = 0, buffer_fill = 0;
    uint32_t bits = 0;
    unsigned bit_count = 0;
    bool ran_out = false;
    // The entries of its tables that the decoder has written or looked at. A decoder keeps this
    // work within its tables' size and the bytes it produces, whatever a hostile member asks of it.
    size_t table_entries_visited = 0;
};

// As many bytes as are at hand; none at the member's end. Not to be mixed with reading bits.
std::span<const uint8_t> zip_read_buffer(ZipInput& input);

// Up to 24 bits. Looking past the end is harmless; only taking bits from there is running out.
uint32_t zip_peek_bits(ZipInput& input, unsigned count);
uint32_t zip_read_bits(ZipInput& input, unsigned count);

inline uint8_t zip_read_byte(ZipInput& input) {
    return static_cast<uint8_t>(zip_read_bits(input, 8));
}
