/*
 * Gives the program a message queue on top of Qt's event loop. Qt's events are handled only when
 * the queue is empty or a dialog is being waited for, and what they post is then taken in order by
 * GetMessageW or PeekMessageW. The queue has no lock, so it is for one thread.
 */
#include "platform/messages.h"

#include <QApplication>
#include <algorithm>
#include <deque>

#include "platform/desktop/device.h"
#include "platform/desktop/event_loop.h"
#include "platform/window.h"

namespace {

std::deque<Message> queue;
bool press_is_fresh = false;  // one has been peeked since the program last found nothing
int dialogs_up = 0;

void handle_events(QEventLoop::ProcessEventsFlags flags) {
    QCoreApplication::processEvents(flags);
    // processEvents leaves objects marked with deleteLater alone, so without this they would pile
    // up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Message take_message() {
    const Message message = queue.front();
    queue.pop_front();
    return message;
}

bool is_press(const Message& message) {
    return message.kind == WM_KEYDOWN || message.kind == WM_LBUTTONDOWN;
}

bool is_release(const Message& message) {
    return message.kind == WM_KEYUP || message.kind == WM_LBUTTONUP;
}

bool close_is_pending() {
    return std::ranges::find(queue, WM_CLOSE, &Message::kind) != queue.end();
}

}  // namespace

// Waits for a message. WM_QUIT is handed over too, but with false, which ends the caller's loop.
bool GetMessageW(Message& message) {
    while (queue.empty()) handle_events(QEventLoop::WaitForMoreEvents);
    message = take_message();
    return message.kind != WM_QUIT;
}

bool PeekMessageW(Message& message) {
    if (queue.empty()) handle_events(QEventLoop::AllEvents);
    // A release right after a peeked press is held back for one call, so a quick tap is seen as
    // held for at least one round. Press and release queued together come out as press, nothing,
    // release.
    if (queue.empty() || (press_is_fresh && is_release(queue.front()))) {
        press_is_fresh = false;
        return false;
    }
    message = take_message();
    press_is_fresh |= is_press(message);
    return true;
}

bool TranslateAcceleratorW(std::span<const Accelerator> accelerators, const Message& message) {
    if (message.kind != WM_KEYDOWN || !message.control_held) return false;
    const auto found = std::ranges::find(accelerators, message.code, &Accelerator::key);
    if (found == accelerators.end()) return false;
    SendMessageW({message.window, WM_COMMAND, found->command});
    return true;
}

bool SendMessageW(const Message& message) {
    if (!message.window || !message.window->procedure) return false;
    if (message.window->procedure(message)) return true;
    // A window whose procedure does not handle WM_CLOSE is destroyed, and the result is still
    // false.
    if (message.kind == WM_CLOSE) DestroyWindow(message.window);
    return false;
}

void PostMessageW(const Message& message) {
    queue.push_back(message);
}

void PostQuitMessage() {
    PostMessageW({nullptr, WM_QUIT});
}

// Messages stay queued meanwhile. A pending WM_CLOSE is only looked at, not taken, so that nested
// dialogs all end and the program still receives it.
void wait_for_dialog(const std::function<bool()>& finished) {
    ++dialogs_up;
    while (!finished() && !close_is_pending()) handle_events(QEventLoop::WaitForMoreEvents);
    --dialogs_up;
}

bool dialog_is_up() {
    return dialogs_up > 0;
}

void request_close() {
    // These may be running loops of Qt's own, like a file dialog's question before it overwrites.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != device && widget->isVisible()) widget->close();
    }
    if (device) PostMessageW({&device->main_window, WM_CLOSE});
}
