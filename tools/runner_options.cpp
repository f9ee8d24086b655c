/*
 * Turns the command line into a RunnerOptions, or into nothing at the first argument it can't
 * accept. parse_runner_options pairs each option with the argument after it, and parse_option
 * hands the value to the parser for that option. Names are looked up in constant tables, so a new
 * button, memory or file option is one more row there. Repeated presses and dumps add up, while
 * for other options the last one given counts.
 */
#include "runner_options.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/host.h"
#include "core/memory_map.h"
#include "sound/apu.h"

const char* const RUNNER_USAGE =
    "usage: cartridge_runner ROM [--frames N] [--sound on|off] [--press BUTTON@FIRST-LAST]...\n"
    "           [--dump ram|vram|sram|rom|sound-ram=FILE]... [--picture FILE.png]\n"
    "           [--wave FILE.wav] [--load-state FILE] [--save-state FILE]\n"
    "Buttons: up, down, left, right, a, b, x, y, l, r, start, select. Frames count from 0.\n";

namespace {

template <typename Value>
struct Named {
    std::string_view name;
    Value value;
};

constexpr Named<uint16_t> buttons[] = {
    {"up", BUTTON_UP}, {"down", BUTTON_DOWN}, {"left", BUTTON_LEFT},   {"right", BUTTON_RIGHT},
    {"a", BUTTON_A},   {"b", BUTTON_B},       {"x", BUTTON_X},         {"y", BUTTON_Y},
    {"l", BUTTON_L},   {"r", BUTTON_R},       {"start", BUTTON_START}, {"select", BUTTON_SELECT},
};

using Memory = std::span<const uint8_t>;
// Functions rather than spans, because parsing comes before the memories are allocated and the
// cartridge is loaded. Each reads its pointer and size when the dump is written.
constexpr Named<Memory (*)()> memories[] = {
    {"ram", [] { return Memory(memory_map.ram, RAM_SIZE); }},
    {"vram", [] { return Memory(memory_map.vram, VRAM_SIZE); }},
    {"sram", [] { return Memory(memory_map.sram, SRAM_SIZE); }},
    {"rom", [] { return Memory(memory_map.rom, memory_map.rom_size); }},
    {"sound-ram", [] { return Memory(sound_cpu.ram, SOUND_RAM_SIZE); }},
};

constexpr Named<std::string RunnerOptions::*> file_options[] = {
    {"--picture", &RunnerOptions::picture},
    {"--wave", &RunnerOptions::wave},
    {"--load-state", &RunnerOptions::load_state},
    {"--save-state", &RunnerOptions::save_state},
};

constexpr Named<bool> switches[] = {{"on", true}, {"off", false}};

// Leaves `value` as it was when the name is not in the table.
template <typename Value, size_t COUNT>
bool look_up(const Named<Value> (&table)[COUNT], std::string_view name, Value& value) {
    const auto* found = std::ranges::find(table, name, &Named<Value>::name);
    if (found == std::end(table)) return false;
    value = found->value;
    return true;
}

bool parse_number(std::string_view text, uint32_t& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text has to be the number: "1x" stops early, and "", "-1" or a value beyond 32
    // bits gives an error.
    return error == std::errc{} && end == text.data() + text.size();
}

// The text before the first `separator` and after it. Without one, the second is empty.
std::pair<std::string_view, std::string_view> split(std::string_view text, char separator) {
    const size_t at = text.find(separator);
    if (at == std::string_view::npos) return {text, {}};
    return {text.substr(0, at), text.substr(at + 1)};
}

bool parse_press(std::string_view text, Press& press) {
    const auto [name, frames] = split(text, '@');
    const auto [first, last] = split(frames, '-');
    // "a@0-3" holds A for four frames. "a@1" is refused because its last frame is empty text, and
    // "a@2-1" because it runs backwards.
    return look_up(buttons, name, press.button) && parse_number(first, press.first) &&
           parse_number(last, press.last) && press.first <= press.last;
}

bool parse_dump(std::string_view text, Dump& dump) {
    // Splits at the first '=', so the path may hold others: "ram=a=b" goes to the file "a=b".
    const auto [name, path] = split(text, '=');
    dump.path = path;
    return look_up(memories, name, dump.memory) && !path.empty();
}

bool parse_option(std::string_view option, std::string_view value, RunnerOptions& options) {
    if (option == "--frames") return parse_number(value, options.frames);
    if (option == "--sound") return look_up(switches, value, options.sound);
    // The new entry stays in the list even if its text is refused, which does no harm as the
    // caller then drops all the options.
    if (option == "--press") return parse_press(value, options.presses.emplace_back());
    if (option == "--dump") return parse_dump(value, options.dumps.emplace_back());

    std::string RunnerOptions::*path = nullptr;
    if (!look_up(file_options, option, path)) return false;
    options.*path = value;
    // An empty path would read as an option not asked for, so it is refused.
    return !value.empty();
}

}  // namespace

std::optional<RunnerOptions> parse_runner_options(std::span<const std::string_view> arguments) {
    RunnerOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument.starts_with('-')) {
            // The next argument is the value even if it starts with '-'. The size is checked
            // first, so an option at the end is refused without reading past the list.
            if (++i == arguments.size() || !parse_option(argument, arguments[i], options))
                return {};
        } else if (options.rom.empty()) {
            options.rom = argument;
        } else {
            return {};
        }
    }
    if (options.rom.empty()) return {};
    return options;
}
