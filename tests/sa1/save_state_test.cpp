/*
 * Saves the console in one condition, loads it over another and checks that the SA-1 and its
 * memory maps follow the saved one. Part of what a load must bring back is not plain memory: the
 * ROM layout, the BW-RAM windows and whether the SA-1 runs are rebuilt by
 * sa1_restore_after_load(). The last test feeds that rebuilding noise and checks that the ROM
 * stays unchanged.
 */
#include <functional>
#include <random>

#include "cartridge/state/state_file.h"
#include "sa1/sa1_test.h"

namespace {

class Sa1SaveState : public Sa1Test {
protected:
    // With the game code ZX3J, an idle loop at WAIT_LOOP can halt the SA-1, and the main CPU's
    // write to WAKE_BYTE sets it running again.
    static constexpr uint16_t WAIT_LOOP = 0x87F2, WAKE_BYTE = 0x30C4;

    void insert_game() { insert_sa1(4 * MEGABYTE, "ZX3J"); }

    // Lists the megabyte seen in the four groups of half banks, then in the four of whole banks. A
    // megabyte has 32 blocks, so block 97 at 0xF08000 gives 97 / 32 = 3.
    static std::vector<int> megabytes() {
        std::vector<int> seen;
        for (const uint32_t bank : {0x00, 0x20, 0x80, 0xA0, 0xC0, 0xD0, 0xE0, 0xF0}) {
            seen.push_back(rom_at(long_address(bank, 0x8000)) / 32);
        }
        return seen;
    }
};

TEST_F(Sa1SaveState, TheRomLayoutComesBackWhateverItWasBeforeTheLoad) {
    // The first two cases end with the same whole banks, but writing the registers moves the half
    // banks at 0x80 and 0xA0 from megabytes 0 and 1 to 2 and 3. The state therefore has to tell a
    // written register from an untouched one, even where the value is the same.
    const struct {
        uint16_t first_register;
        Bytes values;
        std::vector<int> megabytes;
    } cases[] = {
        {SA1_CXB, {}, {0, 1, 0, 1, 0, 1, 2, 3}},
        {SA1_CXB, {0, 1, 2, 3}, {0, 1, 2, 3, 0, 1, 2, 3}},
        {SA1_FXB, {3}, {0, 1, 0, 3, 0, 1, 2, 3}},
        {SA1_CXB, {3, 0}, {3, 0, 0, 1, 3, 0, 2, 3}},
    };
    for (const auto& c : cases) {
        insert_game();
        write(c.first_register, c.values);
        const Bytes state = state_write();

        insert_game();
        ASSERT_TRUE(state_load(state));
        EXPECT_EQ(megabytes(), c.megabytes);
        const Bytes saved_again = state_write();
        // This spoils the layout, so the second load has to restore it from a state that was
        // itself saved after a load.
        write(SA1_CXB, {2, 2, 1, 0});
        ASSERT_TRUE(state_load(saved_again));
        EXPECT_EQ(megabytes(), c.megabytes);
    }
}

TEST_F(Sa1SaveState, WithoutTheMemoOnlyChangedBankRegistersCountAsWritten) {
    insert_game();
    // Setting the register directly leaves no record of a write. EXB differs from its starting
    // value of 2, so it alone counts as written, and the half banks at 0x80 follow it to megabyte
    // 1.
    sa1_register(SA1_EXB) = 1;
    sa1_restore_after_load();
    EXPECT_EQ(megabytes(), (std::vector{0, 1, 1, 1, 0, 1, 1, 3}));
}

TEST_F(Sa1SaveState, TheSa1IsLeftInTheConditionItWasSavedIn) {
    const auto loop = [](const Bytes& program) {
        start(program, WAIT_LOOP);
        run_slices(1);
    };
    const struct {
        const char* what;
        std::function<void()> before_saving;
    } cases[] = {
        {"never started", [] {}},
        {"running",
         [&] {
             loop({NOP, NOP, NOP});
         }},
        {"waiting",
         [&] {
             // The 0x38 is SEC: a set carry makes the saved flags differ from those after a reset.
             loop({0x38, WAI});
         }},
        {"pixel window",
         [] {
             write(SA1_BMAPS, {3, 0x85}), write(SA1_BBF, {0x80});
         }},
        {"pixel window after a reset", [&] { write(SA1_BMAP, {0x85}), loop({WAI}); }},
        {"type 1 armed",
         [] {
             write(SA1_DCNT, {0xB0, 0, 0, 0, 0, 0, 0});
         }},
    };
    const auto condition = [] {
        const Sa1State& s = sa1_state;
        return std::tuple(sa1_has_started(), s.waiting_for_interrupt, s.bwram_window,
                          memory_map.bwram, s.bitmap_format, s.read_map[6], s.conv_count,
                          sa1_pack_p(), sa1_registers.pc);
    };
    for (const auto& c : cases) {
        insert_sa1(0x10000, "ZX3J");
        c.before_saving();
        const auto saved = condition();
        const Bytes state = state_write();
        // Each state is loaded over all six conditions, its own included, so nothing from the
        // previous one may linger.
        for (const auto& other : cases) {
            insert_sa1(0x10000, "ZX3J");
            other.before_saving();
            ASSERT_TRUE(state_load(state));
            EXPECT_EQ(condition(), saved) << c.what << " over " << other.what;
        }
    }
}

TEST_F(Sa1SaveState, AnIdleSa1RunsAfterALoadUntilItHaltsAgain) {
    insert_sa1(0x10000, "ZX3J");
    keep_log();
    start({0x80, 0xFE}, WAIT_LOOP);
    run_slices(1);
    ASSERT_TRUE(state_load(state_write()));
    EXPECT_TRUE(sa1_state.executing);
    run_slices(1);
    EXPECT_EQ(log(), HALTED + HALTED);
}

TEST_F(Sa1SaveState, ALoadCanDisarmTheIdleHaltButNeverArmsIt) {
    insert_sa1(0x10000, "ZX3J");
    // The branch goes back to INX, so X changes on each pass and the loop is not idle. Running it
    // disarms the halt.
    start({INX, 0x80, 0xFD}, WAIT_LOOP);
    const Bytes armed = state_write();
    run_slices(1);
    const Bytes disarmed = state_write();

    insert_sa1(0x10000, "ZX3J");
    // The order matters: once the first state has disarmed the halt, loading the armed one must
    // not bring it back.
    for (const Bytes& state : {disarmed, armed}) {
        ASSERT_TRUE(state_load(state));
        start({0x80, 0xFE}, WAIT_LOOP);
        run_slices(10);
        EXPECT_TRUE(sa1_state.executing);
    }
}

TEST_F(Sa1SaveState, AnSa1ThatWasHeldInResetStaysStillUntilItIsWoken) {
    insert_sa1(0x10000, "ZX3J");
    start({0x80, 0xFE});
    // The reset bit alone does not stop a running SA-1; it is the load that takes the set bit to
    // mean held in reset.
    write(SA1_CCNT, {CCNT_RESET});
    ASSERT_TRUE(state_load(state_write()));
    EXPECT_FALSE(sa1_state.executing);
    write(WAKE_BYTE, {1});
    EXPECT_TRUE(sa1_state.executing);
}

// The sanitizers do most of the checking here.
TEST_F(Sa1SaveState, NoiseInEveryRegisterAndMemoryCannotReachTheRom) {
    diagnostic_streams.output = nullptr;
    std::mt19937 random{1};
    const auto noise = [&] { return offset_of(random()); };
    std::generate_n(memory_map.rom, memory_map.rom_size, noise);
    std::generate_n(memory_map.sram, SRAM_SIZE, noise);
    const Bytes rom = bytes_at(memory_map.rom, ROM_AREA_SIZE);
    for (int round = 0; round < 200; ++round) {
        std::generate_n(memory_map.io_image, IO_IMAGE_SIZE, noise);
        sa1_registers = {noise(), low_byte(noise()), low_byte(noise()), noise(), noise(),
                         noise(), noise(),           noise(),           noise()};
        sa1_state.math_mode = random();
        // With the sum at its maximum, adding any positive product would overflow.
        sa1_state.math_result = INT64_MAX;
        sa1_restore_after_load();
        for (int i = 0; i < 300; ++i) {
            sa1_write_register(random(), SA1_REGISTERS_FIRST + random() % 0x60);
            run_slices(2);
        }
        // Bank 0x41 is the second 64 KB of BW-RAM, so a long count can run past the end of its 128
        // KB.
        sa1_char_conv_type1({.a_bank = 0x41, .a_address = noise(), .byte_count = noise()});
    }
    // Comparing inside EXPECT_TRUE keeps a failure from printing the whole ROM.
    EXPECT_TRUE(bytes_at(memory_map.rom, ROM_AREA_SIZE) == rom);
}

}  // namespace
