#include "support/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "fixtures/test_files.h"

namespace {

namespace fs = std::filesystem;

class Files : public testing::Test {
protected:
    // Replaces the file with more than the process may write, and exits with whether that worked.
    void replace_beyond_the_size_limit() const {
        const rlimit limit{.rlim_cur = 4096, .rlim_max = 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(file_replace(path, Bytes(10000, 7)) ? 0 : 1);
    }

    const TemporaryFolder folder;
    const Bytes old_bytes{1, 2, 3};
    const std::string path = folder.write("save", old_bytes);
};

TEST_F(Files, AWriteThatFailsPartWayLeavesTheOldFileAndNothingElse) {
    EXPECT_EXIT((std::signal(SIGXFSZ, SIG_IGN), replace_beyond_the_size_limit()),
                testing::ExitedWithCode(1), "");
    EXPECT_EQ(read_bytes(path), old_bytes);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1);
}

TEST_F(Files, AWriterThatIsKilledPartWayLeavesTheOldFile) {
    EXPECT_EXIT(
        (std::signal(SIGXFSZ, [](int) { raise(SIGKILL); }), replace_beyond_the_size_limit()),
        testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(read_bytes(path), old_bytes);
}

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
    EXPECT_FALSE(file_replace(folder.path("no/such/folder"), old_bytes));
    EXPECT_FALSE(file_replace(folder.path(), old_bytes));
    EXPECT_FALSE(file_read(folder.path(), 100, bytes));

    Bytes packed = gzipped(Bytes(5000, 1));
    packed.resize(packed.size() - 6);
    EXPECT_FALSE(file_read_inflated(folder.write("cut.gz", packed), 5000, bytes));
}

}  // namespace
