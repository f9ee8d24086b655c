/*
 * Moves the program between title, running and paused, and hands the display and the hardware keys
 * over at each change. Entering and resuming both take the display and end in `start_running`;
 * pausing gives it back, and so does abandoning a running game. `shell_app_state` records who has
 * the display, so it must change together with the handover. Only entering opens the sound output;
 * a pause merely halts it for `shell_resume` to restart.
 */
#include "shell/full_screen.h"

#include "core/host.h"
#include "core/settings.h"
#include "platform/display.h"
#include "platform/window.h"
#include "render/renderer.h"
#include "shell/application.h"
#include "shell/blitters.h"
#include "shell/game_files.h"
#include "shell/keys.h"
#include "shell/screens.h"
#include "shell/skins.h"
#include "shell/wave_ring.h"
#include "sound/mixer.h"

namespace {

void show_bars(bool shown) {
    MoveWindow(shell_main_window, shown ? BETWEEN_BARS : WHOLE_SCREEN);
    SHFullScreen(!shown);
    // The menu bar is made by the main window's `WM_CREATE`, and there may be none.
    if (shell_menu_bar) ShowWindow(shell_menu_bar, shown);
}

bool take_display() {
    // If either call fails, the bars, the window and `shell_app_state` are still untouched, so
    // callers can simply return false.
    if (!GXSetViewport(0, DEVICE_HEIGHT) || !GXOpenDisplay()) return false;
    GXOpenInput();
    show_bars(false);
    SHSipPreference();
    SetForegroundWindow(shell_main_window);
    return true;
}

void give_display_back() {
    GXCloseDisplay();
    GXCloseInput();
    show_bars(true);
}

void start_running() {
    shell_pause_snapshot = {};
    // The orientation and the keys can be changed in the dialogs during a pause, so the table is
    // chosen anew at every start.
    keys_select_table();
    blit_frame_pointer = GXBeginDraw();
    skin_draw_screen();
    shell_note_battery_ram_changed();
    shell_app_state = APP_RUNNING;
}

}  // namespace

bool shell_enter_full_screen(GameStart start) {
    if (!take_display()) return false;
    blit_read_display_properties();
    wave_close();
    // A game that cannot be heard can still be played.
    if (settings.sound_emulation) {
        const auto open_sound = start == FROM_STATE ? sound_open_output : sound_init;
        open_sound(settings.sound_quality, settings.stereo);
    }
    gfx_init();
    sound_output.mute = !settings.sound_emulation;
    start_running();
    return true;
}

void shell_pause() {
    wave_pause();
    sound_output.mute = true;
    shell_pause_snapshot = blit_snapshot();
    give_display_back();
    shell_app_state = APP_PAUSED;
    // Comes last because a failed write may show a message box, which takes the focus. The state
    // is `APP_PAUSED` by then, so the `WM_KILLFOCUS` that follows does not pause again.
    shell_save_sram();
}

bool shell_resume() {
    if (!take_display()) return false;
    sound_output.mute = false;
    wave_restart();
    start_running();
    return true;
}

void shell_stop_game() {
    if (shell_app_state != APP_TITLE) shell_save_sram();
    shell_abandon_game();
}

void shell_abandon_game() {
    wave_close();
    // A paused game has already given the display back, and must not do so twice.
    if (shell_app_state == APP_RUNNING) give_display_back();
    shell_pause_snapshot = {};
    shell_app_state = APP_TITLE;
    InvalidateRect(shell_main_window);
}
