/*
 * Paints the main window according to `shell_app_state`: the title screen, the paused screen, or
 * nothing in any other state. Pictures have fixed places, while the title's texts are placed from
 * the middle of the window. The title picture must have been loaded by ui_load_title_picture
 * before the first paint that shows it.
 */
#include "shell/screens.h"

#include "platform/drawing.h"
#include "platform/window.h"
#include "shell/application.h"
#include "shell/resources/artwork.h"
#include "shell/resources/strings.h"
#include "shell/resources/style.h"

namespace {

constexpr Rect TITLE_PICTURE_PLACE = {0, 8, DEVICE_WIDTH, 8 + 113};
constexpr Rect SNAPSHOT_PLACE = {0, 0, DEVICE_WIDTH, 224};
// Begins at the row where the snapshot ends.
constexpr Rect PAUSED_TEXT_PLACE = {0, 224, DEVICE_WIDTH, 268};

// The title screen's texts begin this far below the middle of the window.
constexpr int VERSION_ROW = -16;
constexpr int CREDIT_ROW = 20;
constexpr int LINK_ROW = 80;

Bitmap title_picture;

// `top` and `bottom` count from the middle, negative above it. In a window 268 high the middle is
// 134, so the version's band of -16 to 20 covers 118 to 154.
Rect title_band(Window* window, int top, int bottom) {
    const Rect client = GetClientRect(window);
    const int middle = client.top + client.height() / 2;
    return {client.left, middle + top, client.right, middle + bottom};
}

void paint_title_screen(DeviceContext* context, Window* window) {
    BitBlt(context, TITLE_PICTURE_PLACE, title_picture);
    DrawTextW(context, STRING_VERSION, title_band(window, VERSION_ROW, CREDIT_ROW),
              shell_font_title, BLUE, DT_VCENTER);
    DrawTextW(context, Text(STRING_BUILD).append(STRING_CREDIT_LINE),
              title_band(window, CREDIT_ROW, LINK_ROW), shell_font_text, BLACK, DT_TOP);
    DrawTextW(context, STRING_HOME_PAGE, shell_link_rect(window), shell_font_link, BLUE, DT_TOP);
}

void paint_paused_screen(DeviceContext* context) {
    BitBlt(context, SNAPSHOT_PLACE, shell_pause_snapshot);
    DrawTextW(context, STRING_PAUSED, PAUSED_TEXT_PLACE, shell_font_pause, RED, DT_VCENTER);
}

}  // namespace

void ui_load_title_picture() {
    title_picture = DecompressImageIndirect(artwork_title);
}

// BeginPaint also marks the window as painted. The pair therefore runs in every state, or the
// system would go on asking for a paint.
void shell_paint_screen(Window* window) {
    DeviceContext* context = BeginPaint(window);
    if (shell_app_state == APP_TITLE) paint_title_screen(context, window);
    if (shell_app_state == APP_PAUSED) paint_paused_screen(context);
    EndPaint(context);
}

// Takes left, top and right from a band without height, then extends it to the window's bottom.
// Painting uses the same rectangle, so the link is drawn where callers are told it is.
Rect shell_link_rect(Window* window) {
    Rect place = title_band(window, LINK_ROW, LINK_ROW);
    place.bottom = GetClientRect(window).bottom;
    return place;
}
