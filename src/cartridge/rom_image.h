// A cartridge image on its way in. It is read, patched and put in order here, and reaches the
// console's ROM area only when nothing can fail any more.
//
// Images come from copiers, which put a 512-byte header of their own in front and spread a large
// cartridge over several floppy disks, a file on each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/memory_map.h"
#include "support/outcome.h"

// Every real cartridge is a multiple of this, which is how a copier header shows.
constexpr uint32_t ROM_SIZE_UNIT = 0x2000;

struct RomImage {
    std::vector<uint8_t> bytes;
    uint32_t header_count = 0;  // copier headers removed so far
    uint32_t rom_size = 0;      // the calculated size; 0 until the layout is being chosen
    bool hirom = false;
    bool exhirom_reordered = false;  // de-interleaving has put the upper 2 MB first
};

// Reads a plain file, a gzip file or a zip archive, with all further parts, in place of the bytes
// that `image` held.
Outcome rom_image_read(const std::string& path, RomImage& image);

// A part has been appended from `start` on: removes its copier header, if its length shows one.
void rom_image_finish_part(RomImage& image, size_t start);

// "game.2" follows "game.1", and "sf1234b" follows "sf1234a".
std::optional<std::string> rom_next_part_name(std::string name);
