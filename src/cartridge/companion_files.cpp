#include "cartridge/companion_files.h"

#include <algorithm>

#include "core/memory_map.h"

std::string_view path_file_name(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == path.npos ? path : path.substr(slash + 1);
}

PathParts shell_split_path(std::string_view path) {
    PathParts parts;
    if (const size_t slash = path.rfind('/'); slash != path.npos) {
        parts.directory = path.substr(0, std::max<size_t>(slash, 1));
    }
    const std::string_view file = path_file_name(path);
    const size_t dot = file.rfind('.');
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
    parts.extension.clear();
    return shell_make_path(parts).append(suffix);
}

std::string shell_rom_file_name(std::string_view suffix) {
    return path_with_suffix(memory_map.rom_file_name, suffix);
}

std::string shell_srm_file_name() {
    return shell_rom_file_name(".srm");
}

std::string lower_cased(std::string_view text) {
    std::string lower(text);
    for (char& letter : lower) {
        if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    }
    return lower;
}
