// Ties a field of the machine's records to the bytes that stand for it in a state. The value is
// converted on the way, so a file owes nothing to the host's byte order or to the field's C++ type.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <type_traits>
#include <vector>

class FreezeField {
public:
    // A number or a flag of `width` bytes in the file. Any number but 0 sets a flag.
    template <typename Value>
    FreezeField(size_t width, Value& value) : FreezeField(width, &value, 1) {}

    // An array of them.
    template <typename Value, size_t COUNT>
    FreezeField(size_t width, std::array<Value, COUNT>& values)
        : FreezeField(width, values.data(), COUNT) {}

    // Bytes that are written as zeros and not read.
    static FreezeField unused(size_t width) { return FreezeField(width); }

    size_t size() const { return width_ * count_; }

    // Most significant byte first.
    void pack(std::vector<uint8_t>& bytes) const;

    // From the start of `bytes`. Values that it is too short to hold are left as they are.
    void unpack(std::span<const uint8_t> bytes, std::endian order) const;

private:
    explicit FreezeField(size_t width) : width_(width) {}

    template <typename Value>
    FreezeField(size_t width, Value* values, size_t count)
        : width_(width), count_(count), is_signed_(std::is_signed_v<Value>), values_(values) {
        get_ = [](const void* first, size_t index) {
            return static_cast<uint64_t>(static_cast<const Value*>(first)[index]);
        };
        set_ = [](void* first, size_t index, uint64_t number) {
            static_cast<Value*>(first)[index] = static_cast<Value>(number);
        };
    }

    size_t width_;
    size_t count_ = 1;
    bool is_signed_ = false;
    void* values_ = nullptr;
    uint64_t (*get_)(const void*, size_t) = [](const void*, size_t) { return uint64_t{0}; };
    void (*set_)(void*, size_t, uint64_t) = [](void*, size_t, uint64_t) {};
};

// Fields that follow each other without gaps.
using FieldTable = std::vector<FreezeField>;

size_t packed_size(const FieldTable& fields);
void state_write_fields(const FieldTable& fields, std::vector<uint8_t>& bytes);
void state_read_fields(const FieldTable& fields, std::span<const uint8_t> bytes,
                       std::endian order = std::endian::big);

// The foreign formats are images of little-endian records, in which each field has its offset.
struct PlacedField {
    template <typename Value>
    PlacedField(size_t field_offset, size_t width, Value& value)
        : offset(field_offset), field(width, value) {}

    size_t offset;
    FreezeField field;
};

void state_read_record(std::span<const uint8_t> record, std::initializer_list<PlacedField> fields);

// What lies at `offset` and after it, which may be nothing.
inline std::span<const uint8_t> bytes_from(std::span<const uint8_t> bytes, size_t offset) {
    return bytes.subspan(offset < bytes.size() ? offset : bytes.size());
}
