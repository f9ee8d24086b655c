// General DMA.
#include "core/dma.h"

#include <algorithm>

#include "chips/sdd1/sdd1.h"
#include "core/bus.h"
#include "core/cpu.h"
#include "core/dma_patterns.h"
#include "core/io_registers.h"
#include "core/ppu_ports.h"
#include "core/settings.h"
#include "render/renderer.h"
#include "sa1/sa1.h"
#include "sound/apu.h"
#include "support/bytes.h"

namespace {

// The two modes above these exist for HDMA only.
constexpr uint8_t LAST_DMA_MODE = 5;

// The SA-1's BW-RAM fills these sixteen banks.
constexpr uint8_t FIRST_BWRAM_BANK = 0x40;

// The A bus during a transfer. The address wraps within its bank, and the memory is that of the
// block in which the transfer began.
struct Source {
    const uint8_t* bank;
    uint16_t offset;
    int step;

    uint8_t next() {
        const uint8_t value = bank[offset];
        offset += step;
        return value;
    }
};

int address_step(const DmaChannel& channel) {
    return channel.fixed ? 0 : channel.decrement ? -1 : 1;
}

// The `count` offsets that a transfer reads from the bank's view at `base`, which wrap, must find
// what the SA-1 shares as it is now.
void settle_source(Position base, const DmaChannel& channel, uint32_t count) {
    const int step = address_step(channel);
    const uint16_t first = step < 0 ? channel.a_address + 1 - count : channel.a_address;
    if (step == 0) count = 1;
    const uint32_t before_end = BANK_SIZE - first;
    sa1_settle_at(base + first, std::min(count, before_end));
    if (count > before_end) sa1_settle_at(base, count - before_end);
}

Source open_source(const DmaChannel& channel, uint32_t count) {
    const bool from_bwram = (channel.a_bank & 0xF0) == FIRST_BWRAM_BANK;
    if (settings.sa1 && sa1_state.conv_count != 0 && from_bwram &&
        b_bus_register(channel) == VMDATAL) {
        sa1_settle();
        return {sa1_char_conv_type1(channel), 0, address_step(channel)};
    }
    Position base = mem_block_base(long_address(channel.a_bank, channel.a_address));
    if (base == NOWHERE) base = ROM_POSITION;
    settle_source(base, channel, count);
    if (settings.sa1 && channel.a_bank == 0) {
        if (const uint8_t* bank = sa1_dma_view_of_bank_0(base)) {
            return {bank, channel.a_address, address_step(channel)};
        }
    }
    return {memory_map.arena + base, channel.a_address, address_step(channel)};
}

template <typename Port>
void feed(Source source, uint32_t count, Port port) {
    for (uint32_t i = 0; i < count; ++i) port(source.next());
}

void send_words_to_vram(Source source, uint32_t count) {
    ppu_runtime.vram_first_read = true;
    const bool contiguous = source.step == 1 && source.offset + count <= BANK_SIZE;
    if (contiguous && ppu_vram_write_block({source.bank + source.offset, count})) return;
    for (; count >= 2; count -= 2) {
        ppu_vram_write_low(source.next());
        ppu_vram_write_high(source.next());
    }
    if (count != 0) ppu_vram_write_low(source.next());
}

void send_bytes(Source source, uint32_t count, uint16_t port) {
    if (port == VMDATAL || port == VMDATAH) ppu_runtime.vram_first_read = true;
    switch (port) {
    case OAMDATA: return feed(source, count, ppu_oam_write);
    case VMDATAL: return feed(source, count, ppu_vram_write_low);
    case VMDATAH: return feed(source, count, ppu_vram_write_high);
    case CGDATA: return feed(source, count, ppu_cgram_write);
    case WMDATA: return feed(source, count, ppu_wram_port_write);
    default: return feed(source, count, [port](uint8_t value) { io_write_ppu(value, port); });
    }
}

void send(const DmaChannel& channel, Source source, uint32_t count) {
    if (channel.transfer_mode > LAST_DMA_MODE) return;
    const uint16_t port = b_bus_register(channel);
    const DmaPattern& pattern = dma_patterns[channel.transfer_mode];
    if (pattern == dma_patterns[0]) return send_bytes(source, count, port);
    if (pattern == dma_patterns[1] && port == VMDATAL) return send_words_to_vram(source, count);
    for (uint32_t i = 0; i < count; ++i) {
        io_write_ppu(source.next(), b_bus_register(channel, pattern[i % 4]));
    }
}

// Both directions move the bytes that fit into `time`, and return how many that was.

uint32_t transfer_to_b_bus(DmaChannel& channel, int32_t time) {
    const uint32_t count = std::min(dma_length(channel), static_cast<uint32_t>(time / SLOW_CYCLES));
    const Source source = open_source(channel, count);
    cpu_state.cycles += static_cast<int32_t>(count) * SLOW_CYCLES;
    channel.a_address += source.step * static_cast<int32_t>(count);
    send(channel, source, count);
    return count;
}

uint32_t transfer_to_a_bus(DmaChannel& channel, int32_t time) {
    if (channel.transfer_mode > LAST_DMA_MODE) return dma_length(channel);
    // The destination may be the channel's own registers.
    const DmaChannel plan = channel;
    const DmaPattern& pattern = dma_patterns[plan.transfer_mode];
    const auto count = static_cast<int32_t>(dma_length(plan));
    const int32_t start = cpu_state.cycles;
    int32_t moved = 0;
    // The writes pay for the transfer, and some registers charge nothing. If that made it free, a
    // program could pack minutes of our time into one frame.
    const auto spent = [&] { return std::max(cpu_state.cycles - start, moved * FAST_CYCLES); };
    for (; moved < count && spent() + FAST_CYCLES <= time; ++moved) {
        const uint8_t value = io_read_ppu(b_bus_register(plan, pattern[moved % 4]));
        mem_write_byte(value, long_address(channel.a_bank, channel.a_address));
        channel.a_address += address_step(plan);
    }
    cpu_state.cycles = start + spent();
    return moved;
}

// With `time` short of the whole transfer, HDMA takes the channel when it is up: the bytes that
// are left stay in the count, and the address stays where the last byte left it.
void dma_do_channel(unsigned number, int32_t time) {
    if (cpu_state.dma_running) return;
    DmaChannel& channel = dma_channels[number];
    cpu_state.dma_running = true;

    const uint16_t port = b_bus_register(channel);
    if ((port == VMDATAL || port == VMDATAH) && ppu_runtime.render_this_frame) gfx_flush_lines();
    if (settings.sdd1) sdd1_note_transfer(channel);
    const uint32_t length = dma_length(channel);
    const uint32_t moved =
        channel.direction ? transfer_to_a_bus(channel, time) : transfer_to_b_bus(channel, time);

    sound_cpu.running = settings.sound_emulation;
    apu_catch_up(cpu_state.cycles + 1);

    channel.byte_count = channel.indirect_address = static_cast<uint16_t>(length - moved);
    store_le(memory_map.io_image + dma_register(number, A1TL), channel.a_address);
    store_le(memory_map.io_image + dma_register(number, DASL), channel.byte_count);
    cpu_state.dma_running = false;
}

}  // namespace

