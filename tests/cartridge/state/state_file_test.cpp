

/*
 * Checks states as files on disk: their gzip wrapping, the refusal of damaged ones, and whether a
 * scene goes on unchanged after a save or a load. The scene test runs the same cartridge three
 * times from a fresh start, once undisturbed, once with a save at frame 45 and once from the saved
 * file, and compares what run_on() collects.
 */
#include "cartridge/state/state_test.h"
#include "core/ppu.h"
#include "render/renderer.h"

namespace {

class StateFile : public StateTest {
protected:
    const std::string path = folder.path("game.000");
};

TEST_F(StateFile, IsGzipWithoutATimeStampAndLoadsUnpackedToo) {
    memory_map.ram[0] = 0xAB;
    ASSERT_TRUE(state_save_file(path));
    const Bytes file = read_bytes(path);
    // The gzip mark, method 8 for deflate, no flags, and four zero bytes of time, so the time of
    // saving does not alter the file.
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{0x1F, 0x8B, 8, 0, 0, 0, 0, 0}));

    for (const std::string& name : {path, folder.write("plain", state_write())}) {
        memory_map.ram[0] = 0;
        ASSERT_TRUE(state_load_file(name));
        EXPECT_EQ(memory_map.ram[0], 0xAB);
    }
}

TEST_F(StateFile, ADamagedOrEndlessFileIsRefused) {
    const Bytes whole = gzipped(state_write());
    Bytes wrong_crc = whole;
    // A gzip file ends with a 4-byte CRC and a 4-byte length, so this is the first byte of the
    // CRC.
    wrong_crc.at(whole.size() - 8) ^= 1;
    Bytes endless = state_write();
    // 17 MiB, nearly all zeros, which gzip packs into a small file. Unpacking has to give up at a
    // limit.
    endless.resize(17 << 20);

    memory_map.sram[0] = 0xAB;
    // Nothing has been written to this path yet, so a missing file is refused as well.
    EXPECT_FALSE(state_load_file(path));
    for (const Bytes& bytes :
         {Bytes(whole.begin(), whole.end() - 1), wrong_crc, gzipped(endless)}) {
        EXPECT_FALSE(state_load_file(folder.write("bad", bytes)));
    }
    EXPECT_EQ(memory_map.sram[0], 0xAB);
}

class StateOfScene : public StateFile, public testing::WithParamInterface<const char*> {
protected:
    struct Run {
        std::vector<std::vector<uint16_t>> pictures;
        Bytes ram, sound;
    };

    static void start() {
        ASSERT_TRUE(headless_init(true));
        insert_file(built_cartridge(GetParam()));
    }

    // The first frame after a load is not drawn.
    static Run run_on() {
        Run run;
        headless.record_sound = true;
        // Run in all three runs, loaded or not, so that their pictures belong to the same frames.
        run_frames(1);
        for (int frame = 0; frame < 20; ++frame) {
            run_frames(1);
            run.pictures.emplace_back(gfx_screen.begin(),
                                      gfx_screen.begin() + SCREEN_WIDTH * ppu.screen_height);
        }
        run.ram.assign(memory_map.ram, memory_map.ram + RAM_SIZE);
        run.sound = headless.sound;
        return run;
    }
};

TEST_P(StateOfScene, GoesOnAsIfItHadNeverBeenSaved) {
    start();
    run_frames(45);
    const Run straight = run_on();
    // A scene that stood still would make the comparisons below say little.
    ASSERT_FALSE(straight.pictures.front() == straight.pictures.back());

    start();
    run_frames(45);
    ASSERT_TRUE(state_save_file(path));
    const Run after_saving = run_on();
    EXPECT_TRUE(after_saving.pictures == straight.pictures);
    EXPECT_TRUE(after_saving.ram == straight.ram);
    EXPECT_TRUE(after_saving.sound == straight.sound);

    // The 45 frames are not run again; the file has to supply them.
    start();
    ASSERT_TRUE(state_load_file(path));
    const Run after_loading = run_on();
    EXPECT_TRUE(after_loading.pictures == straight.pictures);
    EXPECT_TRUE(after_loading.ram == straight.ram);
}

INSTANTIATE_TEST_SUITE_P(, StateOfScene, testing::Values("layers", "blend", "mode7"));

}  // namespace
