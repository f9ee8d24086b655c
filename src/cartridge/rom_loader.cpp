#include "cartridge/rom_loader.h"

#include <algorithm>

#include "cartridge/cartridge_setup.h"
#include "cartridge/cheats.h"
#include "cartridge/companion_files.h"
#include "cartridge/ips_patch.h"
#include "cartridge/rom_layout.h"
#include "cartridge/zip/zip_rom.h"
#include "core/bus.h"
#include "core/cpu.h"
#include "core/machine.h"
#include "support/bytes.h"

namespace {

std::string patch_failure;

// The reset has already taken the game's first address from the vector in the ROM. A cheat that
// changes the vector there must still decide where the game starts, as it will at every later
// reset. A cheat on a register that maps another part of the ROM in its place comes too late.
void apply_cheats() {
    constexpr uint32_t RESET_VECTOR = 0xFFFC;  // in bank 0
    const Position place = mem_host_pointer(RESET_VECTOR);
    const auto vector = [place] {
        return place == NOWHERE ? uint16_t{0} : load_le<uint16_t>(memory_map.arena + place);
    };
    const uint16_t start = vector();
    cheat_apply_all();
    if (const uint16_t cheated = vector(); cheated != start) {
        cpu_registers.pc = cheated;
        mem_set_pc_base(cheated);
    }
}

Outcome too_small() {
    return Outcome::failure("Too small to be a cartridge image");
}

Outcome prepare_image(const std::string& path, RomImage& image, Outcome& patched) {
    for (const Interleaving interleaving : {Interleaving::DETECT, Interleaving::RULED_OUT}) {
        if (Outcome read = rom_image_read(path, image); !read) return read;
        // For want of a better member an archive gives its largest, which may be just a readme.
        const bool archive_without_image =
            image.bytes.size() < ROM_SIZE_UNIT && zip_is_archive(path);
        patched = ips_apply(path, image);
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
    Outcome patched = Outcome::success();
    if (Outcome prepared = prepare_image(path, image, patched); !prepared) return prepared;

    insert_image(path, image);
    patch_failure = patched.reason();
    rom_init_cartridge(image.exhirom_reordered);
    cpu_registers = {};  // A reset alone would hand the last game's A, X and Y to this one.
    system_reset();
    // Only now are there chips to take the cheats, and a reset would undo those in RAM.
    cheat_load_file(shell_rom_file_name(".cht"));
    apply_cheats();
    return Outcome::success();
}

const std::string& rom_patch_failure() {
    return patch_failure;
}
