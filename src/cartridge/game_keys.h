// How a cartridge that needs special treatment is recognised: by the raw bytes of its header.
#pragma once

#include <span>
#include <string_view>

struct GameKey {
    enum Field { TITLE, TITLE_START, CODE_START } field;
    std::string_view text;
    std::string_view company;  // empty for any
};

// The whole name, without its trailing blanks. The map byte counts as its 22nd character.
constexpr GameKey title(std::string_view text, std::string_view company = {}) {
    return {GameKey::TITLE, text, company};
}

constexpr GameKey title_start(std::string_view text, std::string_view company = {}) {
    return {GameKey::TITLE_START, text, company};
}

// The four-character game code, or its start to cover every region.
constexpr GameKey code(std::string_view text) {
    return {GameKey::CODE_START, text, {}};
}

// Whether the key is that of the loaded cartridge.
bool game_is(const GameKey& key);
bool game_is_among(std::span<const GameKey> keys);
