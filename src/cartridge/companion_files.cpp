/*
 * Splits and rebuilds paths to name the files beside a ROM, and decides whether a given file is
 * one of them. `shell_split_path` and `shell_make_path` are the two halves that the naming
 * functions share. `is_companion_file` goes by the extension first, and searches the directory
 * when that settles nothing. Names are compared exactly, extensions without regard to ASCII case.
 */
#include "cartridge/companion_files.h"

#include <algorithm>
#include <filesystem>
#include <span>

#include "core/memory_map.h"

namespace {

constexpr std::string_view COMPANION_EXTENSIONS[] = {"srm", "ips", "cht", "dat", "kst",
                                                     "000", "001", "002", "003", "004",
                                                     "005", "006", "007", "008"};
constexpr std::string_view IMAGE_EXTENSIONS[] = {"smc", "sfc", "fig", "swc", "mgd",
                                                 "bin", "rom", "zip", "gz"};

bool has_extension(const PathParts& file, std::span<const std::string_view> extensions) {
    return std::ranges::count(extensions, lower_cased(file.extension)) > 0;
}

// The parts of a split image have a number for an extension, or none.
bool is_named_like_an_image(const PathParts& file) {
    // Numbers in the companion list are caught before this test: "game.001" is a companion, while
    // "game.009" passes for part of an image.
    return has_extension(file, IMAGE_EXTENSIONS) ||
           file.extension.find_first_not_of("0123456789") == std::string::npos;
}

bool has_image_of_the_same_name(const PathParts& file) {
    namespace fs = std::filesystem;
    std::error_code error;
    // A directory that cannot be read sets `error` instead of throwing, and counts as holding no
    // image.
    for (fs::directory_iterator entry(file.directory.empty() ? "." : file.directory, error);
         !error && entry != fs::directory_iterator(); entry.increment(error)) {
        const PathParts other = shell_split_path(entry->path().native());
        if (other.name == file.name && has_extension(other, IMAGE_EXTENSIONS)) return true;
    }
    return false;
}

}  // namespace

std::string_view path_file_name(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == path.npos ? path : path.substr(slash + 1);
}

PathParts shell_split_path(std::string_view path) {
    PathParts parts;
    if (const size_t slash = path.rfind('/'); slash != path.npos) {
        // Keeps the slash of the root: "/game.smc" has its slash at 0 and still gets "/", while
        // "roms/game.smc" gets "roms".
        parts.directory = path.substr(0, std::max<size_t>(slash, 1));
    }
    const std::string_view file = path_file_name(path);
    const size_t dot = file.rfind('.');
    // Without a dot, npos takes the whole file name.
    parts.name = file.substr(0, dot);
    if (dot != file.npos) parts.extension = file.substr(dot + 1);
    return parts;
}

std::string shell_make_path(const PathParts& parts) {
    std::string path = parts.directory;
    if (!path.empty() && path != "/") path += '/';
    path += parts.name;
    if (!parts.extension.empty()) path += '.' + parts.extension;
    return path;
}

std::string path_with_suffix(std::string_view path, std::string_view suffix) {
    PathParts parts = shell_split_path(path);
    // The suffix brings its own dot. "roms/game.v1.smc" with ".srm" becomes "roms/game.v1.srm", as
    // just the last extension goes.
    parts.extension.clear();
    return shell_make_path(parts).append(suffix);
}

std::string shell_rom_file_name(std::string_view suffix) {
    return path_with_suffix(memory_map.rom_file_name, suffix);
}

std::string shell_srm_file_name() {
    return shell_rom_file_name(".srm");
}

bool is_companion_file(const std::string& path) {
    const PathParts file = shell_split_path(path);
    // A "game.png" counts only while something like "game.smc" lies beside it.
    return has_extension(file, COMPANION_EXTENSIONS) ||
           (!is_named_like_an_image(file) && has_image_of_the_same_name(file));
}

std::string lower_cased(std::string_view text) {
    std::string lower(text);
    for (char& letter : lower) {
        if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    }
    return lower;
}
