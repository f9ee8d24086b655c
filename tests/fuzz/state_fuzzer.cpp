// States of the three formats, changed before compression, loaded and run.
//
// Nearly all of a state is memory, in which no value is any worse than another. So the input is not
// the file itself. After the format and the board, it is laid over those bytes of a valid file that
// lie outside its long runs, and an input that ends early cuts the file off there.
#include <algorithm>
#include <map>

#include "cartridge/state/old_state_builder.h"
#include "cartridge/state/state_file.h"
#include "cartridge/state/zsnes_state_builder.h"
#include "core/machine.h"
#include "core/memory_map.h"
#include "fuzz/boards.h"
#include "fuzz/fuzz_target.h"
#include "headless_host.h"
#include "sound/apu.h"

namespace {

enum Format : uint8_t { OWN, OLD, ZSNES, FORMAT_COUNT };
constexpr uint8_t STATE_BOARDS = BOARD_SRTC + 1;

// Of a scene in full swing, so that its registers lead somewhere.
Bytes own_state(uint8_t board) {
    if (!headless_load(built_cartridge(board == BOARD_SA1 ? "sa1" : "blend"))) {
        std::abort();
    }
    for (int frame = 0; frame < 40; ++frame) frame_run();
    std::fill_n(memory_map.ram, RAM_SIZE, 0x55);
    std::fill_n(memory_map.vram, VRAM_SIZE, 0x55);
    std::fill_n(memory_map.sram + 0x2100, SRAM_SIZE - 0x2100, 0x55);  // leaves the clock's tail
    std::fill_n(memory_map.sram, 0x2000, 0x55);
    std::fill_n(sound_cpu.ram + 0x400, SOUND_RAM_SIZE - 0x400, 0x55);
    std::fill_n(memory_map.io_image, 0x2100, 0x55);
    std::fill_n(memory_map.io_image + 0x4900, IO_IMAGE_SIZE - 0x4900, 0x55);
    return state_write();
}

Bytes valid_state(uint8_t format, uint8_t board) {
    if (format == OWN) return own_state(board);
    if (format == OLD) return old_state(2 + board % 3).bytes();
    const auto chip = board == BOARD_SA1       ? ZsnesFile::SA1
                      : board == BOARD_SUPERFX ? ZsnesFile::SUPERFX
                                               : ZsnesFile::NO_CHIP;
    return ZsnesFile(true, chip).bytes;
}

struct Pattern {
    Bytes file;
    std::vector<size_t> open_places;
};

// Both ends of a run stay open, as the builders leave many of the records around the memories at 0.
Pattern make_pattern(Bytes file) {
    constexpr size_t REACH = 3400;
    std::vector<size_t> places;
    for (size_t start = 0, end = 0; start < file.size(); start = end) {
        while (end < file.size() && file[end] == file[start]) ++end;
        const size_t reach = file[start] == 0 ? REACH : 16;
        for (size_t i = start; i < end; ++i) {
            if (i - start < reach || end - i <= reach) places.push_back(i);
        }
    }
    return {std::move(file), std::move(places)};
}

const Pattern& pattern_for(uint8_t format, uint8_t board) {
    static std::map<std::pair<uint8_t, uint8_t>, Pattern> patterns;
    Pattern& pattern = patterns[{format, board}];
    if (pattern.file.empty()) pattern = make_pattern(valid_state(format, board));
    return pattern;
}

}  // namespace

std::vector<Bytes> fuzz_seeds() {
    std::vector<Bytes> seeds;
    for (uint8_t format = 0; format < FORMAT_COUNT; ++format) {
        for (uint8_t board = 0; board < STATE_BOARDS; ++board) {
            const Pattern& pattern = pattern_for(format, board);
            Bytes& seed = seeds.emplace_back(Bytes{format, board});
            for (const size_t place : pattern.open_places) seed.push_back(pattern.file[place]);
        }
    }
    return seeds;
}

void fuzz_one(ByteReader input) {
    const uint8_t format = input.byte() % FORMAT_COUNT;
    const uint8_t board = input.byte() % STATE_BOARDS;
    const Pattern& pattern = pattern_for(format, board);
    Bytes file = pattern.file;
    for (const size_t place : pattern.open_places) {
        if (input.remaining() == 0) {
            file.resize(place);
            break;
        }
        file[place] = input.byte();
    }

    insert_board(board);
    if (!state_load(file)) return;
    frame_run();
    frame_run();
    if (!state_load(state_write())) std::abort();
}
