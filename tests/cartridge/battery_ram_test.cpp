/*
 * Saves battery RAM to files in a temporary folder, loads it back and compares the whole of the
 * emulated RAM, so that stray bytes behind the game's own data show as well. The tests insert a
 * cartridge first, since its header's size code decides how much is saved. The last one follows
 * the link between the two directions: a load that failed bars later saves until a load succeeds.
 */
#include "cartridge/battery_ram.h"

#include <filesystem>

#include "cartridge/companion_files.h"
#include "cartridge/loader_test.h"
#include "chips/srtc/srtc.h"
#include "fixtures/zip_encoders.h"

namespace {

namespace fs = std::filesystem;

class BatteryRam : public MachineTest {
protected:
    static Bytes contents() { return {memory_map.sram, memory_map.sram + SRAM_SIZE}; }

    // What the RAM should hold after loading `start`: 0x60 behind a short file, and nothing of a
    // long one past SRAM_SIZE, since resize also cuts.
    static Bytes filled_up(Bytes start) {
        start.resize(SRAM_SIZE, 0x60);
        return start;
    }

    // Must be the name that shell_srm_file_name() gives for the inserted game, because the first
    // test saves there and reads back from here.
    const std::string path = folder.path("game.srm");
};

TEST_F(BatteryRam, IsSavedAtItsSizeAndLoadedWithOrWithoutAHeader) {
    const std::pair<uint8_t, uint32_t> sizes[] = {
        {1, 2 * KB}, {3, 8 * KB}, {6, 64 * KB}, {7, 128 * KB}, {200, 128 * KB},
    };
    // The size is 1 KB shifted left by the code, so 3 gives 8 KB; 200 stays at the 128 KB of code
    // 7.
    for (const auto& [code, length] : sizes) {
        insert({.sram_size = code});
        const Bytes game = compressible_bytes(length, code);
        std::ranges::copy(game, memory_map.sram);
        ASSERT_TRUE(sram_save(shell_srm_file_name()));
        EXPECT_TRUE(read_bytes(path) == game) << +code;

        for (const Bytes& file : {game, with_copier_header(game)}) {
            // Neither the game's data nor the 0x60 filling, so bytes that the load fails to set
            // are noticed.
            std::fill_n(memory_map.sram, SRAM_SIZE, 0xEE);
            ASSERT_TRUE(sram_load(folder.write("game.srm", file)));
            EXPECT_TRUE(contents() == filled_up(game)) << +code << " " << file.size();
        }
    }
}

TEST_F(BatteryRam, AFileOfAnotherLengthIsTakenAsItIs) {
    insert({.sram_size = 7});
    // 513 bytes over is one more than a copier header, so nothing may be skipped at the start.
    for (const size_t length : {100U, 128 * KB + 513}) {
        const Bytes file = compressible_bytes(length);
        ASSERT_TRUE(sram_load(folder.write("game.srm", file)));
        EXPECT_TRUE(contents() == filled_up(file)) << length;
    }
    EXPECT_TRUE(sram_load(folder.path("missing.srm")));
    EXPECT_TRUE(contents() == filled_up({}));
}

TEST_F(BatteryRam, NoFileIsMadeWithoutACartridgeOrWithoutItsRam) {
    EXPECT_TRUE(sram_save(path));
    insert();
    EXPECT_TRUE(sram_save(path));
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(BatteryRam, AFailedWriteIsReported) {
    insert({.sram_size = 1});
    EXPECT_FALSE(sram_save(folder.path("no such folder/game.srm")));
    EXPECT_FALSE(sram_save("/dev/full"));
}

TEST_F(BatteryRam, AFileThatCouldNotBeReadIsNeverReplaced) {
    // The save lies on a card that is out at the start of the game, and back in at its end.
    insert({.sram_size = 1});
    // The link exists but its target does not yet, so the load must fail instead of reporting a
    // missing file, which counts as success.
    fs::create_symlink(folder.path("card/game.srm"), path);
    EXPECT_FALSE(sram_load(path));
    const Bytes precious(2 * KB, 0x42);
    folder.write("card/game.srm", precious);
    EXPECT_FALSE(sram_save(path));
    EXPECT_EQ(read_bytes(path), precious);

    EXPECT_TRUE(sram_load(path));
    EXPECT_TRUE(sram_save(path));
}

}  // namespace
