// Any program on any board. The input is the board, the interrupt vectors and the code.
#include <algorithm>
#include <random>

#include "core/machine.h"
#include "fuzz/boards.h"
#include "fuzz/fuzz_target.h"

namespace {

// The range ends at 0x7FFC, where the reset vector lies, so an input cannot change that one.
constexpr size_t VECTORS = 0x7FE0, VECTORS_SIZE = 0x1C, LONGEST_PROGRAM = 0x7F00;

// Lays out the pieces in the order in which fuzz_one takes them.
Bytes seed(uint8_t board, const Bytes& image) {
    constexpr size_t CODE_SIZE = 0x1000;
    const std::span bank(image);
    return joined(joined({board}, bank.subspan(VECTORS, VECTORS_SIZE)), bank.first(CODE_SIZE));
}

}  // namespace

std::vector<Bytes> fuzz_seeds() {
    std::vector<Bytes> seeds{seed(BOARD_LOROM, read_bytes(built_cartridge("layers"))),
                             seed(BOARD_SA1, read_bytes(built_cartridge("sa1_check"))),
                             seed(BOARD_SUPERFX, read_bytes(built_cartridge("superfx")))};
    // Without a seed of its own the generator repeats the same numbers in every run, and so the
    // same inputs.
    std::minstd_rand random;
    for (uint8_t board = 0; board < BOARD_COUNT; ++board) {
        Bytes image = read_bytes(built_cartridge("core_check"));
        seeds.push_back(seed(board, image));
        std::ranges::generate(image, [&] { return random() >> 8; });
        seeds.push_back(seed(board, image));
    }
    return seeds;
}

void fuzz_one(ByteReader input) {
    const uint8_t board = input.byte();
    const auto vectors = input.take(VECTORS_SIZE);
    const auto code = input.take(std::min(input.remaining(), LONGEST_PROGRAM));

    CartridgeRecipe recipe = board_recipe(board);
    recipe.program.assign(code.begin(), code.end());
    Bytes image = cartridge_image(recipe);
    // A HiROM board shows whole 64 KB banks, so its vectors lie at 0xFFE0 in the image. They are
    // copied after the image is built, or the builder's own would replace them.
    std::ranges::copy(vectors, &image[VECTORS + (recipe.hirom ? 0x8000 : 0)]);
    insert_board(board, image);
    for (int frame = 0; frame < 3; ++frame) frame_run();
}
