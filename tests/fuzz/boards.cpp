/*
 * Keeps a table of cartridge recipes and puts the chosen one into the machine for the fuzz
 * targets. A number is reduced modulo BOARD_COUNT, so any input byte will do. The image, built
 * from the recipe or handed in by the caller, passes through a file in the fuzz folder, and a
 * failed load aborts the run.
 */
#include "fuzz/boards.h"

#include <cstdlib>

#include "core/settings.h"
#include "fuzz/fuzz_target.h"
#include "headless_host.h"

namespace {

constexpr uint32_t TWO_BANKS = 0x10000, ODD_SIZE = 0x1A000;

// The first seven follow the order of Board's names, and the last must stay last, as insert_board
// knows it by its position.
const CartridgeRecipe boards[BOARD_COUNT] = {
    {.sram_size = 3},
    {.size = ODD_SIZE, .game_code = "AKFE", .map_mode = 0x23, .type = 0x35, .sram_size = 5},
    {.size = ODD_SIZE, .type = 0x15},
    {.map_mode = 0x32, .type = 0x45, .sram_size = 3},
    {.size = TWO_BANKS, .hirom = true, .map_mode = 0x35, .type = 0x55, .sram_size = 3},
    {.type = 0x03},
    {.title = "MEGAMAN X2", .type = 0xF3},
    {.size = ODD_SIZE, .hirom = true, .type = 0x05, .sram_size = 0xFF, .region = 2},
    {.title = "STAR FOX", .type = 0x13},
    {.map_mode = 0x23, .type = 0x34},
    {.map_mode = 0x22},
    {.title = "SOUND NOVEL-TCOOL"},
    {.title = "RPG-TCOOL 2"},
    {.title = "DEZAEMON", .sram_size = 7},
    {.title = "ADD-ON BASE CASSETE"},
    {.title = "RADICAL DREAMERS"},
    {.title = "HOME ALONE"},
    {.title = "STRIKE GUNNER", .game_code = "A3MJ"},
    {.title = "UMIHARAKAWASE", .game_code = "AWVE"},
    {.size = TWO_BANKS, .hirom = true},  // gets the map that only a switch can choose
};

}  // namespace

CartridgeRecipe board_recipe(unsigned board) {
    return boards[board % BOARD_COUNT];
}

void insert_board(unsigned board, std::span<const uint8_t> image) {
    // Set before loading, for every board, so that the choice does not carry over to the next.
    settings.hirom_ram_banks = board % BOARD_COUNT == BOARD_COUNT - 1;
    if (!headless_load(fuzz_folder().write("board.smc", image))) std::abort();
}

void insert_board(unsigned board) {
    insert_board(board, cartridge_image(board_recipe(board)));
}
