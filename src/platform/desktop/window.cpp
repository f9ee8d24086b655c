/*
 * Carries out the handheld's window calls on Qt widgets. CreateWindowExW makes the one `device`,
 * which holds the main window, and the window's procedure hears of its creation and destruction
 * through SendMessageW. A window without a widget stands for another running copy;
 * SetForegroundWindow is the one call here that checks for it.
 */
#include "platform/window.h"

#include <QApplication>
#include <QInputMethod>
#include <QScreen>

#include "platform/desktop/device.h"
#include "platform/desktop/look.h"
#include "platform/desktop/qt_text.h"
#include "platform/desktop/single_instance.h"

Window* FindWindowW(TextView class_name, TextView caption) {
    static Window of_other_instance{};
    // The search itself claims the name, so a null answer also means that this process now holds
    // it.
    if (claim_instance_name(to_qt(class_name) + '\n' + to_qt(caption))) return nullptr;
    return &of_other_instance;
}

Window* CreateWindowExW(const WindowClass& window_class, TextView caption) {
    if (device || !QGuiApplication::primaryScreen()) return nullptr;
    QPixmap icon;
    icon.loadFromData(window_class.icon.data(), static_cast<uint>(window_class.icon.size()));
    QApplication::setWindowIcon(icon);

    device = new Device(to_qt(caption), window_class.procedure);
    device->move(device->screen()->availableGeometry().center() - device->rect().center());
    // `device` is set by now, so the procedure can already use the window while it handles
    // WM_CREATE.
    SendMessageW({&device->main_window, WM_CREATE});
    return &device->main_window;
}

// The widget stays until the program ends, since queued messages may still name its window.
void DestroyWindow(Window* window) {
    SendMessageW({window, WM_DESTROY});
    // Cleared only after WM_DESTROY, which still has to reach the procedure.
    window->procedure = nullptr;
    window->widget->hide();
}

void ShowWindow(Window* window, bool shown) {
    window->widget->setVisible(shown);
    if (shown && window->widget->isWindow()) window->widget->activateWindow();
}

void SetForegroundWindow(Window* window) {
    QWidget* widget = window->widget;
    if (!widget) return raise_other_instance();
    if (widget->isActiveWindow()) return;
    widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
    // Its dialogs after it, so that they stay in front.
    QList<QWidget*> windows = widget->findChildren<QWidget*>();
    windows.prepend(widget);
    for (QWidget* each : windows) {
        if (!each->isWindow() || !each->isVisible()) continue;
        each->raise();
        each->activateWindow();
    }
}

void MoveWindow(Window* window, Rect place) {
    if (window->widget->isWindow()) {
        // A top-level widget stays where it is; only the client area, in the handheld's pixels,
        // changes.
        window->client = place;
        InvalidateRect(window);
    } else {
        window->widget->setGeometry(magnified(place));
    }
}

Rect GetClientRect(Window* window) {
    return {0, 0, window->client.width(), window->client.height()};
}

Point ClientToScreen(Window* window, Point point) {
    // For a window between the bars, (5, 10) becomes (5, 36).
    return {point.x + window->client.left, point.y + window->client.top};
}

void InvalidateRect(Window* window) {
    window->widget->update();
}

void SHFullScreen(bool full_screen) {
    device->title_bar->setVisible(!full_screen);
}

void SHSipPreference() {
    QGuiApplication::inputMethod()->hide();
}
