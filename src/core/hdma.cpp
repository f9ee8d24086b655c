// HDMA: each channel follows a table whose entries are a line count and either the data for those
// lines or, when indirect, the address of that data.
#include <bit>

#include "core/bus.h"
#include "core/cpu.h"
#include "core/dma.h"
#include "core/dma_patterns.h"
#include "core/io_registers.h"
#include "core/ppu.h"
#include "core/settings.h"
#include "sa1/sa1.h"
#include "support/bytes.h"

namespace {

// A channel's place in the data of its present entry. It is looked up afresh in every frame, so it
// can pass the end of a bank by a frame's worth at most, and the arena's margin takes that.
struct DataCursor {
    Position hdma_block_start, hdma_data_ptr;
};
std::array<DataCursor, DMA_CHANNEL_COUNT> cursors;

constexpr uint32_t MOST_UNIT_BYTES = 4;

uint32_t table_position(const DmaChannel& channel) {
    return long_address(channel.a_bank, channel.table_address);
}

void locate_data(DmaChannel& channel, DataCursor& cursor) {
    if (!channel.hdma_indirect) {
        channel.indirect_bank = channel.a_bank;
        channel.indirect_address = channel.table_address;
    }
    cursor.hdma_block_start = cursor.hdma_data_ptr =
        mem_host_pointer(long_address(channel.indirect_bank, channel.indirect_address));
    sa1_settle_at(cursor.hdma_data_ptr, MOST_UNIT_BYTES);
}

// Returns false at the end of the table.
bool start_entry(unsigned number) {
    DmaChannel& channel = dma_channels[number];
    DataCursor& cursor = cursors[number];
    const uint8_t lines = mem_read_byte(table_position(channel));
    hdma_set_line_count(channel, lines);
    if (lines == HDMA_EVERY_LINE) {
        // The chip counts the whole byte down, so this is 128 lines without the repeat bit.
        channel.line_counter = 128;
        channel.single_transfer = true;
    }

    // VRAM cannot be written while the picture is being drawn.
    if (lines == 0 || b_bus_register(channel) == VMDATAL) {
        channel.indirect_address += cursor.hdma_data_ptr - cursor.hdma_block_start;
        store_le(memory_map.io_image + dma_register(number, DASL), channel.indirect_address);
        return false;
    }

    ++channel.table_address;
    channel.do_transfer = true;
    if (channel.hdma_indirect) {
        channel.indirect_bank = memory_map.io_image[dma_register(number, DASB)];
        channel.indirect_address = mem_read_word(table_position(channel));
        channel.table_address += 2;
    }
    locate_data(channel, cursor);
    return true;
}

void transfer_unit(DmaChannel& channel, DataCursor& cursor) {
    channel.do_transfer = false;
    if (channel.transfer_mode >= dma_patterns.size()) return;
    const DmaPattern& pattern = dma_patterns[channel.transfer_mode];
    const unsigned count = hdma_unit_bytes[channel.transfer_mode];
    for (unsigned i = 0; i < count; ++i) {
        io_write_ppu(memory_map.arena[cursor.hdma_data_ptr++], b_bus_register(channel, pattern[i]));
        cpu_state.cycles += SLOW_CYCLES;
    }
    if (!channel.hdma_indirect) channel.table_address += count;
}

// Returns whether the channel goes on.
bool run_channel(unsigned number) {
    DmaChannel& channel = dma_channels[number];
    DataCursor& cursor = cursors[number];
    if (channel.line_counter == 0 && !start_entry(number)) return false;

    // A channel that was enabled in mid-frame carries on from whatever state it was left in.
    if (cursor.hdma_data_ptr == NOWHERE) locate_data(channel, cursor);
    if (cursor.hdma_data_ptr == NOWHERE) return false;

    if (!channel.single_transfer || channel.do_transfer) transfer_unit(channel, cursor);
    --channel.line_counter;
    return true;
}

// The channels whose data lie in what the SA-1 shares must find it as it is now.
[[gnu::noinline]] void settle_for_data(uint8_t mask) {
    for (unsigned waiting = mask; waiting != 0; waiting &= waiting - 1) {
        sa1_settle_at(cursors[std::countr_zero(waiting)].hdma_data_ptr, MOST_UNIT_BYTES);
    }
}

}  // namespace

void hdma_start_frame() {
    ppu_runtime.hdma_mask = settings.hdma_disabled ? 0 : memory_map.io_image[HDMAEN];
    cursors = {};
    for (unsigned number = 0; number < DMA_CHANNEL_COUNT; ++number) {
        if (!(ppu_runtime.hdma_mask >> number & 1)) continue;
        DmaChannel& channel = dma_channels[number];
        channel.line_counter = 0;
        channel.do_transfer = true;
        channel.table_address = channel.a_address;
    }
}

int32_t hdma_next_use(unsigned number, int32_t from) {
    const bool enabled = !settings.hdma_disabled && (memory_map.io_image[HDMAEN] >> number & 1);
    if (!enabled) return HDMA_NEVER;

    // At the frame's start every enabled channel goes back to its table.
    const int32_t length = settings.cycles_per_line;
    const int32_t frame_start = (settings_lines_per_frame() - cpu_state.scan_line) * length;
    if (!(ppu_runtime.hdma_mask >> number & 1)) return frame_start;

    // Until then, a channel whose table runs is used at the H-blank of each visible line.
    const int32_t hblank = settings.hblank_start;
    const int32_t lines_ahead = from <= hblank ? 0 : (from - hblank + length - 1) / length;
    const bool visible = cpu_state.scan_line + lines_ahead <= ppu.screen_height;
    return visible ? lines_ahead * length + hblank : frame_start;
}

uint8_t hdma_do_line(uint8_t mask) {
    if (sa1_is_ahead()) [[unlikely]]
        settle_for_data(mask);
    for (unsigned waiting = mask; waiting != 0; waiting &= waiting - 1) {
        const int number = std::countr_zero(waiting);
        if (!run_channel(number)) mask &= ~(1U << number);
    }
    return mask;
}
