// The files that lie beside a ROM and share its name: battery RAM, states, patch, cheats, log.
#pragma once

#include <string>
#include <string_view>

// The loaded ROM's path with `suffix` (".ips", ".000") in place of its extension.
std::string shell_rom_file_name(std::string_view suffix);

std::string shell_srm_file_name();
