// Whatever stops a save half way, the player still has the one before.
#include <gmock/gmock.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "cartridge/battery_ram.h"
#include "cartridge/state/state_file.h"
#include "core/memory_map.h"
#include "fixtures/machine_test.h"

namespace {

using Save = Outcome (*)(const std::string& path);

class InterruptedSave : public MachineTest, public testing::WithParamInterface<Save> {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        insert({.sram_size = 3});
        ASSERT_TRUE(GetParam()(path));
        old_file = read_bytes(path);
        memory_map.sram[0] = 0x42;
    }

    // Exits with 0 if the save claims to have worked.
    void save_to_a_full_card(void (*when_full)(int)) const { save_to_a_full_card(when_full, path); }

    static void save_to_a_full_card(void (*when_full)(int), const std::string& target) {
        const rlimit limit{.rlim_cur = 100, .rlim_max = 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, when_full);
        _exit(GetParam()(target) ? 0 : 1);
    }

    static void kill_when_full(int /*signal*/) { raise(SIGKILL); }

    long files_on_the_card() const {
        return std::distance(std::filesystem::directory_iterator(card.path()), {});
    }

    const TemporaryFolder card;
    const std::string path = card.path("save");
    Bytes old_file;
};

TEST_P(InterruptedSave, ThatFailsSaysSoAndLeavesOnlyTheOldFile) {
    EXPECT_EXIT(save_to_a_full_card(SIG_IGN), testing::ExitedWithCode(1), "");
    EXPECT_EQ(read_bytes(path), old_file);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(card.path()), {}), 1);
}

TEST_P(InterruptedSave, ThatIsKilledLeavesTheOldFile) {
    EXPECT_EXIT(save_to_a_full_card(kill_when_full), testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(read_bytes(path), old_file);
}

// A file that its owner may only read, and others in its group may write, keeps that mode. The
// leftover of a killed save must still be the owner's to write, or no later save could take it
// over.
TEST_P(InterruptedSave, ThatIsKilledLeavesATemporaryFileThatItsOwnerCanWrite) {
    namespace fs = std::filesystem;
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::group_write |
                              fs::perms::others_read);
    EXPECT_EXIT(save_to_a_full_card(kill_when_full), testing::KilledBySignal(SIGKILL), "");
    for (const auto& entry : fs::directory_iterator(card.path())) {
        if (entry.path() == path) continue;
        EXPECT_NE(entry.status().permissions() & fs::perms::owner_write, fs::perms::none)
            << entry.path();
    }
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
}

// Each killed save leaves what it had written, and the next save of the same file takes it over.
// What belongs to other files, or to nobody we know, stays.
TEST_P(InterruptedSave, ThatIsKilledAgainAndAgainLeavesOneFileBehindAtMost) {
    EXPECT_EXIT(save_to_a_full_card(kill_when_full, card.path("other")),
                testing::KilledBySignal(SIGKILL), "");
    const Bytes stranger{7, 7, 7};
    card.write("brindlefox.tmp4242", stranger);
    const long others = files_on_the_card();  // the save, the other's leftover and the stranger

    for (int kill = 0; kill < 5; ++kill) {
        EXPECT_EXIT(save_to_a_full_card(kill_when_full), testing::KilledBySignal(SIGKILL), "");
    }
    EXPECT_EQ(read_bytes(path), old_file);
    EXPECT_LE(files_on_the_card(), others + 1);

    ASSERT_TRUE(GetParam()(path));
    EXPECT_EQ(read_bytes(card.path("brindlefox.tmp4242")), stranger);
    EXPECT_EQ(files_on_the_card(), others);
}

// A leftover with a second name may be another's file, and is left alone. The player is told of the
// folder by the whole of its name, even when the save's own name was given without one.
TEST_P(InterruptedSave, WhoseLeftoverIsNotOursNamesItsFolderInFull) {
    namespace fs = std::filesystem;
    EXPECT_EXIT(save_to_a_full_card(kill_when_full), testing::KilledBySignal(SIGKILL), "");
    for (const auto& entry : fs::directory_iterator(card.path())) {
        if (entry.path() != path) fs::create_hard_link(entry.path(), card.path("second name"));
    }
    const fs::path working = fs::current_path();
    fs::current_path(card.path());
    const std::string card_folder = fs::current_path();
    const Outcome saved = GetParam()("save");
    fs::current_path(working);

    EXPECT_FALSE(saved);
    EXPECT_THAT(saved.reason(),
                testing::StartsWith("The folder " + card_folder + " cannot be written"));
    EXPECT_EQ(read_bytes(path), old_file);
}

std::string name_of(const testing::TestParamInfo<Save>& save) {
    return save.param == sram_save ? "BatteryRam" : "State";
}

INSTANTIATE_TEST_SUITE_P(, InterruptedSave, testing::Values(sram_save, state_save_file), name_of);

}  // namespace
