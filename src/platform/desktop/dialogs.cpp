// A dialog is a sheet of real widgets that covers the device's screen.
#include "platform/dialogs.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QTextEdit>
#include <map>

#include "platform/desktop/controls.h"
#include "platform/desktop/device.h"
#include "platform/desktop/event_loop.h"
#include "platform/desktop/look.h"
#include "platform/desktop/qt_text.h"
#include "platform/desktop/title_bar.h"

namespace {

// The part between the bars.
class Page : public QWidget {
public:
    // `dialog` must refer to this page before the loop runs, because make_control parents the
    // widgets to it and an up-down searches it. Controls that share an id all appear, but the map
    // keeps only the last of them.
    Page(QWidget* sheet, const DialogTemplate& layout, WindowProcedure procedure)
        : QWidget(sheet), dialog{this, procedure}, caption(to_qt(layout.caption)) {
        setGeometry(magnified(BETWEEN_BARS));
        setFocusPolicy(Qt::ClickFocus);
        for (const Control& control : layout.controls) {
            controls[control.id].widget = make_control(control, &dialog);
        }
    }

    Window dialog;
    QString caption;
    // Entries of a std::map keep their addresses, so pointers from GetDlgItem stay good while
    // others are added.
    std::map<uint32_t, Window> controls;
    bool ended = false;

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        // The temporary painter is gone before WM_PAINT is sent, which leaves the widget free for
        // the one that BeginPaint opens.
        QPainter(this).fillRect(rect(), Qt::white);
        SendMessageW({&dialog, WM_PAINT});
    }

    // Gets the keys that the focused control leaves unhandled. Enter acts as OK, once per press;
    // other keys end here and do not travel up to the device.
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && !event->isAutoRepeat()) SendMessageW({&dialog, WM_COMMAND, IDOK});
    }

    // Watches the subclassed controls.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (key.isAutoRepeat()) return true;
        // While the program has not opened the hardware keys, the control handles its keys as
        // usual. Once it has, a press goes to the control's procedure instead, with the dialog as
        // its window, and is kept from the control even when it has no code.
        if (!hardware_keys_are_open()) return false;
        const uint32_t code = virtual_key(key, UPRIGHT);
        for (const auto& [id, control] : controls) {
            if (control.widget == watched && code != 0) {
                control.procedure({&dialog, WM_KEYDOWN, code});
            }
        }
        return true;
    }
};

// Holds only for the `dialog` of a Page. The cast is unchecked, so the device's main window must
// not be passed.
Page& page_of(Window* dialog) {
    return *static_cast<Page*>(dialog->widget.data());
}

// Null when the control is of another kind.
template <typename Widget>
Widget* item(Window* dialog, uint32_t id) {
    // An unknown id yields an entry without a widget, and the cast of null is null; the functions
    // below that use item() then do nothing, or return false or 0.
    return dynamic_cast<Widget*>(GetDlgItem(dialog, id)->widget.data());
}

}  // namespace

// Runs the dialog to its end before returning. A WM_CLOSE for the program also ends the wait, so a
// return does not prove that EndDialog was called.
void DialogBoxIndirectW(const DialogTemplate& layout, WindowProcedure procedure) {
    // What lies beneath must be out of the keyboard's reach too.
    const auto beneath = device->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* widget : beneath) widget->setEnabled(false);
    device->setFocusPolicy(Qt::NoFocus);
    {
        // The sheet is created after the widgets beneath were listed, so it stays enabled. Page is
        // declared after it and destroyed before it, so the sheet never tries to delete a child
        // that lives on the stack.
        QWidget sheet(device);
        sheet.setObjectName("empty_bar");
        sheet.setGeometry(magnified(WHOLE_SCREEN));
        apply_device_look(sheet);
        Page page(&sheet, layout, procedure);
        // Sent before the sheet is shown, so the procedure can fill in the controls and add the
        // title bar unseen.
        SendMessageW({&page.dialog, WM_INITDIALOG});
        sheet.show();
        page.setFocus();
        wait_for_dialog([&] { return page.ended; });
    }
    for (QWidget* widget : beneath) widget->setEnabled(true);
    device->setFocusPolicy(Qt::StrongFocus);
    device->setFocus();
}

// Only raises a flag that the waiting loop checks. The widgets outlive the call, so a procedure
// may still read its controls afterwards while handling the same message.
void EndDialog(Window* dialog) {
    page_of(dialog).ended = true;
}

void SHInitDialog(Window* dialog, TextView done_text) {
    Page& page = page_of(dialog);
    // The bar belongs to the sheet, since the page covers only the part between the bars.
    make_title_bar(page.parentWidget(), page.caption, to_qt(done_text), [dialog] {
        SendMessageW({dialog, WM_COMMAND, IDOK});
    });
}

Window* GetDlgItem(Window* dialog, uint32_t id) {
    return &page_of(dialog).controls[id];
}

// The id must be one from the template, because the widget is used unchecked. The procedure is set
// before the filter that calls it.
void SubclassDlgItem(Window* dialog, uint32_t id, WindowProcedure procedure) {
    Window* control = GetDlgItem(dialog, id);
    control->procedure = procedure;
    control->widget->installEventFilter(dialog->widget);
}

void SetDlgItemTextW(Window* dialog, uint32_t id, TextView text) {
    if (auto* label = item<QLabel>(dialog, id)) label->setText(to_qt(text));
    if (auto* page = item<QTextEdit>(dialog, id)) page->setPlainText(to_qt(text));
}

void CheckDlgButton(Window* dialog, uint32_t id, bool checked) {
    if (auto* button = item<QAbstractButton>(dialog, id)) button->setChecked(checked);
}

bool IsDlgButtonChecked(Window* dialog, uint32_t id) {
    const auto* button = item<QAbstractButton>(dialog, id);
    return button && button->isChecked();
}

void SetDlgItemInt(Window* dialog, uint32_t id, uint32_t value) {
    if (auto* edit = item<QLineEdit>(dialog, id)) edit->setText(QString::number(value));
    // A slider clamps to its current range, which is 0 to 99 at first. Set the range before the
    // value, or 150 meant for a range up to 200 would become 99.
    if (auto* slider = item<QSlider>(dialog, id)) slider->setValue(static_cast<int>(value));
}

// Empty text or text that is no number reads as 0, the same as a missing control.
uint32_t GetDlgItemInt(Window* dialog, uint32_t id) {
    if (const auto* slider = item<QSlider>(dialog, id)) return slider->value();
    const auto* edit = item<QLineEdit>(dialog, id);
    return edit ? edit->text().toUInt() : 0;
}

// Takes the id of the up-down, not of its edit. A number already in the edit stays until the next
// step clamps it.
void SetDlgItemRange(Window* dialog, uint32_t id, int lowest, int highest) {
    if (auto* slider = item<QSlider>(dialog, id)) slider->setRange(lowest, highest);
    if (auto* up_down = item<UpDown>(dialog, id)) {
        up_down->lowest = lowest;
        up_down->highest = highest;
    }
}
