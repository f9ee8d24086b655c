#include "cartridge/state/block_reader.h"

#include <algorithm>
#include <string>

namespace {

constexpr size_t SIGNATURE_LINE_SIZE = 14;
constexpr size_t VERSION_OFFSET = 9;
constexpr size_t BLOCK_HEADER_SIZE = 11;
constexpr size_t LENGTH_OFFSET = 4;

// Neither number has room for enough digits to overflow.
uint32_t leading_number(std::span<const uint8_t> text) {
    uint32_t number = 0;
    for (const uint8_t digit : text) {
        if (digit < '0' || digit > '9') break;
        number = 10 * number + (digit - '0');
    }
    return number;
}

}  // namespace

BlockReader::BlockReader(std::span<const uint8_t> bytes, uint32_t newest_version) : reader_(bytes) {
    const auto line = reader_.take(SIGNATURE_LINE_SIZE);
    if (!reader_.ok()) {
        fail("The state ends in its first line");
        return;
    }
    version_ = leading_number(line.subspan(VERSION_OFFSET));
    if (version_ > newest_version) {
        fail("The state is of version " + std::to_string(version_) + ", which is too new");
    }
}

bool BlockReader::next_is(std::string_view text) const {
    const auto next = ByteReader(reader_).take(std::min(text.size(), reader_.remaining()));
    return !next.empty() && std::equal(next.begin(), next.end(), text.begin());
}

std::span<const uint8_t> BlockReader::read_block(std::string_view tag, size_t least_length) {
    const std::string block = "The state's " + std::string(tag) + " block ";
    if (!next_is(std::string(tag) + ':')) return fail(block + "is missing");

    const auto header = reader_.take(BLOCK_HEADER_SIZE);
    if (!reader_.ok()) return fail(block + "is cut off");
    const auto payload = reader_.take(leading_number(header.subspan(LENGTH_OFFSET)));
    if (!reader_.ok()) return fail(block + "is cut off");
    return payload.size() >= least_length ? payload : fail(block + "is too short");
}

std::span<const uint8_t> BlockReader::fail(std::string reason) {
    if (outcome_) outcome_ = Outcome::failure(std::move(reason));
    return {};
}
