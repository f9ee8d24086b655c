// Any IPS patch and any cheat file beside a sound cartridge, with the cheats applied as it loads.
// The input is the board, the length of the cheat file, that file, and the patch.
#include <algorithm>
#include <string_view>

#include "core/machine.h"
#include "core/settings.h"
#include "fuzz/boards.h"
#include "fuzz/fuzz_target.h"
#include "headless_host.h"

std::vector<Bytes> fuzz_seeds() {
    using namespace std::string_view_literals;
    constexpr std::string_view text =
        "\x38\x00"
        "\x00\xEA\x00\x80\x00\x00\x00\x00In the ROM          "
        "\x08\x01\x0B\x42\x00\x07\x00\x00In a register       "
        "PATCH"
        "\x00\x7F\xD5\x00\x02\x21\x03"      // the map and type bytes
        "\x01\x00\x00\x00\x00\x40\x00\x77"  // a run behind the image
        "EOF\x01\x20\x00"sv;
    // Registers that notice being read, and the chips' windows, which exist only after a reset.
    constexpr std::string_view registers =
        "\x8C\x00"
        "\x00\x99\x30\x30\x00\x00\x00\x00SuperFX status      "
        "\x00\x00\x31\x30\x00\x00\x00\x00SuperFX status high "
        "\x00\x00\x37\x21\x00\x00\x00\x00Counter latch       "
        "\x00\x00\x10\x42\x00\x00\x00\x00NMI flag            "
        "\x00\x55\x00\x70\x00\x00\x00\x00DSP-1 data          "sv;
    const Bytes files(text.begin(), text.end());
    const Bytes register_cheats(registers.begin(), registers.end());
    return {joined({BOARD_LOROM}, files), joined({BOARD_SA1 | 0x80}, files),
            joined({BOARD_SUPERFX}, register_cheats), joined({BOARD_DSP1}, register_cheats),
            joined({BOARD_SA1}, register_cheats)};
}

void fuzz_one(ByteReader input) {
    const uint8_t board = input.byte();
    const size_t cheats_size = input.little_endian(2);
    fuzz_folder().write("game.cht", input.take(std::min(cheats_size, input.remaining())));
    fuzz_folder().write("game.ips", take_rest(input));

    const Bytes copier_header(board & 0x80 ? 512 : 0);
    const Bytes image = joined(copier_header, cartridge_image(board_recipe(board & 0x7F)));
    settings.apply_cheats = true;
    if (headless_load(fuzz_folder().write("game.smc", image))) frame_run();
}
