#include "cartridge/battery_ram.h"

#include <algorithm>
#include <span>
#include <vector>

#include "cartridge/sdd1_log_file.h"
#include "chips/srtc/srtc.h"
#include "core/memory_map.h"
#include "core/settings.h"
#include "support/files.h"

namespace {

// The file that the battery RAM should have come from, and did not. It may be all that is left of
// the player's game.
std::string unread_file;

void take_file_contents(std::span<const uint8_t> file) {
    const uint32_t length = map_sram_length();
    if (file.size() == length + COPIER_HEADER_SIZE) file = file.subspan(COPIER_HEADER_SIZE);
    std::copy_n(file.begin(), std::min<size_t>(file.size(), SRAM_SIZE), memory_map.sram);
    if (file.size() == length + SRTC_TAIL_SIZE) {
        srtc_load_tail();
        srtc_reset_protocol();
    }
}

}  // namespace

void sram_clear() {
    std::fill_n(memory_map.sram, SRAM_SIZE, game_fixes.sram_fill);
    srtc_reset();
}

Outcome sram_load(const std::string& path) {
    sram_clear();
    unread_file.clear();
    if (settings.sdd1) sdd1_read_log_file();
    if (map_sram_length() == 0 || file_is_missing(path)) return Outcome::success();

    // One byte more than the longest known form, so that a longer file is not taken for it.
    std::vector<uint8_t> file;
    Outcome read = file_read(path, SRAM_SIZE + COPIER_HEADER_SIZE + 1, file);
    if (read) {
        take_file_contents(file);
    } else {
        unread_file = path;
    }
    return read;
}

Outcome sram_save(const std::string& path) {
    if (memory_map.rom_file_name.empty()) return Outcome::success();
    srtc_store_tail();
    if (settings.sdd1) sdd1_write_log_file();

    const uint32_t tail = settings.srtc ? SRTC_TAIL_SIZE : 0;
    const uint32_t length = std::min(map_sram_length() + tail, SRAM_SIZE);
    if (length == 0) return Outcome::success();
    if (path == unread_file && !file_is_missing(path)) {
        return Outcome::failure("It could not be read, so it has not been replaced");
    }
    Outcome written = file_replace(path, {memory_map.sram, length});
    if (written && path == unread_file) unread_file.clear();
    return written;
}
