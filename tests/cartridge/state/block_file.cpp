/*
 * Splits a saved state into its first 14 bytes and a list of tagged blocks, lets tests change
 * payloads, and joins everything again in the same order.
 */
#include "cartridge/state/block_file.h"

#include <algorithm>

BlockFile BlockFile::parse(const Bytes& bytes) {
    const std::string text(bytes.begin(), bytes.end());
    BlockFile file{.first_line = text.substr(0, 14)};
    for (size_t at = 14; at < text.size();) {
        const std::string payload = text.substr(at + 11, std::stoul(text.substr(at + 4, 6)));
        file.blocks.push_back({text.substr(at, 3), {payload.begin(), payload.end()}});
        at += 11 + payload.size();
    }
    return file;
}

Bytes BlockFile::bytes() const {
    std::string text = first_line;
    for (const auto& [tag, payload] : blocks) {
        // Adding 1000000 and dropping the first digit pads the length with zeros: 33 becomes
        // "000033". This holds below 1,000,000 bytes, the most that six digits can say.
        text += tag + ':' + std::to_string(1000000 + payload.size()).substr(1) + ':';
        text.append(payload.begin(), payload.end());
    }
    return {text.begin(), text.end()};
}

Bytes& BlockFile::operator[](const std::string& tag) {
    return blocks.at(std::ranges::find(blocks, tag, &Block::tag) - blocks.begin()).payload;
}

void BlockFile::remove(const std::string& tag) {
    std::erase_if(blocks, [&](const Block& block) { return block.tag == tag; });
}

void put_little_endian(Bytes& bytes, size_t offset, size_t width, int64_t value) {
    for (size_t i = 0; i < width; ++i) bytes.at(offset + i) = (value >> (8 * i)) & 0xFF;
}
