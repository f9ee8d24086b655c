/*
 * Checks the registry, the stored turn of the device, the mapping of paths, the file search and
 * the bitmap loader against real files in each test's temporary folder. The fixture points the XDG
 * folders there, so a test can write a file by hand and read it through the calls, or the other
 * way round. Pipes and folders stand where a plain file is expected; code that opened such a pipe
 * in the usual way would hang the test instead of failing it.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "fixtures/named_pipe.h"
#include "platform/bmp_file.h"
#include "platform/desktop/turn_file.h"
#include "platform/file_system.h"
#include "platform/pictures.h"
#include "platform/registry.h"
#include "platform/user_folders_test.h"

namespace {

using testing::ElementsAre;
using Storage = UserFoldersTest;

constexpr char TURN_FILE[] = "config/brindlefox/turn";

// Opens the key afresh at each call. Its values live in the file that REGISTRY names, with a
// folder for each part of the key but the last.
OpenKey open_key() {
    return RegCreateKeyExW(u"SOFTWARE\\Apps\\Wexdal");
}

// Commas, quotes, backslashes, a leading @ and outer blanks have a meaning in Qt's INI files, so
// each has to be quoted or escaped on the way out and restored on the way in.
TEST_F(Storage, RegistryTextsComeBackAsTheyWentIn) {
    for (const TextView text : {u"/Spiele/Fuchs & Bär, \"neu\"; 狐.sfc", u"\\Storage Card\\new",
                                u"@ByteArray(x)", u" two\nlines "}) {
        RegSetValueExW(open_key(), u"Some Path", text);
        // Another file with the same bytes, so that no cache can answer.
        write_text("config/brindlefox/Copy.ini", read_text(REGISTRY));
        Text read;
        EXPECT_TRUE(RegQueryValueExW(RegCreateKeyExW(u"Copy"), u"Some Path", read));
        EXPECT_EQ(to_narrow(read), to_narrow(text));
    }
}

TEST_F(Storage, HandWrittenRegistryValuesAreReadOrRefused) {
    write_registry(
        "Hex=0x51\nPadded=010\nWord=yes\nNegative=-1\nHuge=4294967296\n"
        "Skins Path=/a, b\nCut=/a\\0/b\n");
    const OpenKey key = open_key();
    // A refused read leaves the variable alone, so 7 stands for no value.
    const auto number = [&](TextView name) {
        uint32_t value = 7;
        RegQueryValueExW(key, name, value);
        return value;
    };
    EXPECT_EQ(number(u"Hex"), 0x51U);
    // A leading zero doesn't make the number octal, which would give 8.
    EXPECT_EQ(number(u"Padded"), 10U);
    // Huge is 2 to the power 32, one more than uint32_t holds.
    for (const TextView name : {u"Word", u"Negative", u"Huge", u"Missing"}) {
        EXPECT_EQ(number(name), 7U) << to_narrow(name);
    }
    Text text;
    // The file holds a backslash and a 0 here, the escape for a NUL, at which the text would be
    // cut short.
    EXPECT_FALSE(RegQueryValueExW(key, u"Cut", text));
    // An unquoted comma makes a list of two in Qt's format, yet the text comes back whole.
    EXPECT_TRUE(RegQueryValueExW(key, u"Skins Path", text));
    EXPECT_EQ(to_narrow(text), "/a, b");
}

TEST_F(Storage, ARegistryThatIsNotAPlainFileIsEmptyAndStaysAsItIs) {
    std::filesystem::create_directories(std::filesystem::path(folder.path(REGISTRY)).parent_path());
    const std::string lines = "[General]\nHex=0x51\n";
    const NamedPipe pipe(folder.path(REGISTRY), Bytes(lines.begin(), lines.end()));
    uint32_t value = 7;
    EXPECT_FALSE(RegQueryValueExW(open_key(), u"Hex", value));
    RegSetValueExW(open_key(), u"Hex", 0x42);
    EXPECT_FALSE(RegQueryValueExW(open_key(), u"Hex", value));
    EXPECT_TRUE(pipe.untouched());
}

// A save of the key takes a lock file beside it, and reads one that it finds there to learn whether
// it is stale: a pipe or a folder there would hold the save for ever.
TEST_F(Storage, ALockBesideTheRegistryThatIsNotAPlainFileLeavesTheKeyInMemory) {
    write_registry("Hex=0x51\n");
    const std::string lock = folder.path(REGISTRY) + ".lock";
    const auto key_stays_in_memory = [&] {
        uint32_t value = 7;
        RegSetValueExW(open_key(), u"Hex", 0x42);
        // Even the 0x51 in the file isn't found while the lock is in the way.
        EXPECT_FALSE(RegQueryValueExW(open_key(), u"Hex", value));
        EXPECT_EQ(read_text(REGISTRY), "[General]\nHex=0x51\n");
    };
    {
        const std::string stale = "1\nhost\nbrindlefox\n";
        const NamedPipe pipe(lock, Bytes(stale.begin(), stale.end()));
        key_stays_in_memory();
        EXPECT_TRUE(pipe.untouched());
    }
    std::filesystem::remove(lock);
    std::filesystem::create_directory(lock);
    key_stays_in_memory();
}

// Qt reads the whole of a key's file, at some 50 MB a second, into as much memory.
TEST_F(Storage, ARegistryLongerThanAMegabyteIsLeftAlone) {
    write_registry("Hex=0x51\n");
    // Growing the file to one byte past 1048576 pads it with zeros and leaves the valid line at
    // its start, where a read would find it.
    std::filesystem::resize_file(folder.path(REGISTRY), (1 << 20) + 1);
    uint32_t value = 7;
    EXPECT_FALSE(RegQueryValueExW(open_key(), u"Hex", value));
    RegSetValueExW(open_key(), u"Hex", 0x42);
    EXPECT_EQ(std::filesystem::file_size(folder.path(REGISTRY)), (1 << 20) + 1);
}

TEST_F(Storage, TheDeviceStaysTurnedAsItWasLeft) {
    const struct {
        Turn turn;
        const char* stored;
    } cases[] = {
        {TURNED_CLOCKWISE, "clockwise\n"},
        {TURNED_ANTICLOCKWISE, "anticlockwise\n"},
        {UPRIGHT, "upright\n"},
    };
    EXPECT_EQ(turn_file_read(), UPRIGHT);
    for (const auto& c : cases) {
        turn_file_write(c.turn);
        // The text is checked too, because a failed read also answers UPRIGHT and would pass the
        // last case.
        EXPECT_EQ(read_text(TURN_FILE), c.stored);
        EXPECT_EQ(turn_file_read(), c.turn) << c.stored;
    }
    write_text(TURN_FILE, "  clockwise \r\n");  // as an editor may leave it
    EXPECT_EQ(turn_file_read(), TURNED_CLOCKWISE);
}

TEST_F(Storage, AnythingButATurnInTheTurnsFileIsUpright) {
    const std::string nul_inside("clock\0wise", 10);
    // Blanks before the word are accepted, as the test above shows, but not 100000 of them.
    for (const std::string& stored :
         {std::string("Clockwise"), std::string("clockwise clockwise"), std::string("clockwis"),
          nul_inside, std::string(100000, ' ') + "clockwise", std::string(1 << 20, 'x')}) {
        write_text(TURN_FILE, stored);
        EXPECT_EQ(turn_file_read(), UPRIGHT) << stored.substr(0, 20);
    }
    std::filesystem::remove(folder.path(TURN_FILE));
    // To read a pipe or to write it would wait for ever.
    ASSERT_EQ(mkfifo(folder.path(TURN_FILE).c_str(), 0600), 0);
    EXPECT_EQ(turn_file_read(), UPRIGHT);
    turn_file_write(TURNED_CLOCKWISE);
    std::filesystem::remove(folder.path(TURN_FILE));
    std::filesystem::create_directory(folder.path(TURN_FILE));
    EXPECT_EQ(turn_file_read(), UPRIGHT);
    turn_file_write(TURNED_CLOCKWISE);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path(TURN_FILE)));
}

// Opening some files does something of itself: a pipe lets its writer go on, a terminal may
// become ours. Only a plain file is opened.
TEST_F(Storage, TheTurnIsNeverReadThroughAnythingButAPlainFile) {
    const std::string pipe = folder.path(TURN_FILE);
    std::filesystem::create_directories(folder.path("config/brindlefox"));
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::atomic<bool> writer_let_through = false;
    std::thread writer([&] {
        // Waits until someone opens the other end.
        const int descriptor = open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
        writer_let_through = true;
        if (descriptor >= 0) close(descriptor);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // for the writer to be waiting
    EXPECT_EQ(turn_file_read(), UPRIGHT);
    // Time for the writer to set its flag, had the read opened the pipe.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(writer_let_through);
    // The test's own reader lets the writer finish.
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Joining before the reader is open would wait for ever, as the writer's open returns only
    // once there is one.
    writer.join();
    if (reader >= 0) close(reader);
}

TEST_F(Storage, TheDevicesRootIsInTheUsersDataFolder) {
    EXPECT_EQ(native_path(u"\\sa1.log"), folder.path("data/brindlefox/sa1.log"));
    EXPECT_EQ(native_path(u"/skins\\pad.bmp"), "/skins/pad.bmp");
}

TEST_F(Storage, OnlyOrdinaryFilesAreFoundWhateverTheirCase) {
    // The folder's name fits the pattern as well, but neither it nor the file in it may be listed.
    for (const char* name : {"b.TXT", "A.txt", "c.bmp", "folder.txt/d.txt"}) write_text(name, "");
    ASSERT_EQ(mkfifo(folder.path("pipe.txt").c_str(), 0600), 0);
    EXPECT_THAT(FindFilesW(to_wide(folder.path()), u"*.txt"), ElementsAre(u"A.txt", u"b.TXT"));
}

TEST_F(Storage, BitmapsAreReadTopRowFirstAndBadOnesAreEmpty) {
    // Row 0 is red then green, and row 1 dark grey: 0x0F0F0F becomes 1 << 11 | 3 << 5 | 1 = 0x0861
    // in 5-6-5.
    Bytes file = bmp_file(2, 2, [](int x, int y) { return y ? 0x0F0F0F : 0xFF0000 >> 8 * x; });
    const auto load = [&] { return SHLoadDIBitmap(to_wide(folder.write("a.bmp", file))).pixels; };
    EXPECT_THAT(load(), ElementsAre(0xF800, 0x07E0, 0x0861, 0x0861));

    store_le<uint32_t>(&file[22], 30000);  // the height
    // The headers now promise 30000 rows, but the file still holds only the 16 bytes of two.
    EXPECT_THAT(load(), ElementsAre());
    file.resize(20);
    EXPECT_THAT(load(), ElementsAre());
    ASSERT_EQ(mkfifo(folder.path("pipe.bmp").c_str(), 0600), 0);
    EXPECT_THAT(SHLoadDIBitmap(to_wide(folder.path("pipe.bmp"))).pixels, ElementsAre());
}

}  // namespace
