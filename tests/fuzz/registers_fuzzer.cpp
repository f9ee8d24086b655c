// Any sequence of register accesses on any board, with lines drawn and frames run in between.
// After the board, the input is steps of three bytes: an action, a register and a value.
#include <algorithm>
#include <random>

#include "core/bus.h"
#include "core/io_registers.h"
#include "core/machine.h"
#include "fuzz/boards.h"
#include "fuzz/fuzz_target.h"
#include "render/renderer.h"

namespace {

// The low five bits of an action choose among these, and its high bits what to do.
constexpr struct {
    uint32_t first, count;
} ranges[] = {
    {0x2100, 0x34},  {0x2100, 0x34},    {0x2100, 0x34},    {0x2100, 0x100}, {0x2200, 0x60},
    {0x2300, 0x10},  {0x2800, 0x02},    {0x3000, 0x40},    {0x3100, 0x100}, {0x4016, 0x02},
    {0x4200, 0x20},  {0x4300, 0x20},    {0x4800, 0x08},    {0x6000, 0x02},  {0x7F40, 0x50},
    {0x0000, 0x100}, {0x400000, 0x100}, {0x700000, 0x100},
};
constexpr unsigned READ = 6, LET_TIME_PASS = 7;
constexpr int MOST_FRAMES = 2, MOST_TRANSFERS = 8;

// Something for the renderer to draw and for the other processors to execute.
void fill_memories() {
    static const Bytes noise = [] {
        Bytes bytes(VRAM_SIZE);
        std::ranges::generate(bytes,
                              [random = std::minstd_rand()]() mutable { return random() >> 8; });
        return bytes;
    }();
    for (uint8_t* memory : {memory_map.vram, memory_map.sram, memory_map.ram}) {
        std::ranges::copy(noise, memory);
    }
}

void capture_lines(unsigned count) {
    const unsigned end = std::min<unsigned>(ppu_runtime.pending_end + count, ppu.screen_height);
    for (unsigned line = ppu_runtime.pending_end; line < end; ++line) gfx_capture_line(line);
}

}  // namespace

std::vector<Bytes> fuzz_seeds() {
    std::vector<Bytes> seeds;
    std::minstd_rand random;
    for (uint8_t board = 0; board < BOARD_COUNT; ++board) {
        Bytes steps(900);
        std::ranges::generate(steps, [&] { return random() >> 8; });
        seeds.push_back(joined({board, 0, 0x00, 0x0F, 0, 0x2C, 0x1F}, steps));  // the screen is on
    }
    return seeds;
}

void fuzz_one(ByteReader input) {
    insert_board(input.byte());
    fill_memories();
    gfx_start_frame();
    int frames = 0, transfers = 0;
    while (input.remaining() >= 3) {
        const uint8_t action = input.byte();
        const auto& range = ranges[action % 32 % std::size(ranges)];
        const uint32_t address = range.first + input.byte() % range.count;
        const uint8_t value = input.byte();
        if (action / 32 == READ) {
            mem_read_byte(address);
        } else if (action / 32 != LET_TIME_PASS) {
            // A real program pays for its DMA in time, which bounds how much of it there can be.
            if (address != MDMAEN || ++transfers <= MOST_TRANSFERS) mem_write_byte(value, address);
        } else if (value < 0xF0) {
            capture_lines(value % 16);
        } else if (++frames <= MOST_FRAMES) {
            frame_run();
            gfx_start_frame();
        }
    }
    frame_run();
}
