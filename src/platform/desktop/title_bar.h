// The bar across the top of the screen: a caption, and one button on the right.
#pragma once

#include <QWidget>
#include <functional>

// The bar belongs to `parent`.
QWidget* make_title_bar(QWidget* parent, const QString& caption, const QString& button_text,
                        const std::function<void()>& pressed);
