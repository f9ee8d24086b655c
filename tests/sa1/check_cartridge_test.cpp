// Runs cartridges/checks/sa1_check.asm and cartridges/scenes/sa1.asm.
#include <cstdlib>

#include "cartridge/state/state_file.h"
#include "render/renderer.h"
#include "sa1/sa1_test.h"

namespace {

class Sa1Cartridges : public Sa1Test {
protected:
    static inline const std::string TEXT = "The quick brindle fox";

    void SetUp() override {
        Sa1Test::SetUp();
        insert_file(built_cartridge("sa1_check"));
        // Each test begins with zeros here, whatever the insertion left in the save RAM.
        std::fill_n(memory_map.sram, SRAM_SIZE, 0);
    }

    // The nth five bits of the text.
    static uint8_t field(unsigned n) {
        // The fields are cut from the low bits upwards and may straddle two bytes, so both are
        // joined before the shift. Field 1 starts at bit 5: 'T' and 'h' give 0x6854, shifted by 5
        // that is 0x342, and its low five bits are 2.
        return (TEXT[n * 5 / 8] | TEXT[n * 5 / 8 + 1] << 8) >> n * 5 % 8 & 0x1F;
    }
};

TEST_F(Sa1Cartridges, BothCpusUseEveryUnitAndInterruptEachOther) {
    run_frames(2);
    EXPECT_EQ(bytes_at(iram() + 1, 11), (Bytes{
                                            0x8A,                    // the main CPU's message
                                            0x20,                    // the DMA's interrupt
                                            1,                       // the switched megabyte
                                            0x20, 0x6C, 0xFB, 0xFF,  // -300 * 1000
                                            0xD6, 0xFF, 0xFA, 0xFF,  // -300 / 7 = -42, and -6 over
                                        }));
    EXPECT_EQ(bytes_at(iram() + 0x10, TEXT.size()), Bytes(TEXT.begin(), TEXT.end()));
    // The SA-1's message, bank 0x80 before and after its switch, the bitmap's first byte.
    EXPECT_EQ(bytes_at(memory_map.ram + 0x100, 4), (Bytes{5, 0, 2, 1}));
    // Each row of the tile has a byte for each of two planes. The pixels run down a diagonal in
    // colours 1, 2, 3 and over again: row 2 has 0x20 in both planes, which is colour 3.
    EXPECT_EQ(bytes_at(memory_map.vram + 0x1000, 16),
              (Bytes{0x80, 0, 0, 0x40, 0x20, 0x20, 0x10, 0, 0, 8, 4, 4, 2, 0, 0, 1}));
    EXPECT_EQ(printed(), "");
}

TEST_F(Sa1Cartridges, TheSa1SleepsBetweenItsJobs) {
    constexpr unsigned JOBS = 8;
    keep_log();
    run_frames(JOBS);

    // The log starts with the halt before the first job; each job then adds one restart and one
    // halt.
    std::string expected_log = HALTED;
    uint8_t sum = 0;
    for (unsigned job = 0; job < JOBS; ++job) {
        expected_log += RESTARTED + HALTED;
        // Each record holds the field of the job before it, so the first has 0. The sum of the
        // tripled fields is kept modulo 256.
        const uint8_t previous = job == 0 ? 0 : field(job - 1);
        sum += 3 * previous;
        EXPECT_EQ(bytes_at(memory_map.ram + 0x200 + 3 * job, 3), (Bytes{previous, sum, 2}));

        // Four jobs share a tile of 64 bytes and fill every other row of it. Job 5 is at 0x100 +
        // 64 + 4, row 2 of the second tile.
        const uint8_t* row = iram() + 0x100 + job / 4 * 64 + job % 4 * 4;
        for (unsigned plane = 0; plane < 8; ++plane) {
            // Planes lie in pairs 16 bytes apart, so plane 5 is at offset 33. All eight pixels of
            // the row have the field as their colour, which makes every plane byte 0xFF or 0.
            EXPECT_EQ(row[plane / 2 * 16 + plane % 2], field(job) >> plane & 1 ? 0xFF : 0) << job;
        }
    }
    EXPECT_EQ(log(), expected_log);
}

TEST_F(Sa1Cartridges, AStateSavedInMidRunGoesOnTheSameInANewProcess) {
    for (const std::string name : {"sa1_check", "sa1"}) {
        insert_file(built_cartridge(name));
        run_frames(22);
        const std::string middle = folder.path("middle"), end = folder.path("end");
        ASSERT_TRUE(state_save_file(middle));
        run_frames(3);
        const auto findings = [] {
            sa1_store_registers();
            return std::tuple(fields(sa1_registers), bytes_at(memory_map.ram, 0x2000),
                              bytes_at(iram(), IRAM_SIZE), bytes_at(memory_map.sram, 0x4000));
        };
        const auto expected = findings();

        const std::string command = "'" BRINDLEFOX_BUILD_FOLDER "/cartridge_runner' '" +
                                    built_cartridge(name) + "' --frames 3 --load-state '" + middle +
                                    "' --save-state '" + end + "' > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        // This process has already run the same three frames itself. Were the runner or the
        // loading to fail unnoticed, the comparison could pass on what is still in memory, so both
        // are asserted first.
        ASSERT_TRUE(state_load_file(end));
        EXPECT_TRUE(findings() == expected) << name;
    }
}

TEST_F(Sa1Cartridges, TheSceneShowsTheLayersWhileTheSa1Works) {
    const auto picture_of = [&](const std::string& name) {
        insert_file(built_cartridge(name));
        run_frames(30);
        return std::vector(std::begin(gfx_screen), std::end(gfx_screen));
    };
    const auto layers = picture_of("layers");
    // The SA-1's scene is inserted last, so the I-RAM read below is its own.
    EXPECT_TRUE(picture_of("sa1") == layers);

    const auto rounds = load_le<uint16_t>(iram());
    run_frames(1);
    EXPECT_GT(load_le<uint16_t>(iram()), rounds + 10);
}

}  // namespace
