// Any file as a cartridge image, loaded and run.
#include "core/machine.h"
#include "fuzz/boards.h"
#include "fuzz/fuzz_target.h"
#include "headless_host.h"

std::vector<Bytes> fuzz_seeds() {
    const Bytes check = read_bytes(built_cartridge("core_check"));
    std::vector<Bytes> seeds{check, gzipped(check), joined(Bytes(512), check)};
    for (unsigned board = 0; board < BOARD_COUNT; ++board) {
        seeds.push_back(cartridge_image(board_recipe(board)));
    }
    // Interleaved, and one whose map byte claims an ExHiROM board that it is too small to have.
    seeds.push_back(cartridge_image({.size = 0x20000, .map_mode = 0x21}));
    seeds.push_back(cartridge_image({.size = 0x20000, .map_mode = 0x25}));
    return seeds;
}

void fuzz_one(ByteReader input) {
    if (!headless_load(fuzz_folder().write("game.smc", take_rest(input)))) return;
    frame_run();
    frame_run();
}
