// An X display of the test's own, with no window manager: to look at, and to type and click on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "shell/window/child_process.h"

struct DesktopWindow {
    unsigned long id;
    std::string title;
    Rect place;
    bool is_menu, has_focus;
};

class Desktop {
public:
    // Sets DISPLAY for the processes that are started afterwards.
    explicit Desktop(const std::string& log);
    ~Desktop();

    bool is_up() const { return connection_ != nullptr; }
    void shut_down();

    // Those that are showing.
    std::vector<DesktopWindow> windows() const;

    // 0xRRGGBB, row after row; none if the area is not all on the screen.
    std::vector<uint32_t> pixels(Rect area) const;

    // Gives each character of `text` that the keyboard lacks a key of its own. Call it before the
    // program starts: a key bound while it runs may reach it before it has read the new keymap.
    void make_typable(const std::string& text);

    // Has xdotool act as the user. What it types must be typable.
    void input(std::vector<std::string> words) const;

    // What a window manager would do.
    void ask_to_close(const DesktopWindow& window) const;
    void take_focus_away() const;

private:
    struct Connection;

    bool is_typable(char32_t point) const;

    std::string log_;
    std::u32string typable_;
    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<Connection> connection_;
};
