#include "cartridge/zip/zip_rom.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cartridge/companion_files.h"
#include "cartridge/zip/zip_archive.h"

namespace {

Outcome failure(ZipResult result) {
    switch (result) {
    case ZipResult::END_OF_LIST: return Outcome::failure(ZIP_NO_IMAGE);
    case ZipResult::UNSUPPORTED_METHOD:
        return Outcome::failure("The archive uses an unknown compression method");
    case ZipResult::ENCRYPTED: return Outcome::failure("The archive is encrypted");
    case ZipResult::BAD_DATA: return Outcome::failure("The compressed data is damaged");
    case ZipResult::CRC_MISMATCH: return Outcome::failure("The image fails its CRC check");
    default: return Outcome::failure("The archive is damaged");
    }
}

// Makes the member that holds the image, or its first part, the current one.
ZipResult choose_member(ZipArchive& archive) {
    uint32_t largest_size = 0;
    ZipPlace largest{};
    ZipResult result = zip_first_entry(archive);
    for (; result == ZipResult::OK; result = zip_next_entry(archive)) {
        const ZipEntry& entry = archive.entry;
        if (entry.uncompressed_size > ROM_AREA_SIZE) continue;
        if (entry.name.ends_with(".1")) return ZipResult::OK;
        if (entry.uncompressed_size > largest_size) {
            largest_size = entry.uncompressed_size;
            largest = zip_entry_place(archive);
        }
    }
    if (result != ZipResult::END_OF_LIST || largest_size == 0) return result;
    return zip_go_to_entry(archive, largest);
}

// The names that the parts after this one would have, in order. An archive may hold tens of
// thousands of members, so they are all looked for in one walk through its directory.
std::vector<std::string> later_part_names(std::string name) {
    std::vector<std::string> names;
    while (std::optional<std::string> next = rom_next_part_name(name)) {
        name = *next;
        names.push_back(std::move(*next));
    }
    return names;
}

bool fits(const ZipEntry& entry, const RomImage& image) {
    return entry.uncompressed_size <= ROM_AREA_SIZE - image.bytes.size();
}

Outcome append_part(const ZipEntry& entry, ZipInput& input, RomImage& image) {
    if (entry.uncompressed_size == 0) return Outcome::failure("A part of the image is empty");
    const size_t start = image.bytes.size();
    image.bytes.resize(start + entry.uncompressed_size);
    const ZipResult result = zip_read_entry(entry, input, std::span(image.bytes).subspan(start));
    if (result != ZipResult::OK) return failure(result);
    rom_image_finish_part(image, start);
    return Outcome::success();
}

}  // namespace

bool zip_is_archive(const std::string& path) {
    const std::string name = lower_cased(path_file_name(path));
    if (name.ends_with(".zip")) return true;
    // "game.zip.old" is one and "game.zipped.smc" is not, and only their contents can tell.
    ZipArchive archive;
    return name.find(".zip") != name.npos && zip_open(path, archive);
}

Outcome zip_load_rom(const std::string& path, RomImage& image) {
    ZipArchive archive;
    if (Outcome opened = zip_open(path, archive); !opened) return opened;
    return zip_load_rom(archive, image);
}

Outcome zip_load_rom(ZipArchive& archive, RomImage& image) {
    ZipResult result = choose_member(archive);
    if (result != ZipResult::OK) return failure(result);
    const ZipPlace first_part = zip_entry_place(archive);
    const std::vector<std::string> names = later_part_names(archive.entry.name);
    const auto places = zip_locate_entries(archive, names);

    ZipInput input;
    result = zip_go_to_entry(archive, first_part);
    if (result == ZipResult::OK) result = zip_open_entry(archive, input);
    if (result != ZipResult::OK) return failure(result);
    if (Outcome part = append_part(archive.entry, input, image); !part) return part;
    // A part that is there but cannot be read would leave the image short, and the game would run
    // into what is missing; so it is refused by its name. One with no room left ends the image.
    for (size_t i = 0; i < places.size() && places[i] && image.bytes.size() < ROM_AREA_SIZE; ++i) {
        result = zip_go_to_entry(archive, *places[i]);
        if (result == ZipResult::OK && !fits(archive.entry, image)) break;
        if (result == ZipResult::OK) result = zip_open_entry(archive, input);
        const Outcome part =
            result == ZipResult::OK ? append_part(archive.entry, input, image) : failure(result);
        if (!part) return Outcome::failure(part.reason() + " in " + names[i]);
    }
    return Outcome::success();
}
