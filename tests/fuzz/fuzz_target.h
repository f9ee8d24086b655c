// What each fuzz target supplies, and what they all use.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "fixtures/test_files.h"
#include "support/byte_reader.h"

// Valid inputs for the fuzzer to start from.
std::vector<Bytes> fuzz_seeds();

// Tries one input. Only a sanitizer or a hang can fail it.
void fuzz_one(ByteReader input);

const TemporaryFolder& fuzz_folder();

inline std::span<const uint8_t> take_rest(ByteReader& input) {
    return input.take(input.remaining());
}

inline Bytes joined(Bytes first, std::span<const uint8_t> second) {
    for (const uint8_t byte : second) first.push_back(byte);
    return first;
}
