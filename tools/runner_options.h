// The command line of cartridge_runner.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

extern const char* const RUNNER_USAGE;

// A button held from one frame to another, both included. The first frame run is frame 0.
struct Press {
    uint16_t button;
    uint32_t first, last;
};

struct Dump {
    std::span<const uint8_t> (*memory)();
    std::string path;
};

struct RunnerOptions {
    std::string rom;
    uint32_t frames = 60;
    bool sound = true;
    std::vector<Press> presses;
    std::vector<Dump> dumps;
    std::string picture, wave, load_state, save_state;  // empty when not asked for
};

// Takes the arguments after the program's name. Nothing results from bad usage.
std::optional<RunnerOptions> parse_runner_options(std::span<const std::string_view> arguments);
