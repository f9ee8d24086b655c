/*
 * Drives the program from outside and judges it by its pixels, window titles, log, sound file and
 * saved files. SetUp prepares the environment and the demo's ROM, and start() must then run before
 * any step that waits, since each wait asks whether `program` has ended. Actions become xdotool
 * input, and wait_until polls for what they should bring about. Once a failure is recorded, waits
 * and input return at once, so a broken test soon reaches its end. Points are in device pixels;
 * MAGNIFICATION converts them to the desktop's and back.
 */
#include "shell/window/player_test.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "platform/pictures.h"
#include "support/bytes.h"

namespace {

// Only a test that is failing waits this long.
constexpr std::chrono::seconds PATIENCE{180}, PATIENCE_AFTER_EXIT{30};
constexpr std::chrono::milliseconds GLANCE_INTERVAL{50};

constexpr int MAGNIFICATION = 2;
constexpr char MESSAGE_BOX[] = "";  // its title

// The colours by which the screens are known.
constexpr uint32_t TITLE_BAR = 0x241B35, VERSION_TEXT = 0x0000FF, PAUSED_TEXT = 0xFF0000;
constexpr uint32_t DIALOG_HEADING = 0xC04F10;
// In RGB565, unlike the colours above, because fox() converts each pixel before comparing it.
constexpr uint16_t FOX_COAT = 0xFB82;

constexpr Point FILE_MENU = {20, 307}, DONE_BUTTON = {215, 13};

// With the window at (100, 50), device pixel (20, 307) lies at (140, 664).
Rect on_desktop(const DesktopWindow& window, Rect area) {
    const int x = window.place.left, y = window.place.top;
    return {x + area.left * MAGNIFICATION, y + area.top * MAGNIFICATION,
            x + area.right * MAGNIFICATION, y + area.bottom * MAGNIFICATION};
}

}  // namespace

void PlayerTest::SetUp() {
    ASSERT_TRUE(desktop.is_up()) << read_text("desktop.log");
    for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
        setenv(name, folder.path().c_str(), 1);
    }
    for (const char* name : {"WAYLAND_DISPLAY", "SESSION_MANAGER", "XDG_CURRENT_DESKTOP",
                             "QT_QPA_PLATFORMTHEME", "QT_IM_MODULE", "QT_SCALE_FACTOR"}) {
        unsetenv(name);
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Scaling by Qt would come on top of MAGNIFICATION and put taps and pixel readings in the
    // wrong places.
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    // SDL's disk driver writes the samples to a file, which wait_for_music reads.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", folder.path("sound.raw").c_str(), 1);

    // Tests type whole paths into file dialogs, so the folder's and the game's characters need
    // keys before any program starts.
    desktop.make_typable(folder.path(GAME));
    const std::string rom = folder.write(GAME + ".SFC", read_bytes(built_cartridge("demo")));
    ASSERT_EQ(ChildProcess({BRINDLEFOX_FIRST_SETTINGS, rom}, folder.path("program.log")).wait(), 0);
}

void PlayerTest::TearDown() {
    if (HasFailure()) std::cerr << "The program's output:\n" << read_text("program.log");
}

// `program` must be set, whatever is being waited for. Both limits count from the start of the
// wait, not from the program's end.
void PlayerTest::wait_until(const std::string& what, const std::function<bool()>& condition) {
    const auto start = std::chrono::steady_clock::now();
    while (!HasFailure()) {
        const auto waited = std::chrono::steady_clock::now() - start;
        // Decided before the condition is looked at, so that a slow look which succeeds still
        // counts as success.
        const bool hopeless = waited > (program->exit_code() ? PATIENCE_AFTER_EXIT : PATIENCE);
        if (condition()) return;
        if (hopeless) ADD_FAILURE() << "Waited in vain for " << what;
        std::this_thread::sleep_for(GLANCE_INTERVAL);
    }
}

// Insists on a single window that has the focus, so an open menu, dialog or message box keeps this
// waiting, and the next key or tap goes to the right place.
void PlayerTest::wait_for(Screen wanted) {
    wait_until("screen " + std::to_string(static_cast<int>(wanted)), [&] {
        const auto windows = desktop.windows();
        return windows.size() == 1 && windows[0].has_focus && screen() == wanted;
    });
}

