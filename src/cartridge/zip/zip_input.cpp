#include "cartridge/zip/zip_input.h"

#include <algorithm>

namespace {

// False when there are no more bytes, in the member or in the file.
bool refill_if_empty(ZipInput& input) {
    if (input.buffer_position < input.buffer_fill) return true;
    if (input.unfetched == 0) return false;
    const size_t wanted = std::min<size_t>(input.unfetched, input.buffer.size());
    input.buffer_position = 0;
    input.buffer_fill =
        static_cast<uint32_t>(std::fread(input.buffer.data(), 1, wanted, input.file));
    input.unfetched -= input.buffer_fill;
    return input.buffer_fill != 0;
}

void zip_fill_bits(ZipInput& input) {
    while (input.bit_count <= 24 && refill_if_empty(input)) {
        input.bits |= uint32_t{input.buffer[input.buffer_position++]} << input.bit_count;
        input.bit_count += 8;
    }
}

}  // namespace

std::span<const uint8_t> zip_read_buffer(ZipInput& input) {
    if (!refill_if_empty(input)) return {};
    const auto bytes =
        std::span(input.buffer).first(input.buffer_fill).subspan(input.buffer_position);
    input.buffer_position = input.buffer_fill;
    return bytes;
}

uint32_t zip_peek_bits(ZipInput& input, unsigned count) {
    if (input.bit_count < count) zip_fill_bits(input);
    return input.bits & ((1U << count) - 1);
}

uint32_t zip_read_bits(ZipInput& input, unsigned count) {
    const uint32_t value = zip_peek_bits(input, count);
    if (input.bit_count < count) input.ran_out = true;
    input.bits >>= count;
    input.bit_count -= std::min(count, input.bit_count);
    return value;
}
