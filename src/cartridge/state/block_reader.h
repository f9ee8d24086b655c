// The container that our own format and the older one share: a signature line such as
// "#!qorvex:0001\n", then blocks, each a header such as "CPU:000072:" and that many bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "support/byte_reader.h"
#include "support/outcome.h"

// It keeps its first failure, so a loader may ask for all its blocks and look at `outcome` once.
struct BlockReader {
    ByteReader bytes;
    uint32_t version = 0;
    Outcome outcome = Outcome::success();
};

// Takes the signature line, and fails if it is of a version after `newest_version`.
BlockReader state_open_blocks(std::span<const uint8_t> bytes, uint32_t newest_version);

// Whether what comes next begins with `text`, or would if the file did not end in it.
bool state_next_is(const BlockReader& reader, std::string_view text);

// The payload of the next block, which must have this tag.
std::span<const uint8_t> state_read_block(BlockReader& reader, std::string_view tag,
                                          size_t least_length = 1);
