/*
 * Compares the loaded cartridge's stored title, code and company with keys; a list matches if one
 * of its keys does.
 */
#include "cartridge/game_keys.h"

#include <algorithm>

#include "core/memory_map.h"

namespace {

// Some headers pad their title with zeros.
std::string_view loaded_title() {
    // `c_str` ends the view at the first zero, so the padding and the map byte after it drop out.
    const std::string_view name = memory_map.rom_name.c_str();
    return name.substr(0, name.find_last_not_of(' ') + 1);
}

}  // namespace

bool game_is(const GameKey& key) {
    if (!key.company.empty() && key.company != memory_map.company) return false;
    switch (key.field) {
    case GameKey::TITLE: return loaded_title() == key.text;
    case GameKey::TITLE_START: return loaded_title().starts_with(key.text);
    case GameKey::CODE_START: return memory_map.rom_id.starts_with(key.text);
    }
    return false;
}

bool game_is_among(std::span<const GameKey> keys) {
    return std::ranges::any_of(keys, game_is);
}
