#include "support/files.h"

#include <gmock/gmock.h>

#include <filesystem>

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

}  // namespace
