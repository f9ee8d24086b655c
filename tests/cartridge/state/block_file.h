// A state of either block format, taken apart so that it can be looked at and changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/test_files.h"

struct BlockFile {
    struct Block {
        std::string tag;
        Bytes payload;
    };

    std::string first_line;
    std::vector<Block> blocks;

    // `bytes` must be well-formed.
    static BlockFile parse(const Bytes& bytes);
    Bytes bytes() const;

    // The block must be there.
    Bytes& operator[](const std::string& tag);
    void remove(const std::string& tag);
};

void put_little_endian(Bytes& bytes, size_t offset, size_t width, int64_t value);
