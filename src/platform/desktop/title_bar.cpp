#include "platform/desktop/title_bar.h"

#include <QLabel>
#include <QPushButton>

#include "platform/desktop/look.h"

namespace {

constexpr Rect CAPTION_PLACE = {8, 0, 190, BAR_HEIGHT};
constexpr Rect BUTTON_PLACE = {194, 4, 236, BAR_HEIGHT - 4};

// A dialog's Done lies just over the main window's ok, so the second half of a double click on the
// one would end the program.
class SingleClickButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void mouseDoubleClickEvent(QMouseEvent* /*event*/) override {}
};

}  // namespace

QWidget* make_title_bar(QWidget* parent, const QString& caption, const QString& button_text,
                        const std::function<void()>& pressed) {
    auto* bar = new QWidget(parent);
    bar->setObjectName("title_bar");
    bar->setAttribute(Qt::WA_NoMousePropagation);
    bar->setGeometry(magnified({0, 0, DEVICE_WIDTH, BAR_HEIGHT}));
    apply_device_look(*bar);

    auto* label = new QLabel(caption, bar);
    label->setFont(desktop_font(CAPTION_FONT));
    label->setGeometry(magnified(CAPTION_PLACE));

    auto* button = new SingleClickButton(button_text.trimmed(), bar);
    button->setFont(desktop_font(HEADING_FONT));
    button->setGeometry(magnified(BUTTON_PLACE));
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QPushButton::clicked, bar, pressed);
    return bar;
}
