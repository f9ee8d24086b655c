// The widgets behind the controls of a dialog template.
#pragma once

#include <QLineEdit>
#include <QWidget>

#include "platform/dialogs.h"

// Two buttons that step the number in an edit.
class UpDown : public QWidget {
public:
    explicit UpDown(QLineEdit* edit);

    int lowest = 0, highest = 0;
};

// Makes the widget, as a child of the dialog's. Its buttons send their messages to `dialog`.
QWidget* make_control(const Control& control, Window* dialog);
