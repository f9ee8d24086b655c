// The procedures of the six dialogs. Each has a Done button, and none can be cancelled.
#pragma once

#include "platform/messages.h"

// These copy their controls into the settings when they are done.
bool ui_display_dialog_proc(const Message& message);
bool ui_sound_dialog_proc(const Message& message);
bool ui_system_dialog_proc(const Message& message);

// These act at once.
bool ui_buttons_dialog_proc(const Message& message);
bool ui_skin_chooser_dialog_proc(const Message& message);

bool ui_credits_dialog_proc(const Message& message);
