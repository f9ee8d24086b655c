#include "shell/window/desktop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <span>

// Last, because its macros have everyday names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

struct Desktop::Connection {
    Display* display;
    Window root = DefaultRootWindow(display);

    ~Connection() { XCloseDisplay(display); }
};

Desktop::Desktop(const std::string& log) : log_(log) {
    // The server finds a free display number, and tells it once it is ready.
    int ends[2];
    if (pipe(ends) != 0) return;
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0",
                                 "800x700x24", "-nolisten", "tcp", "-noreset", "-r"},
        log);
    close(ends[1]);
    std::string name = ":";
    for (char digit = 0; read(ends[0], &digit, 1) == 1 && digit != '\n';) name += digit;
    close(ends[0]);

    setenv("DISPLAY", name.c_str(), 1);
    Display* display = name.size() > 1 ? XOpenDisplay(name.c_str()) : nullptr;
    if (!display) return;
    connection_.reset(new Connection{display});
    // On a busy machine even the shortest press can last long enough to repeat.
    XAutoRepeatOff(display);
    // A window may go away between two questions about it.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

Desktop::~Desktop() {
    shut_down();
}

void Desktop::shut_down() {
    connection_.reset();
    if (!server_) return;
    server_->send_signal(SIGTERM);
    server_->wait();
}

std::vector<DesktopWindow> Desktop::windows() const {
    Display* display = connection_->display;
    Window focus = 0, root = 0, parent = 0, *children = nullptr;
    int revert = 0;
    unsigned count = 0;
    XGetInputFocus(display, &focus, &revert);
    XQueryTree(display, connection_->root, &root, &parent, &children, &count);

    std::vector<DesktopWindow> showing;
    for (const Window id : std::span(children, count)) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display, id, &a) || a.map_state != IsViewable) continue;
        char* title = nullptr;
        XFetchName(display, id, &title);
        showing.push_back({id,
                           title ? title : "",
                           {a.x, a.y, a.x + a.width, a.y + a.height},
                           a.override_redirect != 0,
                           id == focus});
        XFree(title);
    }
    XFree(children);
    return showing;
}

std::vector<uint32_t> Desktop::pixels(Rect area) const {
    XImage* image = XGetImage(connection_->display, connection_->root, area.left, area.top,
                              area.width(), area.height(), AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<uint32_t> colours;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) colours.push_back(XGetPixel(image, x, y));
    }
    XDestroyImage(image);
    return colours;
}

void Desktop::input(std::vector<std::string> words) const {
    words.insert(words.begin(), "xdotool");
    EXPECT_EQ(ChildProcess(words, log_).wait(), 0);
}

void Desktop::ask_to_close(const DesktopWindow& window) const {
    Display* display = connection_->display;
    XEvent event{};
    event.xclient = {.type = ClientMessage,
                     .window = window.id,
                     .message_type = XInternAtom(display, "WM_PROTOCOLS", False),
                     .format = 32};
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    XSendEvent(display, window.id, False, NoEventMask, &event);
    XSync(display, False);
}

void Desktop::take_focus_away() const {
    XSetInputFocus(connection_->display, None, RevertToNone, CurrentTime);
    XSync(connection_->display, False);
}
