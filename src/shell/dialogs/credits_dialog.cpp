/*
 * Fills the credits dialog by joining three strings into one text control and placing that control
 * under the heading, and leaves the rest to the common dialog frame.
 */
#include "platform/window.h"
#include "shell/dialogs/dialog_frame.h"
#include "shell/dialogs/option_dialogs.h"
#include "shell/resources/dialog_templates.h"
#include "shell/resources/strings.h"

namespace {

// Starts on row 25, where `BLACK_RULE` ends, and is 244 rows high.
constexpr Rect TEXT_PLACE = {0, 25, DEVICE_WIDTH, 25 + 244};

void init(Window* dialog) {
    Text credits(STRING_CREDITS_PROJECT);
    credits.append(STRING_CREDITS_LIBRARIES).append(STRING_CREDITS_TRADEMARK);
    SetDlgItemTextW(dialog, ID_CREDITS, credits);
    MoveWindow(GetDlgItem(dialog, ID_CREDITS), TEXT_PLACE);
}

}  // namespace

bool ui_credits_dialog_proc(const Message& message) {
    return ui_dialog_frame_proc(message, {BLACK_RULE, init});
}
