/*
 * Turns one template entry into a Qt widget in two stages: make_widget picks the class, then
 * make_control hangs it on the dialog and gives it font, place and enabled state. Template units
 * become pixels in place_of, which serves both the geometry and the fitting of the font, so text
 * is measured against the room it will get. Push buttons report clicks to the dialog as WM_COMMAND
 * with the control's id. Controls have to be made in template order, because an up-down looks for
 * an edit that is already there.
 */
#include "platform/desktop/controls.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTextEdit>
#include <algorithm>

#include "platform/desktop/device.h"
#include "platform/desktop/look.h"
#include "platform/desktop/qt_text.h"

namespace {

// The dialog font's average character, in the device's pixels.
constexpr int CHARACTER_WIDTH = 6;
constexpr int CHARACTER_HEIGHT = 13;

// What a button needs beside its text.
constexpr int BUTTON_PADDING = 4;
constexpr int INDICATOR_ROOM = 17;

// Converts the far edges from the sum of position and size, not the size alone, so neighbours meet
// in spite of rounding down. With x 3 and width 3 the edges are 3 * 6 / 4 = 4 and 6 * 6 / 4 = 9,
// and a control at x 6 starts at that same 9.
QRect place_of(const Control& control) {
    const auto across = [](int units) { return units * CHARACTER_WIDTH / 4; };
    const auto down = [](int units) { return units * CHARACTER_HEIGHT / 8; };
    return magnified({across(control.x), down(control.y), across(control.x + control.width),
                      down(control.y + control.height)});
}

class OwnerDrawnButton : public QPushButton {
public:
    OwnerDrawnButton(Window* dialog, uint32_t id) : draw_{dialog, WM_DRAWITEM, id} {}

protected:
    // The ordinary button is painted first, so that what the dialog draws on WM_DRAWITEM lies over
    // it.
    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event);
        SendMessageW(draw_);
    }

private:
    Message draw_;
};

QWidget* make_label(const Control& control) {
    auto* label = new QLabel(to_qt(control.text));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (control.kind == CONTROL_HEADING) label->setObjectName("heading");
    return label;
}

QWidget* make_button(const Control& control, Window* dialog) {
    QPushButton* button = control.kind == CONTROL_BUTTON ? new QPushButton(to_qt(control.text))
                                                         : new OwnerDrawnButton(dialog, control.id);
    // The id is copied because the lambda outlives `control`; `dialog` is kept as a pointer and
    // must last as long as the button.
    QObject::connect(button, &QPushButton::clicked, [dialog, id = control.id] {
        SendMessageW({dialog, WM_COMMAND, id});
    });
    return button;
}

QWidget* make_number_edit() {
    auto* edit = new QLineEdit;
    // Nine digits at most keep a typed number within an int: 999999999 is below 2147483647. An
    // empty edit is allowed too.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), edit));
    return edit;
}

QWidget* make_track_bar() {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setPageStep(1);
    return slider;
}

QWidget* make_text_page() {
    auto* page = new QTextEdit;
    page->setReadOnly(true);
    page->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    page->document()->setDocumentMargin(CHARACTER_WIDTH * magnification());
    return page;
}

QWidget* make_widget(const Control& control, Window* dialog) {
    switch (control.kind) {
    case CONTROL_HEADING:
    case CONTROL_LABEL: return make_label(control);
    case CONTROL_BUTTON:
    case CONTROL_OWNER_DRAWN_BUTTON: return make_button(control, dialog);
    case CONTROL_CHECK_BOX: return new QCheckBox(to_qt(control.text));
    case CONTROL_RADIO_BUTTON: return new QRadioButton(to_qt(control.text));
    case CONTROL_EDIT: return new QLineEdit;
    case CONTROL_NUMBER_EDIT: return make_number_edit();
    // Steps the line edit made last, so the template must list the edit before its up-down. The
    // search finds it only because make_control has already made it a child of the dialog.
    case CONTROL_UP_DOWN: return new UpDown(dialog->widget->findChildren<QLineEdit*>().last());
    case CONTROL_TRACK_BAR: return make_track_bar();
    case CONTROL_TEXT_PAGE: break;
    }
    return make_text_page();
}

// Templates are laid out for the handheld's font; whatever stands in for it must not be cut off.
QFont font_of(const Control& control) {
    const QFont font = desktop_font(control.kind == CONTROL_HEADING ? HEADING_FONT : CONTROL_FONT);
    // Fits the text to the control's width less what the button's edge or the indicator takes. A
    // check box 40 units wide has 60 pixels, of which 17 are reserved and 43 are left for text.
    const auto fitted = [&](int reserved, int flags) {
        const QSize room = place_of(control).size() - QSize(reserved * magnification(), 0);
        return fitted_font(font, to_qt(control.text), room, flags);
    };
    switch (control.kind) {
    case CONTROL_HEADING:
    case CONTROL_LABEL: return fitted(0, Qt::TextWordWrap);
    case CONTROL_BUTTON: return fitted(BUTTON_PADDING, Qt::TextSingleLine);
    case CONTROL_CHECK_BOX:
    case CONTROL_RADIO_BUTTON: return fitted(INDICATOR_ROOM, Qt::TextSingleLine);
    default: return font;
    }
}

}  // namespace

UpDown::UpDown(QLineEdit* edit) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(magnification(), 0, 0, 0);
    layout->setSpacing(magnification());
    for (const int step : {-1, 1}) {
        auto* button = new QPushButton(step < 0 ? "−" : "+");
        button->setFont(desktop_font(CONTROL_FONT));
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        // The limits are read at the click, so they may be set after construction; until then both
        // are 0 and a click writes 0. With limits 1 and 9, minus on 12 gives 11, which is clamped
        // to 9. Empty text counts as 0.
        connect(button, &QPushButton::clicked, edit, [this, edit, step] {
            edit->setText(
                QString::number(std::clamp(edit->text().toInt() + step, lowest, highest)));
        });
        layout->addWidget(button);
    }
}

QWidget* make_control(const Control& control, Window* dialog) {
    QWidget* widget = make_widget(control, dialog);
    // The parent comes first, since it takes ownership and setParent moves the widget to its
    // corner, which would undo an earlier setGeometry.
    widget->setParent(dialog->widget);
    widget->setFont(font_of(control));
    widget->setGeometry(place_of(control));
    widget->setEnabled(!control.disabled);
    return widget;
}
