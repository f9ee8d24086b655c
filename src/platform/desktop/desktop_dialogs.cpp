// The dialogs that are windows on the desktop: message boxes, file dialogs and the browser.
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "platform/desktop/browser.h"
#include "platform/desktop/device.h"
#include "platform/desktop/event_loop.h"
#include "platform/desktop/qt_text.h"
#include "platform/desktop/termination.h"
#include "platform/file_dialogs.h"
#include "platform/window.h"

namespace {

// After a signal there may be nobody to press OK.
constexpr std::chrono::seconds UNATTENDED_MESSAGE_TIME{5};

constexpr QSize FILE_DIALOG_SIZE(700, 460);
constexpr QSize BROWSER_SIZE(900, 720);

// Keeps the user's input from the device while it lives. Qt's own modality would do that, but
// would also swallow the request to close the device's window.
class InputBlocker : public QObject {
public:
    explicit InputBlocker(QDialog& dialog) : dialog_(dialog) {
        if (device && device->windowHandle()) device->windowHandle()->installEventFilter(this);
    }

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            dialog_.raise();
            dialog_.activateWindow();
        }
        return event->isInputEvent();
    }

private:
    QDialog& dialog_;
};

bool run_desktop_dialog(QDialog& dialog) {
    const InputBlocker blocker(dialog);
    dialog.setWindowModality(Qt::NonModal);
    // Without a window manager nothing else would give it an edge, or the keyboard.
    dialog.setStyleSheet(dialog.styleSheet() + "QDialog { border: 1px solid #8E869C; }");
    dialog.show();
    dialog.activateWindow();
    wait_for_dialog([&] { return dialog.isHidden(); });
    if (device) device->activateWindow();
    return dialog.result() == QDialog::Accepted;
}

void resize_within_desktop(QDialog& dialog, QSize size) {
    dialog.resize(size.boundedTo(dialog.screen()->availableSize()));
}

void offer_filters(QFileDialog& dialog, const FileRequest& request) {
    const QString patterns = to_qt(request.patterns).replace(';', ' ');
    const QString all_files = "All files (*)";
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters({to_qt(request.filter_name) + " (" + patterns + ')', all_files});

    // The file that the dialog starts with should be in the list.
    const QFileInfo file(to_qt(request.file));
    if (file.isFile() && !QDir::match(patterns, file.fileName())) {
        if (auto* filters = dialog.findChild<QComboBox*>("fileTypeCombo")) {
            filters->setCurrentIndex(1);
            emit filters->activated(1);
        }
    }
}

std::optional<Text> choose_file(const FileRequest& request, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(device, to_qt(request.title));
    // The desktop's own dialog would mind the case of the patterns.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::List);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    offer_filters(dialog, request);
    const QFileInfo file(to_qt(request.file));
    if (file.isDir()) {
        dialog.setDirectory(file.filePath());
    } else if (!request.file.empty() && file.dir().exists()) {
        dialog.setDirectory(file.dir());
        dialog.selectFile(file.fileName());
    }
    resize_within_desktop(dialog, FILE_DIALOG_SIZE);
    if (!run_desktop_dialog(dialog) || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdU16String();
}

}  // namespace

std::optional<Text> GetOpenFileNameW(const FileRequest& request) {
    return choose_file(request, QFileDialog::AcceptOpen);
}

std::optional<Text> GetSaveFileNameW(const FileRequest& request) {
    return choose_file(request, QFileDialog::AcceptSave);
}

void MessageBoxW(TextView text, MessageBoxIcon icon) {
    const bool error = icon == MB_ICONERROR;
    if (error) std::fprintf(stderr, "%s\n", to_narrow(text).c_str());
    QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information, {}, to_qt(text),
                    QMessageBox::Ok, device);
    box.setTextFormat(Qt::PlainText);
    box.setStyleSheet("QLabel, QPushButton { font-size: 12pt; }");
    QTimer timeout;
    QObject::connect(&timeout, &QTimer::timeout, &box, &QMessageBox::accept);
    if (termination_was_signalled()) timeout.start(UNATTENDED_MESSAGE_TIME);
    run_desktop_dialog(box);
}

// The browser's addresses are files of the project.
void ShellExecuteEx(TextView program, TextView parameters) {
    if (!program.ends_with(u"iexplore.exe")) return;
    QDialog dialog(device);
    fill_browser(dialog, QDir(BRINDLEFOX_PROJECT_FOLDER).filePath(to_qt(parameters)));
    resize_within_desktop(dialog, BROWSER_SIZE);
    run_desktop_dialog(dialog);
}
