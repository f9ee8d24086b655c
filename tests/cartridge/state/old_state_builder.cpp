/*
 * Builds a state of the older format in memory, as a first line and zero-filled blocks, and then
 * sets the few values that a usable machine needs; tests overwrite the rest as they like.
 */
#include "cartridge/state/old_state_builder.h"

BlockFile old_state(int version, bool with_sound) {
    // Three zeros are fixed, so the version must be a single digit: 4 gives "0004".
    BlockFile file{.first_line = "#!tuskel:000" + std::to_string(version) + "\n"};
    const auto add = [&](const char* tag, size_t size) {
        file.blocks.push_back({tag, Bytes(size)});
    };
    add("NAM", 9);
    add("HiR", 2);
    add("CPU", 92);
    add("REG", 24);
    add("PPU", 3260);
    add("DMA", 320);
    add("VRA", 0x10000);
    add("RAM", 0x20000);
    add("SRA", 0x10000);
    add("FIL", 0x8000);
    if (with_sound) {
        add("APU", 260);
        add("ARE", 20);
        add("ARA", 0x10000);
        add("SOU", 66896);
    }
    put_little_endian(file["CPU"], 0x30, 2, 8);       // slow ROM
    put_little_endian(file["REG"], 0x00, 4, 0x8000);  // the program counter
    put_little_endian(file["PPU"], 0x9D0, 2, 224);    // the screen's height
    return file;
}