void PlayerTest::wait_for_window(const std::string& title) {
    wait_until("window '" + title + "'", [&] {
        const auto found = window(title);
        return found && found->has_focus;
    });
}

// Counts distinct sample values, of which silence has hardly any. The whole file is read each
// time, so a test that wants to hear new sound deletes it first.
void PlayerTest::wait_for_music() {
    wait_until("music", [&] {
        if (!std::filesystem::exists(folder.path("sound.raw"))) return false;
        const Bytes sound = read_bytes(folder.path("sound.raw"));
        std::set<uint16_t> levels;
        // The bound leaves out half a sample at the end of a file that is still being written.
        for (size_t i = 0; i + 1 < sound.size(); i += 2)
            levels.insert(load_le<uint16_t>(&sound[i]));
        return levels.size() > 2000;
    });
}

std::unique_ptr<ChildProcess> PlayerTest::start_process() const {
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{BRINDLEFOX_BUILD_FOLDER "/brindlefox"},
        folder.path("program.log"));
}

// The new process is created before the old one is destroyed, so an earlier program must have
// ended by now, or the two would meet.
void PlayerTest::start() {
    program = start_process();
    wait_for(Screen::TITLE);
}

void PlayerTest::expect_clean_exit() {
    wait_until("the program to end", [&] { return program->exit_code().has_value(); });
    EXPECT_EQ(program->exit_code(), 0);
    // The server may show the windows a little longer than the process lives, and the next start()
    // needs to find exactly one.
    wait_until("its windows to go", [&] { return desktop.windows().empty(); });
}

void PlayerTest::stylus(Point point, const std::string& action) {
    // Looked up for each action, so that taps follow a window that has moved or turned.
    const auto device = window();
    if (HasFailure()) return;
    ASSERT_TRUE(device);
    const Rect place = on_desktop(*device, {point.x, point.y});
    desktop.input(
        {"mousemove", std::to_string(place.left), std::to_string(place.top), action, "1"});
}

void PlayerTest::keyboard(const std::vector<std::string>& words) {
    if (!HasFailure()) desktop.input(words);
}

// Counts start at the item on which the first Down lands. SOUND, {1, 1}, becomes Down, Right,
// Down, Return; save_position(3), {0, 2, 3}, becomes three Downs, Return, three Downs, Return.
void PlayerTest::choose(const MenuPath& path) {
    tap(FILE_MENU);
    wait_until("the menu",
               [&] { return std::ranges::any_of(desktop.windows(), &DesktopWindow::is_menu); });
    std::vector<std::string> keys = {"key", "Down"};
    keys.insert(keys.end(), path[0], "Right");
    for (const int steps : std::span(path).subspan(1)) {
        keys.insert(keys.end(), steps, "Down");
        keys.emplace_back("Return");
    }
    keyboard(keys);
    wait_until("the menu to close",
               [&] { return std::ranges::none_of(desktop.windows(), &DesktopWindow::is_menu); });
}

void PlayerTest::open_dialog(const MenuPath& path) {
    choose(path);
    wait_for(Screen::DIALOG);
}

void PlayerTest::close_dialog(Screen beneath) {
    tap(DONE_BUTTON);
    wait_for(beneath);
}

void PlayerTest::answer_file_dialog(const std::string& title, const std::string& name) {
    wait_for_window(title);
    if (!name.empty()) keyboard({"type", folder.path(name)});
    keyboard({"key", "Return"});
    // Waits only for the dialog to go. A message or a new screen after it is the caller's to wait
    // for.
    wait_until(title + " to close", [&] { return !window(title); });
}

void PlayerTest::dismiss_message_about(const std::string& name, const std::string& reason) {
    wait_for_window(MESSAGE_BOX);
    if (HasFailure()) return;
    // A message box's text is also the last thing on the standard error stream.
    const std::string log = read_text("program.log");
    EXPECT_THAT(log.substr(log.rfind("\n\n") + 2),
                testing::StartsWith(folder.path(name) + ": " + reason));
    const auto box = window(MESSAGE_BOX);
    keyboard({"key", "Return"});
    // Another message may follow under the same title, so it is this box's id that has to go.
    wait_until("the message to go", [&] {
        const auto now = window(MESSAGE_BOX);
        return !now || now->id != box->id;
    });
}

