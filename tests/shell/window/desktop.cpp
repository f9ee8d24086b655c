/*
 * Runs an Xvfb server and holds one Xlib connection to it, through which windows, pixels, the
 * keymap and the focus are read or changed. Mouse and key input goes another way, through an
 * xdotool process for each call. The methods that talk to the display use the connection
 * unchecked, so is_up() must hold before them and shut_down() must come after them. Characters
 * bound by make_typable are remembered, and input() reports those that were not.
 */
#include "shell/window/desktop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <span>

// Last, because its macros have everyday names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// `root` is initialised from `display`, so the two must stay in this order.
struct Desktop::Connection {
    Display* display;
    Window root = DefaultRootWindow(display);

    ~Connection() { XCloseDisplay(display); }
};

namespace {

// The text is the tests' own, so it is taken to be well-formed.
std::u32string code_points(const std::string& text) {
    std::u32string points;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // 0x7F >> length leaves the lead byte's own bits. For ü, bytes C3 BC: the length is 2,
        // 0xC3 & 0x1F is 3, and 3 << 6 | 0x3C gives U+00FC.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length && i + k < text.size(); ++k)
            point = point << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points += point;
        i += length;
    }
    return points;
}

// Keysyms: Latin-1 has its own, the rest of Unicode lies at an offset.
constexpr char32_t LAST_LATIN_1 = 0xFF, LAST_ASCII = 0x7F;
constexpr KeySym UNICODE_KEYSYMS = 0x01000000;

}  // namespace

Desktop::Desktop(const std::string& log) : log_(log) {
    // The server finds a free display number, and tells it once it is ready.
    int ends[2];
    if (pipe(ends) != 0) return;
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0",
                                 "800x700x24", "-nolisten", "tcp", "-noreset", "-r"},
        log);
    // The server has its own copy of the write end. With this one left open, the loop below would
    // wait for ever if the server died before writing its number.
    close(ends[1]);
    std::string name = ":";
    for (char digit = 0; read(ends[0], &digit, 1) == 1 && digit != '\n';) name += digit;
    close(ends[0]);

    setenv("DISPLAY", name.c_str(), 1);
    // A bare colon means that no number came, so the connection stays null and is_up() is false.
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

// The connection goes first, because Xlib by default ends the whole process when it finds its
// server gone. The destructor comes here again after an explicit call, and then finds the server
// already reaped.
void Desktop::shut_down() {
    connection_.reset();
    if (!server_) return;
    server_->send_signal(SIGTERM);
    server_->wait();
}

// Only the root's direct children are looked at: with no window manager to put frames around them,
// top-level windows are found there, and their positions are the desktop's. Windows with
// override_redirect count as menus.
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
    // An area that reaches past the screen is a BadMatch error. The error handler ignores it, and
    // XGetImage returns null.
    if (!image) return {};
    std::vector<uint32_t> colours;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) colours.push_back(XGetPixel(image, x, y));
    }
    XDestroyImage(image);
    return colours;
}

bool Desktop::is_typable(char32_t point) const {
    return point <= LAST_ASCII || typable_.find(point) != typable_.npos;
}

// Hands out keys from the highest keycode downwards, taking those with no symbol on any level.
// `map` is a copy that does not show the new bindings, so `code--` has to step past each key once
// it is used. A repeated character is found in `typable_` and takes no second key.
void Desktop::make_typable(const std::string& text) {
    Display* display = connection_->display;
    int low = 0, high = 0, per_key = 0;
    XDisplayKeycodes(display, &low, &high);
    KeySym* map = XGetKeyboardMapping(display, low, high - low + 1, &per_key);
    if (!map) return;
    const auto is_free = [&](int code) {
        const std::span symbols(map + static_cast<ptrdiff_t>(code - low) * per_key, per_key);
        return std::ranges::all_of(symbols, [](KeySym s) { return s == NoSymbol; });
    };
    int code = high;
    for (const char32_t point : code_points(text)) {
        if (is_typable(point)) continue;
        while (code >= low && !is_free(code)) --code;
        if (code < low) break;
        // ü becomes 0xFC, and 狐 becomes 0x010072D0.
        const KeySym symbol = point <= LAST_LATIN_1 ? point : UNICODE_KEYSYMS | point;
        // The same symbol on both levels types the character with or without Shift.
        KeySym both_levels[] = {symbol, symbol};
        XChangeKeyboardMapping(display, code--, 2, both_levels, 1);
        typable_ += point;
    }
    XFree(map);
    // The requests may still be queued here; this waits until the server has handled them.
    XSync(display, False);
}

// `words` must not be empty. On return xdotool has ended, but the program may not have acted on
// the events yet, so callers wait for their effect.
void Desktop::input(std::vector<std::string> words) const {
    if (words.front() == "type") {
        for (const std::string& text : std::span(words).subspan(1)) {
            for (const char32_t point : code_points(text)) {
                // xdotool would bind a key for it as it types, and that races with the program.
                if (!is_typable(point))
                    ADD_FAILURE() << "Not typable: U+" << std::hex << static_cast<int>(point);
            }
        }
    }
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
    // With NoEventMask the event goes to the client that created the window, which can then close
    // in its own way.
    XSendEvent(display, window.id, False, NoEventMask, &event);
    XSync(display, False);
}

// With the focus on None, the server discards key events until a window is given the focus.
void Desktop::take_focus_away() const {
    XSetInputFocus(connection_->display, None, RevertToNone, CurrentTime);
    XSync(connection_->display, False);
}
