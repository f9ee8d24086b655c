/*
 * Carries out C4 commands the moment the command byte is written, working straight on the register
 * image, which doubles as the chip's RAM. c4_map_ram tells the memory map where that RAM lies, and
 * c4_write_command leaves its answer in the image to be read later. Nothing else is kept between
 * calls.
 */
#include "chips/c4/c4.h"

#include <algorithm>

#include "core/memory_map.h"

namespace {

enum Command : uint8_t {
    COMMAND_SPRITES = 0x00,
    COMMAND_TEST_PATTERN = 0x5C,
    COMMAND_IDENTIFY = 0x89,
};

constexpr uint16_t C4_RAM = CARTRIDGE_WINDOW_START;
constexpr uint16_t C4_SPRITE_COUNT = 0x6626;
constexpr uint16_t C4_SUBCOMMAND = 0x7F4D;
constexpr uint16_t C4_RESULT = 0x7F80;

// What the games' start-up checks expect to read.
constexpr uint8_t c4_test_pattern[] = {
    0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
    0xFF, 0xFF, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0x00, 0x80, 0x00, 0xFF, 0x7F, 0x00, 0xFF, 0x7F,
    0xFF, 0x7F, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFE, 0x00, 0x01, 0x00, 0xFF, 0xFE, 0x00,
};
constexpr uint8_t c4_identity[] = {0x36, 0x43, 0x05};

uint8_t c4_read_byte(uint16_t address) {
    return memory_map.io_image[address];
}

// The RAM begins with a copy of the sprite memory. The entries not in use go below the screen.
void c4_finish_sprites() {
    constexpr unsigned SPRITES = 128, ENTRY_SIZE = 4, ENTRY_Y = 1;
    constexpr uint8_t BELOW_THE_SCREEN = 0xE0;
    // The count is also the index of the first free entry. With 3 in use, the first byte written
    // is 0x6000 + 3 * 4 + 1 = 0x600D, and a count of 128 or more writes nothing.
    for (unsigned sprite = c4_read_byte(C4_SPRITE_COUNT); sprite < SPRITES; ++sprite) {
        memory_map.io_image[C4_RAM + sprite * ENTRY_SIZE + ENTRY_Y] = BELOW_THE_SCREEN;
    }
}

}  // namespace

void c4_map_ram() {
    memory_map.c4_ram = IO_IMAGE_POSITION + C4_RAM;
}

void c4_write_command(uint8_t command) {
    switch (command) {
    case COMMAND_SPRITES:
        if (c4_read_byte(C4_SUBCOMMAND) == 0) c4_finish_sprites();
        break;
    case COMMAND_TEST_PATTERN:
        std::ranges::copy(c4_test_pattern, memory_map.io_image + C4_RAM);
        break;
    case COMMAND_IDENTIFY: std::ranges::copy(c4_identity, memory_map.io_image + C4_RESULT); break;
    // An unknown command leaves the image as it was.
    default: break;
    }
}
