// The character converter, which turns packed pixels into the picture unit's planar tiles. Type 1
// converts a bitmap in BW-RAM while the main CPU's DMA takes it to VRAM. Type 2 is handed its
// pixels through registers, and leaves tiles in I-RAM.
#include <algorithm>
#include <array>

#include "core/bus.h"
#include "sa1/register_file.h"
#include "sa1/units.h"

namespace {

constexpr uint32_t TILE_SIDE = 8;
constexpr uint32_t FULL_DEPTH = 8;
constexpr uint32_t LARGEST_TILE = TILE_SIDE * FULL_DEPTH;
constexpr uint32_t ROW_PAIR_SIZE = 2 * FULL_DEPTH;
constexpr uint32_t ROW_PAIRS_PER_TILE = TILE_SIDE / 2;

constexpr uint8_t CDMA_DEPTH = 0x03;
constexpr uint8_t CDMA_WIDTH = 0x1C;

// A DMA's last tile is converted whole, however little of it is taken.
std::array<uint8_t, BANK_SIZE + LARGEST_TILE> scratch;

// Bits in a pixel, and so also bytes in a row of eight.
uint32_t bitmap_depth() {
    constexpr uint8_t depths[] = {8, 4, 2, 2};
    return depths[sa1_register(SA1_CDMA) & CDMA_DEPTH];
}

uint32_t bitmap_width_in_tiles() {
    return 1U << ((sa1_register(SA1_CDMA) & CDMA_WIDTH) >> 2);
}

// Eight packed pixels, the leftmost in the lowest bits, become one byte in each plane. A tile keeps
// its planes in pairs, with the two of a pair alternating row by row.
void convert_row(const uint8_t* pixels, uint32_t depth, uint32_t row, uint8_t* tile) {
    uint64_t packed = 0;
    for (uint32_t i = 0; i < depth; ++i) packed |= uint64_t{pixels[i]} << 8 * i;

    // With a byte to each pixel, one multiplication gathers the same bit of all eight.
    uint64_t spread = 0;
    for (uint32_t x = 0; x < TILE_SIDE; ++x) spread |= (packed >> x * depth & 0xFF) << 8 * x;
    constexpr uint64_t LOWEST_BITS = 0x0101'0101'0101'0101, GATHER = 0x8040'2010'0804'0201;
    for (uint32_t plane = 0; plane < depth; ++plane) {
        tile[plane / 2 * 2 * TILE_SIDE + 2 * row + plane % 2] =
            (spread >> plane & LOWEST_BITS) * GATHER >> 56;
    }
}

// Rows are aligned to their size, so none is split where the BW-RAM wraps.
void convert_bitmap_tile(uint32_t offset, uint32_t pitch, uint32_t depth, uint8_t* tile) {
    for (uint32_t row = 0; row < TILE_SIDE; ++row) {
        convert_row(memory_map.sram + (offset + row * pitch) % SRAM_SIZE, depth, row, tile);
    }
}

// The two tiles at the destination are filled in turn. Only the full depth is emulated.
void sa1_char_conv_type2() {
    if (bitmap_depth() != FULL_DEPTH) return;
    const uint32_t half = sa1_state.conv_count == 0 ? LARGEST_TILE : 0;
    std::array<uint8_t, LARGEST_TILE> tile;
    for (uint32_t row = 0; row < TILE_SIDE; ++row) {
        convert_row(&scratch[half + row * FULL_DEPTH], FULL_DEPTH, row, tile.data());
    }
    uint32_t destination = sa1_register_word(SA1_DDA) + half;
    for (const uint8_t byte : tile) {
        const Position position = IO_IMAGE_POSITION + SA1_IRAM + destination++ % IRAM_SIZE;
        if (!sa1_refuses_sa1(position)) memory_map.arena[position] = byte;
    }
}

}  // namespace

void sa1_char_conv_clear() {
    scratch.fill(0);
}

// The DMA's address counts in the tiles that come out. A line is one row of tiles of the bitmap.
const uint8_t* sa1_char_conv_type1(const DmaChannel& channel) {
    const uint32_t depth = bitmap_depth(), width = bitmap_width_in_tiles();
    const uint32_t tile_size = TILE_SIDE * depth, line_size = width * tile_size;
    const uint32_t length = dma_length(channel);

    const uint32_t skipped = channel.a_address % line_size;
    uint32_t line = channel.a_address - skipped;
    line += mem_block_base(long_address(channel.a_bank, line)) - SRAM_POSITION;
    uint32_t span = line_size - skipped;

    for (uint32_t covered = 0, written = 0; covered < length; line += line_size) {
        for (uint32_t column = width - span / tile_size; column < width && written < length;
             ++column, written += tile_size) {
            convert_bitmap_tile(line + column * depth, width * depth, depth, &scratch[written]);
        }
        covered += span;
        span = line_size;
    }
    return scratch.data();
}

void sa1_char_conv_take_rows() {
    uint32_t& count = sa1_state.conv_count;
    std::copy_n(&sa1_register(SA1_BRF), ROW_PAIR_SIZE, &scratch[count * ROW_PAIR_SIZE]);
    count = (count + 1) % CONV_COUNT_LIMIT;
    if (count % ROW_PAIRS_PER_TILE == 0) sa1_char_conv_type2();
}

std::span<uint8_t> sa1_char_conv_pending_rows() {
    const uint32_t count = sa1_state.conv_count;
    return std::span(scratch)
        .first(count * ROW_PAIR_SIZE)
        .last(count % ROW_PAIRS_PER_TILE * ROW_PAIR_SIZE);
}
