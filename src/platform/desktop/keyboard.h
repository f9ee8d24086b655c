// The desktop's keyboard as the handheld's hardware keys.
#pragma once

#include <QKeyEvent>
#include <cstdint>

#include "platform/desktop/turn_file.h"

// Turns the handheld. It is the desktop's key, and has no code on the device.
constexpr Qt::Key TURN_KEY = Qt::Key_F12;

// The key's virtual-key code, or 0 if it has none. An arrow is the direction key that points its
// way on the turned device.
uint32_t virtual_key(const QKeyEvent& event, Turn turn);

// Between `GXOpenInput` and `GXCloseInput`.
bool hardware_keys_are_open();
