// Cheats: single bytes to be changed at addresses of the main CPU, from a file beside the ROM.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct CheatEntry {
    uint32_t address;
    uint8_t byte;
    uint8_t saved_byte;  // what the address held before, once `saved` is set
    bool enabled;
    bool saved;
    std::string name;
};

struct CheatList {
    std::array<CheatEntry, 75> entries;
    uint32_t count;
};
inline CheatList cheat_list;

// Replaces the list with as many of the file's cheats as it holds. False when there is no file.
bool cheat_load_file(const std::string& path);

void cheat_apply_one(uint32_t index);

// Applies the enabled cheats, if `settings.apply_cheats` allows it.
void cheat_apply_all();
