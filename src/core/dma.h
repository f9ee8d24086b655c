// The eight DMA channels. A general DMA copies a block between memory (the A bus) and a register
// (the B bus) inside the write that starts it, cut short only where HDMA needs the channel first;
// HDMA feeds registers a few bytes in each H-blank from a table.
#pragma once

#include <array>
#include <cstdint>

constexpr unsigned DMA_CHANNEL_COUNT = 8;

struct DmaChannel {
    bool direction;  // set: from the B bus to the A bus
    bool fixed, decrement;
    uint8_t transfer_mode;  // 0 to 7, but 0xFF after a reset
    uint8_t a_bank;
    uint16_t a_address;
    uint16_t table_address;
    uint8_t b_address;
    uint16_t byte_count;  // 0 means 65536
    bool hdma_indirect;
    uint16_t indirect_address;
    uint8_t indirect_bank;
    bool single_transfer;  // the table entry transfers on its first line only
    uint8_t line_counter;
    bool do_transfer;
};
inline std::array<DmaChannel, DMA_CHANNEL_COUNT> dma_channels;

constexpr uint32_t dma_length(const DmaChannel& channel) {
    return channel.byte_count != 0 ? channel.byte_count : 0x10000;
}

void dma_reset();

// A write of 0x420B: the general DMA of each channel set in `channels`, channel 0 first. Each is
// done at once, unless HDMA needs its channel before it could end.
void dma_start(uint8_t channels);

// Rewinds the enabled channels to the start of their tables.
void hdma_start_frame();

// Where HDMA next takes channel `number`, at cycle `from` of the present line or later: in cycles
// from the present line's start, as `cpu_state.cycles` counts. HDMA_NEVER when HDMA does not use
// the channel.
constexpr int32_t HDMA_NEVER = INT32_MAX;
int32_t hdma_next_use(unsigned number, int32_t from);

// One H-blank's work for the channels in `mask`. Returns those that have not ended.
uint8_t hdma_do_line(uint8_t mask);

// The first byte of an HDMA table entry: a count of lines, and whether each of them transfers.
constexpr uint8_t HDMA_LINE_COUNT = 0x7F;
constexpr uint8_t HDMA_EVERY_LINE = 0x80;

constexpr void hdma_set_line_count(DmaChannel& channel, uint8_t value) {
    channel.line_counter = value & HDMA_LINE_COUNT;
    channel.single_transfer = !(value & HDMA_EVERY_LINE);
}
