// Steps through the skins, showing each. The choice lasts until the program ends.
#include <algorithm>

#include "platform/window.h"
#include "shell/dialogs/dialog_frame.h"
#include "shell/dialogs/option_dialogs.h"
#include "shell/resources/artwork.h"
#include "shell/resources/dialog_templates.h"
#include "shell/skins.h"

namespace {

constexpr Rect NAME_PLACE = {0, 28, DEVICE_WIDTH, 48};
constexpr Rect AUTHOR_PLACE = {42, 160, DEVICE_WIDTH - 42, 180};  // between the two buttons
constexpr int PREVIEW_TOP = 52;
constexpr int LANDSCAPE_SKIN_ROWS = 64;

void paint(DeviceContext* context) {
    const Skin& skin = skin_list[skin_current];
    // A landscape skin is previewed in 64 rows, so its picture ends at 52 + 64 = 116.
    const int bottom = PREVIEW_TOP + (skin.landscape ? LANDSCAPE_SKIN_ROWS : SKIN_ROWS);
    const int full_bottom = PREVIEW_TOP + SKIN_ROWS;
    FillRect(context, {0, PREVIEW_TOP - 1, DEVICE_WIDTH, PREVIEW_TOP}, BLACK);
    BitBlt(context, {0, PREVIEW_TOP, DEVICE_WIDTH, bottom}, skin_bitmap);
    // A line under a whole preview; under a short one, a band that makes up the difference.
    const auto [band_top, band_bottom] = std::minmax({bottom + 1, full_bottom});
    // For a whole preview `bottom` equals `full_bottom`, and `minmax` gives a line one row high
    // just below it. For a landscape skin the band runs from row 117 to `full_bottom`, which
    // paints over what a taller skin shown before has left there.
    FillRect(context, {0, band_top, DEVICE_WIDTH, band_bottom}, BLACK);
    DrawTextW(context, skin.name, NAME_PLACE, shell_font_pause, BLACK, DT_VCENTER);
    DrawTextW(context, skin.author, AUTHOR_PLACE, shell_font_text, BLACK, DT_VCENTER);
}

// The arrows are drawn by their owner, in answer to `WM_DRAWITEM`. The context belongs to the
// button and not to the dialog, so {0, 0} is the button's own corner.
void draw_arrow(Window* dialog, uint32_t id) {
    DeviceContext* context = BeginPaint(GetDlgItem(dialog, id));
    DrawIcon(context, {0, 0}, id == ID_PREVIOUS_SKIN ? artwork_previous : artwork_next);
    EndPaint(context);
}

void step(Window* dialog, uint32_t id) {
    const size_t count = skin_list.size();
    // Adding `count - 1` steps back without taking an unsigned number below zero. With five skins,
    // back from 0 is (0 + 4) % 5 = 4, and on from 4 is 5 % 5 = 0. The list must not be empty, as
    // the remainder by zero is undefined.
    skin_current = (skin_current + (id == ID_PREVIOUS_SKIN ? count - 1 : 1)) % count;
    // Loaded before the repaint is asked for, since `paint` takes the name from `skin_current` but
    // the picture from `skin_bitmap`, and the two must belong together.
    skin_load_bitmap();
    InvalidateRect(dialog);
}

}  // namespace

bool ui_skin_chooser_dialog_proc(const Message& message) {
    const bool arrow = message.code == ID_PREVIOUS_SKIN || message.code == ID_NEXT_SKIN;
    if (arrow && message.kind == WM_DRAWITEM) {
        draw_arrow(message.window, message.code);
    } else if (arrow && message.kind == WM_COMMAND) {
        step(message.window, message.code);
    } else {
        // There is no confirm step, because `step` has already made the choice by the time Done is
        // pressed.
        return ui_dialog_frame_proc(message, {.rule = BLACK_RULE, .paint = paint});
    }
    return true;
}
