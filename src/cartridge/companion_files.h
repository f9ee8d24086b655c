// The files that lie beside a ROM and share its name: battery RAM, states, patch, cheats, log.
#pragma once

#include <string>
#include <string_view>

struct PathParts {
    std::string directory;  // without its last "/", unless it is the root
    std::string name;
    std::string extension;  // without its "."
};

PathParts shell_split_path(std::string_view path);
std::string shell_make_path(const PathParts& parts);

// The last component of `path`: its name and extension.
std::string_view path_file_name(std::string_view path);

// `path` with `suffix` (".ips", ".000") in place of its extension.
std::string path_with_suffix(std::string_view path, std::string_view suffix);

// The same for the loaded ROM's path.
std::string shell_rom_file_name(std::string_view suffix);

std::string shell_srm_file_name();

// True for a file that belongs with a cartridge image without being one: its battery RAM, a state,
// the picture of its box.
bool is_companion_file(const std::string& path);

// For comparing names. Only ASCII letters change, whatever the locale.
std::string lower_cased(std::string_view text);
