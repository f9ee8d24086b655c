/*
 * Answers the host's calls by counting, copying and mixing into the shared `headless` object,
 * where the caller finds the results after a run. headless_init comes first: it allocates the
 * memories and fixes the settings that headless_load reads. Sound passes through `wave_buffer`,
 * which wave_open sizes and wave_submit_frame refills on each call.
 */
#include "headless_host.h"

#include "cartridge/battery_ram.h"
#include "cartridge/rom_loader.h"
#include "core/cpu.h"
#include "core/host.h"
#include "core/memory_map.h"
#include "core/ppu.h"
#include "core/settings.h"
#include "render/renderer.h"
#include "sound/apu.h"
#include "sound/mixer.h"

namespace {

constexpr int RATE_32000_HZ = 5;

std::vector<uint8_t> wave_buffer;

}  // namespace

bool headless_init(bool sound) {
    headless = {};
    shell_joypad_word = 0;
    cpu_registers = {};
    cpu_state = {};
    settings = {};
    settings.sound_quality = RATE_32000_HZ;
    settings.stereo = true;
    settings.sound_sync = true;
    settings.transparency = true;
    settings_set_startup_values(100, sound, true);
    // While this is empty, wave_submit_frame does nothing; wave_open has to size it again first.
    wave_buffer.clear();
    return map_alloc_memory() && apu_alloc_memory();
}

Outcome headless_load(const std::string& path) {
    Outcome loaded = rom_load(path);
    if (!loaded) return loaded;
    sram_clear();
    if (settings.sound_emulation) sound_init(settings.sound_quality, settings.stereo);
    gfx_init();
    return loaded;
}

void host_show_frame() {
    ++headless.frames_shown;
}

bool wave_open(int rate_index, bool /*stereo*/) {
    sound_set_output_rate(rate_index);
    wave_buffer.resize(sound_output.buffer_bytes);
    return true;
}

void wave_submit_frame() {
    if (wave_buffer.empty()) return;
    sound_mix_buffer(wave_buffer);
    if (headless.record_sound) {
        headless.sound.insert(headless.sound.end(), wave_buffer.begin(), wave_buffer.end());
    }
}

void shell_pace_frame() {
    ppu_runtime.render_this_frame = true;
}

void shell_save_sram() {
    ++headless.auto_saves;
    // A copy, so later writes to the battery RAM do not change it. Each save replaces the one
    // before.
    headless.saved_sram.assign(memory_map.sram, memory_map.sram + SRAM_SIZE);
}

uint32_t host_tick_count() {
    // A constant, so nothing worked out from it differs between runs.
    return 0;
}

const char* host_sa1_log_path() {
    return headless.sa1_log_path.empty() ? nullptr : headless.sa1_log_path.c_str();
}
