/*
 * Steps through a state from its signature line to its last block. `state_open_blocks` takes the
 * line, and each `state_read_block` checks the tag that comes next, takes the header and returns
 * the payload it announces. Blocks must therefore be asked for in file order. A failure gives an
 * empty span, and only the first one is recorded.
 */
#include "cartridge/state/block_reader.h"

#include <algorithm>
#include <string>

namespace {

constexpr size_t SIGNATURE_LINE_SIZE = 14;
// The digits follow the nine characters of "#!qorvex:".
constexpr size_t VERSION_OFFSET = 9;
constexpr size_t BLOCK_HEADER_SIZE = 11;
constexpr size_t LENGTH_OFFSET = 4;

// Neither number has room for enough digits to overflow.
uint32_t leading_number(std::span<const uint8_t> text) {
    uint32_t number = 0;
    for (const uint8_t digit : text) {
        // Ends at the newline or colon behind the digits: "000072:" gives 72.
        if (digit < '0' || digit > '9') break;
        number = 10 * number + (digit - '0');
    }
    return number;
}

std::span<const uint8_t> fail(BlockReader& reader, std::string reason) {
    if (reader.outcome) reader.outcome = Outcome::failure(std::move(reason));
    return {};
}

}  // namespace

BlockReader state_open_blocks(std::span<const uint8_t> bytes, uint32_t newest_version) {
    BlockReader reader{ByteReader(bytes)};
    const auto line = reader.bytes.take(SIGNATURE_LINE_SIZE);
    if (!reader.bytes.ok()) {
        fail(reader, "The state ends in its first line");
        return reader;
    }
    reader.version = leading_number(line.subspan(VERSION_OFFSET));
    if (reader.version > newest_version) {
        fail(reader, "The state's version " + std::to_string(reader.version) + " is too new");
    }
    return reader;
}

bool state_next_is(const BlockReader& reader, std::string_view text) {
    // Looks ahead on a copy, so the reader itself does not move.
    ByteReader ahead = reader.bytes;
    // A file that ends in "CP" still matches "CPU:", so that the block is reported as cut off and
    // not as missing.
    const auto next = ahead.take(std::min(text.size(), ahead.remaining()));
    return !next.empty() && std::equal(next.begin(), next.end(), text.begin());
}

std::span<const uint8_t> state_read_block(BlockReader& reader, std::string_view tag,
                                          size_t least_length) {
    const std::string block = "The state's " + std::string(tag) + " block ";
    if (!state_next_is(reader, std::string(tag) + ':')) return fail(reader, block + "is missing");

    const auto header = reader.bytes.take(BLOCK_HEADER_SIZE);
    if (!reader.bytes.ok()) return fail(reader, block + "is cut off");
    const auto payload = reader.bytes.take(leading_number(header.subspan(LENGTH_OFFSET)));
    if (!reader.bytes.ok()) return fail(reader, block + "is cut off");
    return payload.size() >= least_length ? payload : fail(reader, block + "is too short");
}
