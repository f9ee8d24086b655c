// The real program on a desktop of its own, and a player who uses it by mouse and keyboard. Each
// step waits until what it did can be seen, and does nothing once the test has failed.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/user_folders_test.h"
#include "shell/window/desktop.h"

enum class Screen { UNKNOWN, TITLE, PLAYING, PAUSED, DIALOG };

// The way to a menu item: which menu, then how many items down at each level.
using MenuPath = std::vector<int>;
inline const MenuPath LOAD_ROM = {0, 0}, RESET_GAME = {0, 3}, EXIT = {0, 4};
inline const MenuPath DISPLAY = {1, 0}, SOUND = {1, 1}, SYSTEM = {1, 2}, BUTTONS = {1, 3};
inline const MenuPath SKIN_CHOOSER = {1, 4}, CREDITS = {2, 0};
constexpr int ANY_FILE = 9;  // follows the slots
inline MenuPath load_position(int item) {
    return {0, 1, item};
}
inline MenuPath save_position(int item) {
    return {0, 2, item};
}

class PlayerTest : public UserFoldersTest {
protected:
    // The demo, less its extension.
    static inline const std::string GAME = "Meine Spiele/Füchse 狐/Demo Game";

    // A tap here pauses and resumes, upright or turned clockwise.
    static constexpr Point PICTURE = {170, 120};

    // The fox starts between these two columns.
    static constexpr int LEFT_SIDE = 85, RIGHT_SIDE = 165;

    void SetUp() override;
    void TearDown() override;

    void wait_until(const std::string& what, const std::function<bool()>& condition);
    void wait_for(Screen wanted);
    void wait_for_window(const std::string& title);
    void wait_for_music();

    std::unique_ptr<ChildProcess> start_process() const;
    void start();
    void expect_clean_exit();

    // Points are in the device's pixels, from the window's corner.
    void stylus(Point point, const std::string& action);
    void tap(Point point) { stylus(point, "click"); }
    void keyboard(const std::vector<std::string>& words);
    void choose(const MenuPath& path);
    void open_dialog(const MenuPath& path);
    void close_dialog(Screen beneath);

    // An empty name accepts what the dialog offers.
    void answer_file_dialog(const std::string& title, const std::string& name = "");
    // The message begins with the file's path, and then gives `reason`.
    void dismiss_message_about(const std::string& name, const std::string& reason = "");

    void play_demo();
    void pause();
    void resume();
    void wait_for_fox(int side);
    void walk_to(int side);
    void leap_and_walk_to(int side);

    std::optional<DesktopWindow> window(const std::string& title = "Wexdal") const;
    Screen screen() const;
    std::optional<Point> fox() const;
    int saved_leaps(const std::string& game = GAME) const;
    void expect_settings(const std::vector<std::string>& lines) const;

    Desktop desktop{folder.path("desktop.log")};
    std::unique_ptr<ChildProcess> program;
};
