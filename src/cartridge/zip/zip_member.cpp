#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>

#include "cartridge/zip/legacy_decoders.h"
#include "cartridge/zip/zip_archive.h"

namespace {

bool copy_stored(ZipInput& input, std::span<uint8_t> destination) {
    while (!destination.empty()) {
        const std::span<const uint8_t> bytes = zip_read_buffer(input);
        if (bytes.empty()) return false;
        const size_t count = std::min(bytes.size(), destination.size());
        std::copy_n(bytes.begin(), count, destination.begin());
        destination = destination.subspan(count);
    }
    return true;
}

bool inflate_member(ZipInput& input, std::span<uint8_t> destination) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;  // negative: no zlib wrapper
    stream.next_out = destination.data();
    stream.avail_out = static_cast<uInt>(destination.size());
    for (int status = Z_OK; status == Z_OK && stream.avail_out > 0;) {
        if (stream.avail_in == 0) {
            const std::span<const uint8_t> bytes = zip_read_buffer(input);
            stream.next_in = bytes.data();
            stream.avail_in = static_cast<uInt>(bytes.size());
        }
        status = inflate(&stream, Z_SYNC_FLUSH);
    }
    inflateEnd(&stream);
    return stream.avail_out == 0;
}

bool decompress(const ZipEntry& entry, ZipInput& input, std::span<uint8_t> destination) {
    switch (entry.method) {
    case ZIP_STORED: return copy_stored(input, destination);
    case ZIP_SHRINK: return zip_unshrink(input, {destination});
    case ZIP_REDUCE_1:
    case ZIP_REDUCE_2:
    case ZIP_REDUCE_3:
    case ZIP_REDUCE_4: return zip_unreduce(input, {destination}, entry.method - ZIP_REDUCE_1 + 1);
    case ZIP_IMPLODE:
        return zip_explode(input, {destination}, entry.flags & ZIP_IMPLODE_LARGE_DICTIONARY,
                           entry.flags & ZIP_IMPLODE_LITERAL_TREE);
    case ZIP_DEFLATE: return inflate_member(input, destination);
    default: return false;
    }
}

}  // namespace

ZipResult zip_read_entry(const ZipEntry& entry, ZipInput& input, std::span<uint8_t> destination) {
    if (!decompress(entry, input, destination)) return ZipResult::BAD_DATA;
    const uLong crc = crc32(0, destination.data(), static_cast<uInt>(destination.size()));
    return crc == entry.crc ? ZipResult::OK : ZipResult::CRC_MISMATCH;
}
