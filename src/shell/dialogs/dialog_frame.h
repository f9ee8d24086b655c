// What all the dialogs have in common.
#pragma once

#include "platform/drawing.h"
#include "platform/messages.h"
#include "shell/resources/style.h"

// The line under a dialog's heading.
struct Rule {
    Rect place;
    Colour colour;
};
constexpr Rule BLACK_RULE = {{0, 24, DEVICE_WIDTH, 25}, BLACK};
constexpr Rule GREY_RULE = {{5, 20, DEVICE_WIDTH - 5, 21}, LIGHT_GREY};

// A step that a dialog does not need is null.
struct DialogSteps {
    Rule rule;
    void (*init)(Window* dialog);
    void (*paint)(DeviceContext* context);
    void (*confirm)(Window* dialog);
};

bool ui_dialog_frame_proc(const Message& message, const DialogSteps& steps);
