/*
 * Lays out a ZSNES state of the right length for the sections asked for, which tests then
 * overwrite by offset.
 */
#include "cartridge/state/zsnes_state_builder.h"

#include <algorithm>
#include <string_view>

#include "cartridge/state/block_file.h"

// chip_section is declared before bytes, so it is ready when bytes is sized from it. With sound
// and SA1 that gives 199,699 + 67,180 + 133,813 = 400,692 bytes.
ZsnesFile::ZsnesFile(bool with_sound, Chip chip)
    : chip_section(SOUND_RAM + (with_sound ? 67180 : 0)),
      bytes(chip_section + (chip == SUPERFX ? 131764 : 0) + (chip == SA1 ? 133813 : 0)) {
    std::ranges::copy(std::string_view("ZSNES Save State File V0.6"), bytes.begin());
    put(0x24, {with_sound});
    put_words(0x37, {0x8000});  // the program counter
    put_words(0xB7, {224});     // the screen's height
}

void ZsnesFile::put(size_t offset, std::initializer_list<uint8_t> values) {
    for (const uint8_t value : values) bytes.at(offset++) = value;
}

void ZsnesFile::put_words(size_t offset, std::initializer_list<uint16_t> values) {
    for (const uint16_t value : values) {
        put_little_endian(bytes, offset, 2, value);
        offset += 2;
    }
}
