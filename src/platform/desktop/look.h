// How the handheld looks on the desktop: its size, its lettering and its colours.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include "platform/drawing.h"

// The desktop's pixels to one of the device's: the most that leaves the window room.
int magnification();
QRect magnified(Rect area);

QFont desktop_font(const Font& font);

// The font, made smaller if `text` would otherwise not fit. `flags` are those it is drawn with.
QFont fitted_font(QFont font, const QString& text, QSize room, int flags);

// Sets the style of every window. To be called before there is one.
void install_look();

// Makes a widget, and all within it, part of the device's screen.
void apply_device_look(QWidget& widget);

constexpr Font CONTROL_FONT = {u"Tahoma", 11};
constexpr Font HEADING_FONT = {u"Tahoma", 11, true};
constexpr Font CAPTION_FONT = {u"Tahoma", 12, true};
