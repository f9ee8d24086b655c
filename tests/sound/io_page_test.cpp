/*
 * Works the sound CPU's registers at 0xF1 to 0xFF by direct reads and writes and by short
 * programs. Timer counts and incoming port values live in the RAM beneath their addresses, so
 * looking there shows a count without the clearing that a read brings. What the sound CPU sends
 * out is held apart, in ports_out.
 */
#include "sound/sound_test.h"

namespace {

class SoundIoPage : public SoundTest {
protected:
    void tick_lines(int count) {
        for (int i = 0; i < count; ++i) apu_tick_timers(line++);
    }

    int line = 1;
};

TEST_F(SoundIoPage, TimersCountScanLines) {
    const struct {
        int timer, target, lines, count;
    } cases[] = {
        {0, 1, 1, 0},  {0, 1, 2, 1},   {1, 5, 29, 2}, {1, 5, 30, 3}, {0, 0, 511, 0}, {0, 0, 512, 1},
        {0, 1, 34, 1}, {2, 0, 128, 2}, {2, 3, 1, 1},  {2, 3, 2, 2},  {2, 3, 3, 4},   {2, 1, 5, 4},
    };
    // Timers 0 and 1 tick on even lines and timer 2 four times a line. Target 0 stands for 256,
    // and the count keeps four bits: 34 lines are 17 ticks, which read as 1 with a target of 1.
    for (const auto& c : cases) {
        apu_reset();
        line = 1;
        apu_write_byte(0xFA + c.timer, c.target);
        apu_write_byte(0xF1, 1 << c.timer);
        tick_lines(c.lines);
        EXPECT_EQ(apu_read_byte(0xFD + c.timer), c.count) << c.target << " after " << c.lines;
        EXPECT_EQ(apu_read_byte(0xFD + c.timer), 0);
    }
}

TEST_F(SoundIoPage, OnlySwitchingATimerOnRestartsIt) {
    apu_write_byte(0xFA, 2);
    apu_write_byte(0xF1, 1);
    tick_lines(6);
    apu_write_byte(0xF1, 1);
    tick_lines(4);
    apu_write_byte(0xF1, 0);
    tick_lines(20);
    // Six lines and four more make five ticks, or two full counts of 2 and one tick over. The
    // second write of 1 did not restart the timer, and the 20 lines while it was off added
    // nothing.
    EXPECT_EQ(sound_cpu.ram[0xFD], 2);
    apu_write_byte(0xF1, 1);
    tick_lines(2);
    // Switching on cleared the count and the odd tick too; with that tick kept, this one would
    // have made a count of 1.
    EXPECT_EQ(sound_cpu.ram[0xFD], 0);
}

TEST_F(SoundIoPage, WhichInstructionsClearATimer) {
    const struct {
        const char* name;
        Bytes program;
        uint8_t left;
    } cases[] = {
        {"INC reads, and its write is lost", {0xAB, 0xFD}, 0},
        {"a store does not read", {0x8F, 0x01, 0xFD}, 5},
        {"an absolute read in page 1", {0x40, 0xE5, 0xFD, 0x00, 0x20}, 0},
        {"a direct read in page 1", {0x40, 0xE4, 0xFD, 0x20}, 5},
        {"OR1 with C set", {0x80, 0x0A, 0xFD, 0x00}, 5},
        {"AND1 with C set", {0x80, 0x4A, 0xFD, 0x00}, 0},
        {"a pointer", {0xF7, 0xFD}, 5},
    };
    // In page 1 a direct 0xFD means 0x01FD, which is plain RAM. OR1 has its answer when C is set
    // and skips the read, while AND1 needs the bit.
    for (const auto& c : cases) {
        sound_cpu.ram[0xFD] = 5;
        run(c.program);
        EXPECT_EQ(sound_cpu.ram[0xFD], c.left) << c.name;
    }
}

TEST_F(SoundIoPage, EachDirectionOfAPortIsItsOwn) {
    poke(SOUND_PORTS, {1, 2, 3, 4});
    for (int port = 0; port < 4; ++port) apu_write_byte(SOUND_PORTS + port, 10 + port);
    // Bit 4 clears incoming ports 0 and 1, and bit 5 clears 2 and 3.
    apu_write_byte(0xF1, 0x10);
    EXPECT_EQ(Bytes(sound_cpu.ram + 0xF4, sound_cpu.ram + 0xF8), Bytes({0, 0, 3, 4}));
    apu_write_byte(0xF1, 0x20);
    EXPECT_EQ(sound_ram_word(0xF6), 0);
    EXPECT_EQ(sound_io.ports_out, (std::array<uint8_t, 4>{10, 11, 12, 13}));
}

TEST_F(SoundIoPage, TheRamUnderTheBootRomKeepsWritesAndVectors) {
    apu_write_byte(0xFFD8, 0x34);
    apu_write_byte(0xFFD9, 0x12);
    EXPECT_EQ(apu_read_byte(0xFFD8), spc700_boot_rom[0x18]);
    poke(PROGRAM, {0x31});  // TCALL 3
    sound_cpu.pc = PROGRAM;
    step();
    // TCALL 3 takes its vector from 0xFFD8, and it comes from the RAM even while reads there show
    // the boot ROM.
    EXPECT_EQ(sound_cpu.pc, 0x1234);

    apu_write_byte(0xF1, 0x00);
    EXPECT_EQ(apu_read_byte(0xFFD8), 0x34);
    apu_write_byte(0xF1, 0x80);
    EXPECT_EQ(apu_read_byte(0xFFD8), spc700_boot_rom[0x18]);
}

}  // namespace
