/*
 * Builds whole PNG and WAV files in memory, as byte vectors that the caller writes out. Both
 * builders append fields in file order through the same small helpers, big-endian for PNG and
 * little-endian for WAV. For a picture, the pixels become rows of RGB bytes, which are deflated
 * and then wrapped in a checksummed chunk.
 */
#include "media_files.h"

#include <zlib.h>

#include <string_view>

namespace {

using Bytes = std::vector<uint8_t>;

template <typename Range>
void append(Bytes& bytes, const Range& more) {
    for (const auto byte : more) bytes.push_back(static_cast<uint8_t>(byte));
}

void append_big_endian(Bytes& bytes, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(value >> shift);
}

void append_little_endian(Bytes& bytes, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes.push_back(value >> (8 * i));
}

void append_png_chunk(Bytes& file, std::string_view type, const Bytes& data) {
    append_big_endian(file, data.size());
    // The checksum covers the type and the data but not the length, so it starts after the length.
    const size_t checked_from = file.size();
    append(file, type);
    append(file, data);
    append_big_endian(file, crc32_z(0, &file[checked_from], file.size() - checked_from));
}

// For `bits` from 4 to 8. Full scale stays full scale: 31 in 5 bits gives 248 | 7 = 255, and 16
// gives 128 | 4 = 132.
uint8_t widen(unsigned component, int bits) {
    return component << (8 - bits) | component >> (2 * bits - 8);
}

Bytes deflated(const Bytes& bytes) {
    // The worst case, so that compress has room. It then sets `size` to the bytes really used, and
    // the rest is cut off.
    uLongf size = compressBound(bytes.size());
    Bytes packed(size);
    compress(packed.data(), &size, bytes.data(), bytes.size());
    packed.resize(size);
    return packed;
}

}  // namespace

Bytes png_file(std::span<const uint16_t> pixels, uint32_t width) {
    constexpr uint8_t BIT_DEPTH = 8, TRUECOLOUR = 2, NO_FILTER = 0;
    Bytes header;
    append_big_endian(header, width);
    // `width` must not be 0, and the pixels should fill whole rows: 57344 of them at width 256
    // make 224.
    append_big_endian(header, pixels.size() / width);
    append(header, Bytes{BIT_DEPTH, TRUECOLOUR, 0, 0, 0});

    Bytes rows;
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (i % width == 0) rows.push_back(NO_FILTER);
        rows.push_back(widen(pixels[i] >> 11, 5));
        rows.push_back(widen(pixels[i] >> 5 & 0x3F, 6));
        rows.push_back(widen(pixels[i] & 0x1F, 5));
    }

    Bytes file;
    append(file, std::string_view("\x89PNG\r\n\x1A\n"));
    append_png_chunk(file, "IHDR", header);
    append_png_chunk(file, "IDAT", deflated(rows));
    append_png_chunk(file, "IEND", {});
    return file;
}

Bytes wave_file(std::span<const uint8_t> samples, const SoundOutput& format) {
    constexpr uint32_t HEADER_REST = 36, FORMAT_SIZE = 16, PCM = 1;
    const uint32_t channels = format.stereo ? 2 : 1;
    const uint32_t sample_bytes = format.sixteen_bit ? 2 : 1;

    Bytes file;
    append(file, std::string_view("RIFF"));
    // The size of all that follows this field: 6408 bytes of samples give 6444, in a file of 6452.
    append_little_endian(file, HEADER_REST + samples.size(), 4);
    append(file, std::string_view("WAVEfmt "));
    append_little_endian(file, FORMAT_SIZE, 4);
    append_little_endian(file, PCM, 2);
    append_little_endian(file, channels, 2);
    append_little_endian(file, format.rate, 4);
    append_little_endian(file, format.rate * channels * sample_bytes, 4);
    append_little_endian(file, channels * sample_bytes, 2);
    append_little_endian(file, 8 * sample_bytes, 2);
    append(file, std::string_view("data"));
    append_little_endian(file, samples.size(), 4);
    append(file, samples);
    return file;
}
