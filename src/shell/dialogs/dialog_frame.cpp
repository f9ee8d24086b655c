/*
 * Answers the messages that the dialogs have in common, calling the steps that a dialog supplies
 * at opening, painting and Done. False tells the caller that the message was not dealt with.
 */
#include "shell/dialogs/dialog_frame.h"

#include "platform/dialogs.h"
#include "shell/resources/strings.h"

bool ui_dialog_frame_proc(const Message& message, const DialogSteps& steps) {
    Window* dialog = message.window;
    if (message.kind == WM_INITDIALOG) {
        SHInitDialog(dialog, STRING_DONE);
        if (steps.init) steps.init(dialog);
    } else if (message.kind == WM_PAINT) {
        DeviceContext* context = BeginPaint(dialog);
        FillRect(context, steps.rule.place, steps.rule.colour);
        if (steps.paint) steps.paint(context);
        EndPaint(context);
    } else if (message.kind == WM_COMMAND && message.code == IDOK) {
        // Must come before `EndDialog`, while the controls can still be read.
        if (steps.confirm) steps.confirm(dialog);
        EndDialog(dialog);
    } else {
        return false;
    }
    return true;
}
