#include "cartridge/rom_loader.h"

#include <algorithm>

#include "cartridge/cartridge_setup.h"
#include "cartridge/cheats.h"
#include "cartridge/companion_files.h"
#include "cartridge/ips_patch.h"
#include "cartridge/rom_layout.h"
#include "cartridge/zip/zip_rom.h"
#include "core/cpu.h"
#include "core/machine.h"

namespace {

Outcome too_small() {
    return Outcome::failure("Too small to be a cartridge image");
}

Outcome prepare_image(const std::string& path, RomImage& image) {
    for (const Interleaving interleaving : {Interleaving::DETECT, Interleaving::RULED_OUT}) {
        if (Outcome read = rom_image_read(path, image); !read) return read;
        // For want of a better member an archive gives its largest, which may be just a readme.
        const bool archive_without_image =
            image.bytes.size() < ROM_SIZE_UNIT && zip_is_archive(path);
        ips_apply(path, image);
        if (image.bytes.size() < ROM_SIZE_UNIT) {
            return archive_without_image ? Outcome::failure(ZIP_NO_IMAGE) : too_small();
        }
        if (rom_arrange(image, interleaving)) break;
    }
    return image.rom_size == 0 ? too_small() : Outcome::success();
}

void insert_image(const std::string& path, const RomImage& image) {
    uint8_t* end = std::ranges::copy(image.bytes, memory_map.rom).out;
    std::fill(end, memory_map.rom + ROM_AREA_SIZE, uint8_t{0});
    memory_map.rom_size = image.rom_size;
    memory_map.header_count = image.header_count;
    memory_map.hirom = image.hirom;
    memory_map.lorom = !image.hirom;
    memory_map.rom_file_name = path;
}

}  // namespace

Outcome rom_load(const std::string& path) {
    RomImage image;
    if (Outcome prepared = prepare_image(path, image); !prepared) return prepared;

    insert_image(path, image);
    rom_init_cartridge(image.exhirom_reordered);
    cheat_load_file(shell_rom_file_name(".cht"));
    cheat_apply_all();
    cpu_registers = {};  // A reset alone would hand the last game's A, X and Y to this one.
    system_reset();
    return Outcome::success();
}
