/*
 * Saving compresses what state_write returns and hands it to file_replace; loading inflates the
 * file, checks its size and passes the bytes to state_load. That function picks the loader by the
 * signature at the start of the data, so it works on uncompressed bytes from any source.
 */
#include "cartridge/state/state_file.h"

#include <zlib.h>

#include <algorithm>

#include "cartridge/state/formats.h"
#include "support/files.h"

namespace {

// States are about half a megabyte. This holds fifteen blocks of the longest that can be declared.
constexpr size_t MAX_STATE_SIZE = 16 << 20;

struct Format {
    std::string_view signature;
    Outcome (*load)(std::span<const uint8_t> bytes);
};

constexpr Format formats[] = {
    {OLD_SIGNATURE, state_import_old},
    {ZSNES_SIGNATURE, state_import_zsnes},
    {OWN_SIGNATURE, state_read},
};

// The gzip header that zlib writes has no name and no time, so equal states give equal files.
bool compress_gzip(std::span<const uint8_t> bytes, std::vector<uint8_t>& compressed) {
    // Adding 16 to the window bits makes zlib write a gzip wrapper instead of its own.
    constexpr int GZIP_WRAPPER = 16, MEMORY_LEVEL = 8;
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, MAX_WBITS + GZIP_WRAPPER,
                     MEMORY_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK) {
        return false;
    }
    // With room for the worst case, one deflate call can finish the stream, so any result but
    // Z_STREAM_END counts as failure.
    compressed.resize(deflateBound(&stream, bytes.size()));
    stream.next_in = const_cast<uint8_t*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = compressed.data();
    stream.avail_out = static_cast<uInt>(compressed.size());
    const bool finished = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    compressed.resize(stream.total_out);
    deflateEnd(&stream);
    return finished;
}

}  // namespace

Outcome state_save_file(const std::string& path) {
    std::vector<uint8_t> compressed;
    if (!compress_gzip(state_write(), compressed)) return Outcome::failure("Out of memory");
    return file_replace(path, compressed);
}

Outcome state_load_file(const std::string& path) {
    std::vector<uint8_t> bytes;
    // Asking for one byte above the limit tells a file of exactly 16777216 bytes, which passes,
    // from a longer one.
    if (Outcome read = file_read_inflated(path, MAX_STATE_SIZE + 1, bytes); !read) return read;
    if (bytes.size() > MAX_STATE_SIZE) return Outcome::failure("Too large to be a save state");
    return state_load(bytes);
}

Outcome state_load(std::span<const uint8_t> bytes) {
    for (const Format& format : formats) {
        // Input shorter than the signature is compared whole and cannot match, as the lengths
        // differ.
        const auto start = bytes.first(std::min(bytes.size(), format.signature.size()));
        if (std::ranges::equal(start, format.signature)) return format.load(bytes);
    }
    return Outcome::failure("Not a save state");
}
