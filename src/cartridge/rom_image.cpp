/*
 * Loads a cartridge image from an archive or from a file and its numbered or lettered successors.
 * Each part is appended to the same buffer and loses its copier header before the next one
 * follows, so the ROM data joins without gaps. Loading ends without an error at the first
 * successor that cannot be opened, or once the ROM area's size is reached.
 */
#include "cartridge/rom_image.h"

#include <algorithm>

#include "cartridge/companion_files.h"
#include "cartridge/zip/zip_rom.h"
#include "core/settings.h"
#include "support/files.h"

namespace {

bool is_digit(char character) {
    return character >= '0' && character <= '9';
}

bool has_part_number(const std::string& path) {
    const std::string extension = shell_split_path(path).extension;
    // A 9 is left out because no single digit follows it.
    return extension.size() == 1 && is_digit(extension[0]) && extension[0] != '9';
}

// "sf", the cartridge's size and number in four or five characters, and a letter for the disk.
bool has_part_letter(const std::string& path) {
    const std::string name = lower_cased(path_file_name(path));
    // The length is tested first, so that the four characters after "sf" are sure to exist.
    return (name.size() == 7 || name.size() == 8) && name.starts_with("sf") &&
           std::all_of(name.begin() + 2, name.begin() + 6, is_digit) && name.back() >= 'a' &&
           name.back() <= 'z';
}

// A part that is not a plain file is not there.
bool can_be_opened(const std::string& path) {
    File file;
    return static_cast<bool>(file_open_to_read(path, file));
}

Outcome append_file(const std::string& path, RomImage& image) {
    const size_t start = image.bytes.size();
    Outcome outcome = file_append_inflated(path, ROM_AREA_SIZE, image.bytes);
    if (outcome) rom_image_finish_part(image, start);
    return outcome;
}

Outcome read_files(const std::string& path, RomImage& image) {
    // A failure here is passed on as it is; one in a later part also names the file.
    if (Outcome first = append_file(path, image); !first) return first;
    for (auto part = rom_next_part_name(path);
         part && image.bytes.size() < ROM_AREA_SIZE && can_be_opened(*part);
         part = rom_next_part_name(*part)) {
        if (const Outcome next = append_file(*part, image); !next) {
            return Outcome::failure(next.reason() + " in " + std::string(path_file_name(*part)));
        }
    }
    return Outcome::success();
}

}  // namespace

Outcome rom_image_read(const std::string& path, RomImage& image) {
    image.bytes.clear();
    // Growing by steps would hold a large image twice. Pages that stay unused cost nothing.
    image.bytes.reserve(ROM_AREA_SIZE);
    image.header_count = 0;
    return zip_is_archive(path) ? zip_load_rom(path, image) : read_files(path, image);
}

void rom_image_finish_part(RomImage& image, size_t start) {
    const size_t length = image.bytes.size() - start;
    // A part of 0x80200 bytes leaves 0x200 over, which is exactly a header.
    const bool shows_header = length % ROM_SIZE_UNIT == COPIER_HEADER_SIZE;
    // `force_header` wins over `force_no_header`, and removes a header whatever the length is.
    if (!settings.force_header && (!shows_header || settings.force_no_header)) return;

    const auto header = image.bytes.end() - static_cast<ptrdiff_t>(length);
    // A forced header may be longer than the part itself, and then the whole part goes.
    image.bytes.erase(header, header + std::min<ptrdiff_t>(length, COPIER_HEADER_SIZE));
    ++image.header_count;
}

std::optional<std::string> rom_next_part_name(std::string name) {
    if (!has_part_number(name) && !has_part_letter(name)) return std::nullopt;
    ++name.back();
    return name;
}