// Types no name, so the dialog must already offer the demo.
void PlayerTest::play_demo() {
    choose(LOAD_ROM);
    answer_file_dialog("Open ROM");
    wait_for(Screen::PLAYING);
}

// Pausing and resuming are the same tap. Waiting for the screen in between keeps the next tap from
// undoing this one.
void PlayerTest::pause() {
    tap(PICTURE);
    wait_for(Screen::PAUSED);
}

void PlayerTest::resume() {
    tap(PICTURE);
    wait_for(Screen::PLAYING);
}

void PlayerTest::wait_for_fox(int side) {
    wait_until("the fox to pass column " + std::to_string(side), [&] {
        const auto place = fox();
        return place && (side == LEFT_SIDE ? place->x < side : place->x > side);
    });
}

// The key is held until the fox is seen past the column, so the walk does not depend on the
// machine's speed. A fox already there ends it at once.
void PlayerTest::walk_to(int side) {
    const std::string key = side == LEFT_SIDE ? "Left" : "Right";
    keyboard({"keydown", key});
    wait_for_fox(side);
    keyboard({"keyup", key});
}

// The leap itself may be over between two glances, but the walk shows that the game has seen it.
void PlayerTest::leap_and_walk_to(int side) {
    keyboard({"key", "z"});
    walk_to(side);
}

std::optional<DesktopWindow> PlayerTest::window(const std::string& title) const {
    for (const DesktopWindow& each : desktop.windows()) {
        if (each.title == title && !each.is_menu) return each;
    }
    return std::nullopt;
}

Screen PlayerTest::screen() const {
    const auto device = window();
    if (!device) return Screen::UNKNOWN;
    const auto shows = [&](uint32_t colour, int top, int bottom) {
        // One pixel of exactly this colour within the rows is enough.
        return std::ranges::count(desktop.pixels(on_desktop(*device, {0, top, 240, bottom})),
                                  colour) > 0;
    };
    const bool has_fox = fox().has_value();
    // Without the title bar only a running game is possible, and the fox tells it from a window
    // that is not drawn yet.
    if (!shows(TITLE_BAR, 0, 1)) return has_fox ? Screen::PLAYING : Screen::UNKNOWN;
    if (shows(DIALOG_HEADING, 30, 46)) return Screen::DIALOG;
    if (shows(PAUSED_TEXT, 260, 284)) return Screen::PAUSED;
    return !has_fox && shows(VERSION_TEXT, 150, 175) ? Screen::TITLE : Screen::UNKNOWN;
}

// The fox's place is the mean of its coat's pixels. In a window 480 wide, index 1000 is desktop
// pixel (40, 2), which is device pixel (20, 1).
std::optional<Point> PlayerTest::fox() const {
    const auto device = window();
    if (!device) return std::nullopt;
    const std::vector<uint32_t> pixels = desktop.pixels(device->place);
    const int width = device->place.width();
    Point sum = {0, 0};
    int count = 0;
    for (int i = 0; i < std::ssize(pixels); ++i) {
        if (to_rgb565(pixels[i]) != FOX_COAT) continue;
        sum = {sum.x + i % width, sum.y + i / width};
        ++count;
    }
    // Few matches are no fox. This also keeps the division from zero when pixels() returned none.
    if (count < 100) return std::nullopt;
    return Point{sum.x / count / MAGNIFICATION, sum.y / count / MAGNIFICATION};
}

// The count is the first two bytes, low byte first. A file of any other size gives -1, which no
// expected count equals.
int PlayerTest::saved_leaps(const std::string& game) const {
    const Bytes battery_ram = read_bytes(folder.path(game + ".srm"));
    return battery_ram.size() == 2048 ? load_le<uint16_t>(battery_ram.data()) : -1;
}

void PlayerTest::expect_settings(const std::vector<std::string>& lines) const {
    const std::string stored = read_text(REGISTRY);
    // The line breaks on both sides make whole lines match: "Cycles=9" is not found in
    // "Cycles=95". A match therefore cannot be the file's first line.
    for (const std::string& line : lines)
        EXPECT_THAT(stored, testing::HasSubstr('\n' + line + '\n'));
}
