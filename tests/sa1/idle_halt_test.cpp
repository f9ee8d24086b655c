/*
 * Runs the SA-1 in short waiting loops and counts the slices it takes until the emulator halts it.
 * The fixture inserts a game whose loop address and wake byte are known, and each test places its
 * code, runs slices until the CPU stops executing, and may wake it by a write or an interrupt. The
 * log, kept from the start, shows which halts and restarts were noted.
 */
#include "sa1/sa1_test.h"

namespace {

// The game with this code waits at WAIT_LOOP for a write of WAKE_BYTE.
class Sa1IdleHalt : public Sa1Test {
protected:
    static constexpr uint16_t WAIT_LOOP = 0x87F2, WAKE_BYTE = 0x30C4;

    void SetUp() override {
        Sa1Test::SetUp();
        insert_sa1(0x10000, "ZX3J");
        keep_log();
    }

    // One slice is one turn.
    static void start_waiting() { start({NOP, NOP, 0x80, 0xFC}, WAIT_LOOP); }

    static int turns_until_halted() {
        int turns = 0;
        // The limit ends the count for a loop that is never halted.
        for (; sa1_state.executing && turns < 100; ++turns) sa1_run_slice();
        return turns;
    }
};

TEST_F(Sa1IdleHalt, AWakeWriteBuysTwoTurnsAndAnInterruptOne) {
    write(WAKE_BYTE, {1});
    EXPECT_FALSE(sa1_state.executing) << "it has never been started";
    start_waiting();
    EXPECT_EQ(turns_until_halted(), 2);

    // The word starts one byte early, so its high byte lands on WAKE_BYTE and must not wake the
    // CPU.
    mem_write_word(0x0101, WAKE_BYTE - 1);
    EXPECT_FALSE(sa1_state.executing) << "only a word's low byte is compared";
    write(SA1_CCNT, {CCNT_RESET});
    write(WAKE_BYTE, {1});
    // A second write before a slice has run adds no turns and no second restart to the log.
    write(WAKE_BYTE, {2});
    EXPECT_EQ(turns_until_halted(), 2);

    start_waiting();
    EXPECT_EQ(turns_until_halted(), 1);
    write(SA1_CIE, {REQUEST_IRQ});
    write(SA1_CCNT, {REQUEST_IRQ});
    EXPECT_EQ(turns_until_halted(), 1);
    EXPECT_EQ(log(), HALTED + RESTARTED + HALTED + HALTED + HALTED);
}

TEST_F(Sa1IdleHalt, OnlyShortJumpsHaltAndCountingDisarmsThem) {
    const struct {
        const char* what;
        Bytes loop;
        bool halts;
    } cases[] = {
        {"JMP", {0x4C, 0xF2, 0x87}, true},
        {"BNE", {0xD0, 0xFE}, true},
        {"BEQ not taken, then BRL", {0xF0, 0xFE, 0x82, 0xFB, 0xFF}, false},
        {"JML", {0x5C, 0xF2, 0x87, 0x00}, false},
        {"INX", {INX, 0x80, 0xFD}, false},
        {"BNE after that", {0xD0, 0xFE}, false},
    };
    // The cases share one machine and their order matters: the last loop is the same as the
    // second, but comes after the INX loop.
    for (const auto& c : cases) {
        start(c.loop, WAIT_LOOP);
        run_slices(10);
        EXPECT_EQ(sa1_state.executing, !c.halts) << c.what;
    }
}

TEST_F(Sa1IdleHalt, WaiEndsTheSliceWithoutALogLine) {
    start({WAI, NOP, NOP, NOP});
    EXPECT_EQ(turns_until_halted(), 1);
    write(SA1_CIE, {REQUEST_IRQ});
    write(SA1_CCNT, {REQUEST_IRQ});
    run_slices(1);
    EXPECT_EQ(sa1_registers.pc, START + 4);
    EXPECT_EQ(log(), "");
}

TEST_F(Sa1IdleHalt, ItNeedsTheSettingButNotTheLog) {
    headless.sa1_log_path = folder.path("no such folder/sa1.log");
    settings.idle_loop_skip = false;
    start_waiting();
    EXPECT_EQ(turns_until_halted(), 100);
    settings.idle_loop_skip = true;
    EXPECT_EQ(turns_until_halted(), 2);
}

}  // namespace
