// Qt's events are handled only while the program waits for a message or for a dialog.
#pragma once

#include <functional>

// Handles events until `finished`, or until the program has a WM_CLOSE to attend to.
void wait_for_dialog(const std::function<bool()>& finished);
bool dialog_is_up();

// Ends every menu and dialog, and posts WM_CLOSE to the main window.
void request_close();
