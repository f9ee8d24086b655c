// What each item of the menu does.
#include <algorithm>

#include "core/machine.h"
#include "core/settings.h"
#include "shell/application.h"
#include "shell/dialogs/option_dialogs.h"
#include "shell/full_screen.h"
#include "shell/game_files.h"
#include "shell/options.h"
#include "shell/resources/dialog_templates.h"
#include "shell/resources/menu.h"

namespace {

// A dialog that marks `changes_settings` has the settings written to the registry when it closes.
// The skin choice is not among the values that `settings_save` writes, so its row has false.
constexpr struct {
    Command command;
    bool changes_settings;
    const DialogTemplate& layout;
    WindowProcedure procedure;
} option_dialogs[] = {
    {COMMAND_DISPLAY, true, display_dialog, ui_display_dialog_proc},
    {COMMAND_SOUND, true, sound_dialog, ui_sound_dialog_proc},
    {COMMAND_SYSTEM, true, system_dialog, ui_system_dialog_proc},
    {COMMAND_BUTTONS, true, buttons_dialog, ui_buttons_dialog_proc},
    {COMMAND_SKIN_CHOOSER, false, skin_chooser_dialog, ui_skin_chooser_dialog_proc},
    {COMMAND_CREDITS, false, credits_dialog, ui_credits_dialog_proc},
};

bool run_dialog_command(uint32_t command) {
    for (const auto& dialog : option_dialogs) {
        if (dialog.command != command) continue;
        // The dialog is modal: the call returns only once it has been closed. The save below
        // therefore sees what its confirm step stored.
        DialogBoxIndirectW(dialog.layout, dialog.procedure);
        if (dialog.changes_settings) settings_save();
        return true;
    }
    return false;
}

// The place of the command in the array is the slot number, so the third entry works on slot 2 and
// the order of the arrays matters. The result of the operation is dropped: a slot that fails still
// counts as a command dealt with, and true means only that the command was found.
bool run_slot_command(uint32_t command, const SlotCommands& commands, bool (*operation)(int)) {
    const auto found = std::ranges::find(commands, command);
    if (found == commands.end()) return false;
    operation(static_cast<int>(found - commands.begin()));
    return true;
}

void load_rom() {
    if (!ui_open_rom()) return;
    // This comes after the ROM is in, and sets `sound_emulation_requested` for the comparison
    // below.
    settings_load();
    // The registry may have been edited, and only a reset starts or stops the sound CPU.
    if (settings.sound_emulation != settings.sound_emulation_requested) system_reset();
    shell_enter_full_screen(FROM_POWER_ON);
}

void reset_game() {
    if (shell_app_state == APP_TITLE) return;
    // Stopping comes first, since it writes the battery RAM while the memory is still as the game
    // left it. It also sets the state to `APP_TITLE`, where the program stays if the display
    // cannot be taken again.
    shell_stop_game();
    system_reset();
    shell_enter_full_screen(FROM_POWER_ON);
}

}  // namespace

bool shell_run_command(uint32_t command) {
    switch (command) {
    case IDOK:
    case COMMAND_EXIT: SendMessageW({shell_main_window, WM_CLOSE}); break;
    case COMMAND_LOAD_ROM: load_rom(); break;
    case COMMAND_RESET_GAME: reset_game(); break;
    case COMMAND_LOAD_STATE: ui_load_state_dialog(); break;
    case COMMAND_SAVE_STATE: ui_save_state_dialog(); break;
    default:
        // The first of the three that knows the command ends the search. If none does, the false
        // goes back through the window procedure as a message not handled.
        return run_dialog_command(command) ||
               run_slot_command(command, load_slot_commands, shell_load_slot) ||
               run_slot_command(command, save_slot_commands, shell_save_slot);
    }
    return true;
}
