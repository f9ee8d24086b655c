#include "platform/desktop/termination.h"

#include <fcntl.h>
#include <unistd.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/desktop/device.h"
#include "platform/desktop/event_loop.h"

namespace {

// A handler may do next to nothing, so it only wakes the event loop through this.
int signal_pipe[2];
bool signalled = false;

void note_signal(int /*signal*/) {
    const int interrupted_errno = errno;
    [[maybe_unused]] const ssize_t written = write(signal_pipe[1], "", 1);
    errno = interrupted_errno;
}

void watch_signals() {
    if (pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char note = 0;
        if (read(signal_pipe[0], &note, 1) != 1) return;
        signalled = true;
        request_close();
    });
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) std::signal(number, note_signal);
    // A write that cannot be done is to fail, and be reported.
    for (const int number : {SIGPIPE, SIGXFSZ}) std::signal(number, SIG_IGN);
}

// Any X client can destroy our window, and Qt would carry on without it.
class DestructionWatcher : public QObject, public QAbstractNativeEventFilter {
public:
    using QObject::QObject;

    bool nativeEventFilter(const QByteArray& type, void* event, qintptr* /*result*/) override {
        constexpr uint8_t DESTROY_NOTIFY = 17;
        if (type != "xcb_generic_event_t" || !device) return false;
        struct {
            uint8_t kind;
            uint32_t receiver, window;
        } notice{};
        std::memcpy(&notice, event, sizeof notice);
        if (notice.kind == DESTROY_NOTIFY && notice.window == device->internalWinId()) {
            request_close();
        }
        return false;
    }
};

}  // namespace

void watch_for_termination() {
    watch_signals();
    qApp->installNativeEventFilter(new DestructionWatcher(qApp));
}

bool termination_was_signalled() {
    return signalled;
}
