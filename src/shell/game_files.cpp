#include "shell/game_files.h"

#include <utility>

#include "cartridge/battery_ram.h"
#include "cartridge/companion_files.h"
#include "cartridge/rom_loader.h"
#include "cartridge/state/state_file.h"
#include "core/host.h"
#include "core/memory_map.h"
#include "platform/file_dialogs.h"
#include "platform/window.h"
#include "shell/application.h"
#include "shell/full_screen.h"
#include "shell/options.h"
#include "shell/resources/strings.h"

namespace {

constexpr TextView STATE_FILTER = u"All (*.kst)";
constexpr TextView STATE_PATTERN = u"*.kst";

bool battery_ram_unsaved = false;

// Every pause writes the battery RAM, and a message box would take the focus, which pauses again.
// So the player hears of a failure once, and again only after a write has succeeded.
bool battery_ram_failure_told = false;

void tell_failure(const Outcome& outcome, const std::string& path, TextView failure) {
    MessageBoxW(Text(failure) + to_wide("\n\n" + path + ": " + outcome.reason()), MB_ICONERROR);
}

// Does something to a file, and tells the player if it fails.
bool attempt(Outcome (*operation)(const std::string&), const std::string& path, TextView failure) {
    const Outcome outcome = operation(path);
    if (!outcome) tell_failure(outcome, path, failure);
    return static_cast<bool>(outcome);
}

// Almost any file passes for a cartridge. A companion would run as nonsense, and then write that
// over the battery RAM of the game whose name it shares.
Outcome load_unless_companion(const std::string& path) {
    if (is_companion_file(path)) {
        return Outcome::failure("This is one of a game's own files, not its cartridge image");
    }
    return rom_load(path);
}

Outcome refuse_without_game(const std::string& /*path*/) {
    return Outcome::failure("No game is loaded");
}

bool save_state(const std::string& path) {
    return attempt(shell_app_state == APP_TITLE ? refuse_without_game : state_save_file, path,
                   STRING_STATE_NOT_SAVED);
}

bool load_state(const std::string& path) {
    const bool loaded =
        attempt(shell_app_state == APP_TITLE ? refuse_without_game : state_load_file, path,
                STRING_STATE_NOT_LOADED);
    if (loaded) shell_note_battery_ram_changed();
    return loaded;
}

// A game's states belong beside it, whichever folder the desktop showed last. The closing "/"
// says that it is a folder: one that has gone since is then no name to save under.
Text game_folder() {
    if (shell_app_state == APP_TITLE) return {};
    const std::string folder = shell_split_path(memory_map.rom_file_name).directory;
    return folder.empty() ? Text() : to_wide(folder + '/');
}

bool use_slot(bool (*operation)(const std::string&), int slot, bool resume) {
    if (shell_app_state == APP_TITLE) return false;
    if (!operation(shell_rom_file_name(".00" + std::to_string(slot)))) return false;
    if (resume) shell_enter_full_screen(FROM_STATE);
    return true;
}

}  // namespace

void shell_note_battery_ram_changed() {
    battery_ram_unsaved = true;
}

void shell_save_sram() {
    const std::string path = shell_srm_file_name();
    const Outcome written = sram_save(path);
    if (written) {
        battery_ram_unsaved = battery_ram_failure_told = false;
    } else if (!std::exchange(battery_ram_failure_told, true)) {
        tell_failure(written, path, STRING_SRAM_NOT_SAVED);
    }
}

bool ui_open_rom() {
    // The new cartridge will take the old one's memory and its file names, so this is the last
    // chance. Should it fail, the player can still cancel.
    if (shell_app_state != APP_TITLE && battery_ram_unsaved) shell_save_sram();

    const auto chosen = GetOpenFileNameW(
        {u"Open ROM", u"All (*.smc;*.fig;*.zip)", u"*.smc;*.fig;*.zip", settings_read_last_dir()});
    if (!chosen) return false;
    settings_write_last_dir(*chosen);
    if (!attempt(load_unless_companion, to_narrow(*chosen), STRING_ROM_NOT_LOADED)) return false;

    shell_abandon_game();
    battery_ram_failure_told = false;
    attempt(sram_load, shell_srm_file_name(), STRING_SRAM_NOT_LOADED);
    if (!rom_patch_failure().empty()) {
        tell_failure(Outcome::failure(rom_patch_failure()), shell_rom_file_name(".ips"),
                     STRING_PATCH_IN_PART);
    }
    return true;
}

bool shell_save_slot(int slot) {
    return use_slot(save_state, slot, shell_options.resume_after_save_state);
}

bool shell_load_slot(int slot) {
    return use_slot(load_state, slot, shell_options.resume_after_load_state);
}

bool ui_save_state_dialog() {
    const Text folder = game_folder();
    const auto chosen = GetSaveFileNameW({u"Save State", STATE_FILTER, STATE_PATTERN, folder});
    return chosen && save_state(to_narrow(*chosen));
}

bool ui_load_state_dialog() {
    const Text folder = game_folder();
    const auto chosen = GetOpenFileNameW({u"Load State", STATE_FILTER, STATE_PATTERN, folder});
    return chosen && load_state(to_narrow(*chosen));
}
