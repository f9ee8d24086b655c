// A cursor over bytes that cannot be trusted. Reading past the end yields zeros and leaves the
// reader failed for good, so a parser may read a whole record and ask `ok` once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : rest_(bytes) {}

    bool ok() const { return ok_; }
    size_t remaining() const { return rest_.size(); }

    // The next `count` bytes, or none at all when there are fewer.
    std::span<const uint8_t> take(size_t count) {
        if (count > rest_.size()) {
            ok_ = false;
            rest_ = {};
            return {};
        }
        const auto taken = rest_.first(count);
        rest_ = rest_.subspan(count);
        return taken;
    }

    void skip(size_t count) { take(count); }

    uint8_t byte() { return static_cast<uint8_t>(little_endian(1)); }

    // Numbers of up to four bytes.
    uint32_t little_endian(size_t width) {
        uint32_t value = 0;
        const auto bytes = take(width);
        for (size_t i = 0; i < bytes.size(); ++i) value |= uint32_t{bytes[i]} << (8 * i);
        return value;
    }

    uint32_t big_endian(size_t width) {
        uint32_t value = 0;
        for (const uint8_t next : take(width)) value = value << 8 | next;
        return value;
    }

private:
    std::span<const uint8_t> rest_;
    bool ok_ = true;
};
