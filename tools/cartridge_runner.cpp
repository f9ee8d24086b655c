// Runs a cartridge without a window and writes out what it did. For tests, benchmarks and bug
// reports: the same call always gives the same files.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "cartridge/companion_files.h"
#include "cartridge/rom_loader.h"
#include "cartridge/state/state_file.h"
#include "core/host.h"
#include "core/machine.h"
#include "headless_host.h"
#include "media_files.h"
#include "render/renderer.h"
#include "runner_options.h"
#include "support/files.h"

namespace {

enum ExitStatus { EXIT_DONE = 0, EXIT_REFUSED = 1, EXIT_USAGE = 2 };

// What a wave file says of itself when sound is off and there is nothing in it.
constexpr SoundOutput SILENT_FORMAT{.rate = 32000, .stereo = true, .sixteen_bit = true};

bool report(const std::string& path, const Outcome& outcome) {
    if (!outcome) {
        std::fprintf(stderr, "cartridge_runner: %s: %s\n", path.c_str(), outcome.reason().c_str());
    }
    return static_cast<bool>(outcome);
}

bool write(const std::string& path, std::span<const uint8_t> bytes) {
    return report(path, file_replace(path, bytes));
}

// Before the run, so that a file that could never be written is refused at once.
bool targets_are_files(const RunnerOptions& options) {
    std::vector<std::string> targets = {options.picture, options.wave, options.save_state};
    for (const Dump& dump : options.dumps) targets.push_back(dump.path);
    return std::ranges::all_of(targets, [](const std::string& path) {
        return path.empty() || report(path, file_check_target(path));
    });
}

bool start(const RunnerOptions& options) {
    if (!headless_init(options.sound))
        return report(options.rom, Outcome::failure("Out of memory"));
    if (!report(options.rom, headless_load(options.rom))) return false;
    // The cartridge still runs, with as much of the patch as was whole.
    if (!rom_patch_failure().empty()) {
        report(shell_rom_file_name(".ips"), Outcome::failure(rom_patch_failure()));
    }
    headless.record_sound = !options.wave.empty();
    return options.load_state.empty() ||
           report(options.load_state, state_load_file(options.load_state));
}

uint16_t buttons_held(const RunnerOptions& options, uint32_t frame) {
    uint16_t held = 0;
    for (const Press& press : options.presses) {
        if (frame >= press.first && frame <= press.last) held |= press.button;
    }
    return held;
}

void run(const RunnerOptions& options) {
    std::puts(rom_information_line().c_str());
    const auto began = std::chrono::steady_clock::now();
    for (uint32_t frame = 0; frame < options.frames; ++frame) {
        shell_joypad_word = buttons_held(options, frame);
        ppu_runtime.render_this_frame = true;  // even the first after a state load
        frame_run();
    }
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - began;
    std::printf("%u frames, %.1f frames per second\n", options.frames,
                options.frames != 0 ? options.frames / taken.count() : 0.0);
}

bool write_results(const RunnerOptions& options) {
    for (const Dump& dump : options.dumps) {
        if (!write(dump.path, dump.memory())) return false;
    }
    const auto picture = std::span(gfx_screen).first(size_t{SCREEN_WIDTH} * ppu.screen_height);
    if (!options.picture.empty() && !write(options.picture, png_file(picture, SCREEN_WIDTH))) {
        return false;
    }
    const SoundOutput& format = sound_output.rate != 0 ? sound_output : SILENT_FORMAT;
    if (!options.wave.empty() && !write(options.wave, wave_file(headless.sound, format))) {
        return false;
    }
    return options.save_state.empty() ||
           report(options.save_state, state_save_file(options.save_state));
}

// A reader that has gone away, or a full disk, fails the last write of the text.
bool text_written() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    return report("the standard output", Outcome::failure(std::strerror(errno)));
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const auto options = parse_runner_options(arguments);
    if (!options) {
        std::fputs(RUNNER_USAGE, stderr);
        return EXIT_USAGE;
    }
    // A file-size limit or a closed pipe is to fail a write, and be reported, not end the program.
    for (const int number : {SIGXFSZ, SIGPIPE}) std::signal(number, SIG_IGN);
    if (!targets_are_files(*options) || !start(*options)) return EXIT_REFUSED;
    run(*options);
    if (!write_results(*options)) return EXIT_REFUSED;
    return text_written() ? EXIT_DONE : EXIT_REFUSED;
}
