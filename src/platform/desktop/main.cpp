/*
 * Starts Qt, runs the program's own entry point and clears up after it, in an order that Qt's
 * objects depend on.
 */
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/desktop/device.h"
#include "platform/desktop/look.h"
#include "platform/desktop/stuck_thread.h"
#include "platform/desktop/termination.h"
#include "platform/entry.h"

int main(int /*argument_count*/, char** arguments) {
    // Without a display Qt would abort the process instead of returning an error.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs("Brindlefox needs a desktop to show its window on, and DISPLAY is not set\n",
                   stderr);
        return EXIT_FAILURE;
    }

    // A fraction would make some of the device's pixels wider than others.
    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    // Qt sees the program's name alone and so interprets no arguments. It keeps a reference to
    // this count, which must outlive the application.
    int name_only = 1;
    const QApplication application(name_only, arguments);
    QApplication::setApplicationName("Brindlefox");
    QApplication::setQuitOnLastWindowClosed(false);
    install_look();
    watch_for_termination();

    const int exit_code = shell_winmain();
    if (sound_thread_is_stuck) std::_Exit(exit_code);
    // The pointer is null before the destructor runs, so handlers called meanwhile find no device.
    // Its widgets must go before the QApplication does.
    delete std::exchange(device, nullptr);
    return exit_code;
}
