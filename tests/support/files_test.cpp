#include "support/files.h"

#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "fixtures/named_pipe.h"
#include "fixtures/test_files.h"

namespace {

namespace fs = std::filesystem;

class Files : public testing::Test {
protected:
    const TemporaryFolder folder;
    const Bytes old_bytes{1, 2, 3};
    const std::string path = folder.write("save", old_bytes);
};

TEST_F(Files, ReplacingKeepsALinkAndThePermissions) {
    const auto private_file = fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(path, private_file);
    fs::create_symlink(path, folder.path("link"));
    ASSERT_TRUE(file_replace(folder.path("link"), Bytes{9}));
    EXPECT_EQ(read_bytes(path), Bytes{9});
    EXPECT_EQ(fs::status(path).permissions(), private_file);
}

TEST_F(Files, ANewFileMayLieBehindALinkAndHaveTheLongestName) {
    const std::string name(255, 'x');
    fs::create_symlink(name, folder.path("link"));
    ASSERT_TRUE(file_replace(folder.path("link"), Bytes{9}));
    EXPECT_EQ(read_bytes(folder.path(name)), Bytes{9});
}

TEST_F(Files, FailuresAreReported) {
    Bytes bytes;
    // The file is never written in place, so that it is the folder that must let us write.
    const Outcome in_missing_folder = file_replace(folder.path("no/such/save"), old_bytes);
    EXPECT_FALSE(in_missing_folder);
    EXPECT_THAT(in_missing_folder.reason(),
                testing::StartsWith("The folder " + folder.path("no/such") + " cannot be written"));
    EXPECT_FALSE(file_replace(folder.path(), old_bytes));
    EXPECT_FALSE(file_read(folder.path(), 100, bytes));

    Bytes packed = gzipped(Bytes(5000, 1));
    packed.resize(packed.size() - 6);
    EXPECT_FALSE(file_read_inflated(folder.write("cut.gz", packed), 5000, bytes));
}

// Opening a pipe would wait for the other end, and opening a device may do something of itself. So
// nothing but a plain file is read or replaced, and the refusal says what was found instead.
TEST_F(Files, OnlyAPlainFileIsReadOrReplaced) {
    const NamedPipe pipe(folder.path("pipe"), Bytes(0x8000, 0x55));
    const struct {
        std::string path;
        const char* reason;
        bool may_be_written;  // without harm, if the refusal failed
    } cases[] = {
        {pipe.path(), "Is a pipe, not a file", true},
        {folder.path(), "Is a folder, not a file", true},
        {"/dev/null", "Is a device, not a file", false},
    };
    for (const auto& c : cases) {
        Bytes bytes;
        File file;
        std::vector<Outcome> outcomes;
        outcomes.push_back(file_read(c.path, 100, bytes));
        outcomes.push_back(file_read_inflated(c.path, 100, bytes));
        outcomes.push_back(file_open_to_read(c.path, file));
        outcomes.push_back(file_check_target(c.path));
        if (c.may_be_written) {
            outcomes.push_back(file_replace(c.path, old_bytes));
            outcomes.push_back(file_open_to_append(c.path, file));
        }
        for (const Outcome& outcome : outcomes) {
            EXPECT_FALSE(outcome) << c.path;
            EXPECT_EQ(outcome.reason(), c.reason);
        }
    }
    EXPECT_TRUE(pipe.untouched());
    EXPECT_TRUE(file_check_target(path));
    EXPECT_TRUE(file_check_target(folder.path("new")));
    EXPECT_FALSE(file_check_target(path + "/new"));
    // No temporary file was begun beside any of them.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 2);
}

TEST_F(Files, AppendingMakesAMissingFileAndAddsToItsEnd) {
    for (const char* line : {"one\n", "two\n"}) {
        File log;
        ASSERT_TRUE(file_open_to_append(folder.path("log"), log));
        std::fputs(line, log.get());
    }
    EXPECT_EQ(read_bytes(folder.path("log")), (Bytes{'o', 'n', 'e', '\n', 't', 'w', 'o', '\n'}));
    File log;
    EXPECT_FALSE(file_open_to_append(folder.path("no/such/log"), log));
}

// The pipes by which a save that has run out of room says so, and is told to carry on.
int paused_pipe[2], resume_pipe[2];

void pause_when_full(int /*signal*/) {
    char byte = 0;
    static_cast<void>(write(paused_pipe[1], &byte, 1));
    static_cast<void>(read(resume_pipe[0], &byte, 1));
}

// A second process that saves the same file while the first is writing it waits for the first,
// and never takes the first one's temporary file from under it.
TEST_F(Files, ASaveWaitsForAnotherSaveOfTheSameFile) {
    ASSERT_EQ(pipe(paused_pipe), 0);
    ASSERT_EQ(pipe(resume_pipe), 0);
    const pid_t first = fork();
    if (first == 0) {
        // It writes 100 bytes, and is held up by the next write, which will fail.
        const rlimit limit{.rlim_cur = 100, .rlim_max = RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, pause_when_full);
        _exit(file_replace(path, Bytes(5000, 0xAA)) ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(read(paused_pipe[0], &byte, 1), 1);

    std::atomic<bool> second_done = false;
    const Bytes second_bytes(5000, 0xBB);
    std::thread second([&] {
        EXPECT_TRUE(file_replace(path, second_bytes));
        second_done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(second_done);
    std::vector<std::uintmax_t> sizes;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        if (entry.path() != path) sizes.push_back(entry.file_size());
    }
    EXPECT_EQ(sizes, std::vector<std::uintmax_t>{100});
    EXPECT_EQ(read_bytes(path), old_bytes);

    ASSERT_EQ(write(resume_pipe[1], &byte, 1), 1);
    int status = 0;
    waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);  // the card was full
    second.join();
    EXPECT_EQ(read_bytes(path), second_bytes);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1);
    for (const int end : {paused_pipe[0], paused_pipe[1], resume_pipe[0], resume_pipe[1]})
        close(end);
}

}  // namespace