void dma_reset() {
    constexpr unsigned USED_REGISTERS = 0x0C, MIRROR_REGISTER = 0x0F;
    for (unsigned number = 0; number < DMA_CHANNEL_COUNT; ++number) {
        dma_channels[number] = {.fixed = true,
                                .transfer_mode = 0xFF,
                                .a_bank = 0xFF,
                                .a_address = 0xFFFF,
                                .table_address = 0xFFFF,
                                .b_address = 0xFF,
                                .byte_count = 0xFFFF};
        std::fill_n(memory_map.io_image + dma_register(number, 0), USED_REGISTERS, 0xFF);
        memory_map.io_image[dma_register(number, MIRROR_REGISTER)] = 0xFF;
    }
    hdma_start_frame();
}

void dma_start(uint8_t channels) {
    // HDMA's claim on a channel dates from the write: the time that the lower channels take
    // comes out of what the higher ones have.
    const int32_t written_at = cpu_state.cycles;
    for (unsigned number = 0; number < DMA_CHANNEL_COUNT; ++number) {
        if (!(channels >> number & 1)) continue;
        const int32_t used_at = hdma_next_use(number, written_at);
        dma_do_channel(
            number, used_at == HDMA_NEVER ? HDMA_NEVER : std::max(used_at - cpu_state.cycles, 0));
    }
}
