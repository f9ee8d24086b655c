#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "fixtures/test_files.h"

// A state in which the CPU is at 00:8000 in native mode. Nearly all else is 0.
struct ZsnesFile {
    enum Chip { NO_CHIP, SUPERFX, SA1 };

    static constexpr size_t RAM = 0xC13, VRAM = 0x20C13;
    static constexpr size_t SOUND_RAM = 0x30C13;
    static constexpr size_t SOUND_CPU = SOUND_RAM + 0x10010, DSP = SOUND_RAM + 0x1056C;

    explicit ZsnesFile(bool with_sound, Chip chip = NO_CHIP);

    void put(size_t offset, std::initializer_list<uint8_t> values);
    void put_words(size_t offset, std::initializer_list<uint16_t> values);

    size_t chip_section;
    Bytes bytes;
};
