/*
 * Receives the main window's messages and passes them on according to `shell_app_state`. The same
 * tap pauses a running game, resumes a paused one or opens the link on the title screen. Keys go
 * to the key table, and menu items to `shell_run_command`. Messages that it does not handle return
 * false.
 */
#include "platform/window.h"
#include "shell/application.h"
#include "shell/full_screen.h"
#include "shell/keys.h"
#include "shell/resources/menu.h"
#include "shell/resources/strings.h"
#include "shell/screens.h"
#include "shell/skins.h"

namespace {

// On the screen. The first ends well above the skin, so that a stray thumb does not pause the game.
constexpr Rect shell_running_tap_rect = {0, 0, DEVICE_WIDTH, 180};
constexpr Rect shell_paused_tap_rect = BETWEEN_BARS;

void tap(Window* window, Point point) {
    switch (shell_app_state) {
    case APP_RUNNING:
        // The skin is asked first, and told of the press, so a tap on one of its buttons plays the
        // game and does not pause it.
        if (!skin_hit_test(point, true) && shell_running_tap_rect.contains(point)) shell_pause();
        break;
    case APP_PAUSED:
        // During a pause the window lies between the bars, so its own coordinates differ from the
        // screen's, in which the rectangle is given. While a game runs the window fills the screen
        // and needs no such step.
        if (shell_paused_tap_rect.contains(ClientToScreen(window, point))) shell_resume();
        break;
    case APP_TITLE:
        if (shell_link_rect(window).contains(point)) ShellExecuteEx(BROWSER_PATH, STRING_HOME_PAGE);
        break;
    }
}

}  // namespace

bool shell_window_proc(const Message& message) {
    switch (message.kind) {
    case WM_CREATE: shell_menu_bar = SHCreateMenuBar(message.window, main_menu); break;
    case WM_DESTROY:
        // The last chance to write the battery RAM before the program ends.
        shell_stop_game();
        PostQuitMessage();
        shell_keep_running = false;
        break;
    case WM_KILLFOCUS:
        // Without this test, losing the focus on the title screen would turn it into a paused
        // game.
        if (shell_app_state == APP_RUNNING) shell_pause();
        break;
    case WM_PAINT: shell_paint_screen(message.window); break;
    case WM_KEYDOWN:
    case WM_KEYUP: keys_handle(message.code, message.kind == WM_KEYDOWN); break;
    case WM_LBUTTONDOWN: tap(message.window, message.point); break;
    case WM_LBUTTONUP:
        if (shell_app_state == APP_RUNNING) skin_hit_test(message.point, false);
        break;
    case WM_COMMAND: return shell_run_command(message.code);
    default: return false;
    }
    return true;
}
