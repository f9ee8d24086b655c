// One cartridge for each memory map and each chip.
#pragma once

#include <cstdint>
#include <span>

#include "fixtures/cartridge_image.h"

enum Board : uint8_t {
    BOARD_LOROM,
    BOARD_SA1,
    BOARD_SUPERFX,
    BOARD_SDD1,
    BOARD_SRTC,
    BOARD_DSP1,
    BOARD_C4,
    BOARD_COUNT = 20,  // the rest need no names
};

// Any number stands for some board.
CartridgeRecipe board_recipe(unsigned board);

void insert_board(unsigned board, std::span<const uint8_t> image);
void insert_board(unsigned board);
