// Whatever stops a save half way, the player still has the one before.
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
    void save_to_a_full_card(void (*when_full)(int)) const {
        const rlimit limit{.rlim_cur = 100, .rlim_max = 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, when_full);
        _exit(GetParam()(path) ? 0 : 1);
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
    EXPECT_EXIT(save_to_a_full_card([](int) { raise(SIGKILL); }), testing::KilledBySignal(SIGKILL),
                "");
    EXPECT_EQ(read_bytes(path), old_file);
}

std::string name_of(const testing::TestParamInfo<Save>& save) {
    return save.param == sram_save ? "BatteryRam" : "State";
}

INSTANTIATE_TEST_SUITE_P(, InterruptedSave, testing::Values(sram_save, state_save_file), name_of);

}  // namespace
