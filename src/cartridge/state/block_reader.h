// The container that our own format and the older one share: a signature line such as
// "#!qorvex:0001\n", then blocks, each a header such as "CPU:000072:" and that many bytes.
//
// Like `ByteReader` it stays failed after its first failure, so a loader may ask for all its blocks
// and look at `outcome` once.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "support/byte_reader.h"
#include "support/outcome.h"

class BlockReader {
public:
    // Takes the signature line, and fails if it is of a version after `newest_version`.
    BlockReader(std::span<const uint8_t> bytes, uint32_t newest_version);

    uint32_t version() const { return version_; }
    const Outcome& outcome() const { return outcome_; }

    // Whether what comes next begins with `text`, or would if the file did not end in it.
    bool next_is(std::string_view text) const;

    // The payload of the next block, which must have this tag.
    std::span<const uint8_t> read_block(std::string_view tag, size_t least_length = 1);

private:
    std::span<const uint8_t> fail(std::string reason);

    ByteReader reader_;
    uint32_t version_ = 0;
    Outcome outcome_ = Outcome::success();
};
