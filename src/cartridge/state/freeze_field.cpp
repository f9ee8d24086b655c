/*
 * Converts the machine's values to bytes and back by way of a 64-bit number, which a field's
 * accessors turn into its own type. Tables lay their fields end to end, while a placed record
 * gives each an offset.
 */
#include "cartridge/state/freeze_field.h"

namespace {

uint64_t decode(std::span<const uint8_t> bytes, std::endian order) {
    uint64_t number = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Takes the most significant byte first in either order: little-endian 34 12 is read from
        // its end and gives 0x1234.
        number = number << 8 | bytes[order == std::endian::big ? i : bytes.size() - 1 - i];
    }
    return number;
}

uint64_t extend_sign(uint64_t number, size_t width) {
    // For a width of 2, 0xFFFE becomes 0x7FFE and then, less 0x8000, -2. A wider signed field
    // would otherwise receive 65534.
    const uint64_t sign = uint64_t{1} << (8 * width - 1);
    return (number ^ sign) - sign;
}

}  // namespace

void FreezeField::pack(std::vector<uint8_t>& bytes) const {
    for (size_t index = 0; index < count_; ++index) {
        const uint64_t number = get_(values_, index);
        for (size_t byte = width_; byte-- > 0;) bytes.push_back((number >> (8 * byte)) & 0xFF);
    }
}

void FreezeField::unpack(std::span<const uint8_t> bytes, std::endian order) const {
    for (size_t index = 0; index < count_ && bytes.size() >= width_; ++index) {
        const uint64_t number = decode(bytes.first(width_), order);
        set_(values_, index, is_signed_ ? extend_sign(number, width_) : number);
        bytes = bytes.subspan(width_);
    }
}

size_t packed_size(const FieldTable& fields) {
    size_t size = 0;
    for (const FreezeField& field : fields) size += field.size();
    return size;
}

void state_write_fields(const FieldTable& fields, std::vector<uint8_t>& bytes) {
    for (const FreezeField& field : fields) field.pack(bytes);
}

void state_read_fields(const FieldTable& fields, std::span<const uint8_t> bytes,
                       std::endian order) {
    for (const FreezeField& field : fields) {
        field.unpack(bytes, order);
        // Steps by the full size even if the field ran short, so its leftover bytes are not taken
        // for the next one.
        bytes = bytes_from(bytes, field.size());
    }
}

void state_read_record(std::span<const uint8_t> record, std::initializer_list<PlacedField> fields) {
    for (const auto& [offset, field] : fields) {
        field.unpack(bytes_from(record, offset), std::endian::little);
    }
}
