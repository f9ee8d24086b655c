// The three kinds of state that can be loaded. Each loader is given a whole file that begins with
// its signature, and finds all the parts of it before it touches the machine.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "support/outcome.h"

constexpr std::string_view OWN_SIGNATURE = "#!qorvex";
Outcome state_read(std::span<const uint8_t> bytes);

constexpr std::string_view OLD_SIGNATURE = "#!tuskel";
Outcome state_import_old(std::span<const uint8_t> bytes);

constexpr std::string_view ZSNES_SIGNATURE = "ZSNES Save State File V0.6";
Outcome state_import_zsnes(std::span<const uint8_t> bytes);
