// What the blocks of our own format hold, in file order. One table serves writing and reading.
#pragma once

#include <string_view>
#include <vector>

#include "cartridge/state/freeze_field.h"
#include "core/ppu.h"

// A block is either a list of fields, padded with zeros to its length, or a memory as it is.
struct BlockLayout {
    std::string_view tag;
    size_t length;
    FieldTable fields;
    uint8_t* memory;
};

// Blocks that are all there or all absent.
using BlockGroup = std::vector<BlockLayout>;

BlockGroup console_blocks();
BlockGroup sound_blocks();
BlockGroup sa1_blocks();

// Two stretches that the older format has too, but in the other byte order.
FieldTable sprite_fields(SpriteRegisters& sprite);
FieldTable dsp_global_fields();
