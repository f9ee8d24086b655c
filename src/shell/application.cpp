// Start-up, and the loop that runs one frame for each look at the messages.
#include "shell/application.h"

#include <cstdlib>

#include "cartridge/battery_ram.h"
#include "cartridge/companion_files.h"
#include "core/machine.h"
#include "core/memory_map.h"
#include "core/settings.h"
#include "platform/entry.h"
#include "platform/window.h"
#include "shell/keys.h"
#include "shell/options.h"
#include "shell/resources/artwork.h"
#include "shell/resources/menu.h"
#include "shell/resources/strings.h"
#include "shell/screens.h"
#include "shell/skins.h"
#include "shell/wave_ring.h"
#include "sound/apu.h"

namespace {

// False when the program is to end.
bool shell_init_instance() {
    // A second start only brings the running window forward. It ends before the exit handler is
    // registered, so it cannot save over the first one's battery RAM.
    if (Window* first = FindWindowW(STRING_CLASS_NAME, STRING_CAPTION)) {
        SetForegroundWindow(first);
        return false;
    }
    shell_main_window =
        CreateWindowExW({STRING_CLASS_NAME, shell_window_proc, artwork_icon}, STRING_CAPTION);
    if (!shell_main_window) {
        MessageBoxW(STRING_NO_WINDOW, MB_ICONERROR);
        return false;
    }
    ui_load_title_picture();
    skin_load_files();
    skin_load_bitmap();
    ShowWindow(shell_main_window, true);
    return true;
}

bool settings_init() {
    settings = {};
    settings_load();
    settings_set_startup_values(static_cast<int32_t>(shell_options.cycles),
                                settings.sound_emulation_requested, settings.sixteen_bit_sound);
    // If the first allocation fails the second is not tried, and `shell_winmain` ends the program
    // with a message.
    return map_alloc_memory() && apu_alloc_memory();
}

void dispatch(const Message& message) {
    // A key press taken as a shortcut does not reach the window as well.
    if (!TranslateAcceleratorW(main_accelerators, message)) SendMessageW(message);
}

// While a game runs, each turn makes one frame and then empties the queue without waiting.
// `shell_keep_running` is tested between messages too, so that nothing more is dispatched once one
// of them has ended the program.
void shell_main() {
    Message message{};
    while (shell_keep_running) {
        if (shell_app_state == APP_RUNNING) {
            frame_run();
            while (shell_keep_running && PeekMessageW(message)) dispatch(message);
        } else {
            // With no game running this waits for a message, so the title and pause screens use no
            // processor time.
            if (!GetMessageW(message)) return;
            dispatch(message);
        }
    }
}

// When the desktop itself goes away the platform ends the process on the spot, with no message
// and nowhere to show one.
void stop_game_unseen() {
    if (shell_app_state != APP_TITLE) static_cast<void>(sram_save(shell_srm_file_name()));
    wave_close();
}

}  // namespace

int shell_winmain() {
    if (!shell_init_instance()) return 0;
    if (!settings_init()) {
        MessageBoxW(STRING_NO_MEMORY, MB_ICONERROR);
        return 0;
    }
    keys_select_table();
    // Registered only after the memory has been allocated, which the handler may need. It runs at
    // an ordinary exit too, after the settings have been saved.
    std::atexit(stop_game_unseen);
    shell_main();
    settings_save();
    return 0;
}
