/*
 * Checks the state format that the emulator itself writes, from the lengths of its blocks to what
 * the machine does after a load. In most tests saved() parses the output of state_write(), the
 * test edits the blocks or the live machine, load() puts the state back, and the globals or a few
 * more frames show the result. The machine is global, so order matters: a state has to be saved
 * before the machine is changed away from it, and the cartridge has to be in place before the
 * load.
 */
#include "cartridge/state/state_test.h"
#include "chips/sdd1/sdd1.h"
#include "chips/srtc/srtc.h"
#include "core/bus.h"
#include "core/cpu.h"
#include "core/io_registers.h"
#include "core/ppu.h"
#include "core/settings.h"
#include "sa1/sa1.h"
#include "sound/mixer.h"

namespace {

using testing::Each;

class OwnState : public StateTest {
protected:
    static void restart(bool sound, const std::string& cartridge) {
        ASSERT_TRUE(headless_init(sound));
        // Gives the output its default values, so that mute or an open output from earlier in the
        // test is not carried over.
        sound_output = {};
        insert_file(cartridge);
    }

    static bool hears_something() {
        // Drops what was recorded before, so only the ten frames run here count. One byte other
        // than 0 is enough.
        headless.sound.clear();
        headless.record_sound = true;
        run_frames(10);
        return std::ranges::any_of(headless.sound, [](uint8_t byte) { return byte != 0; });
    }
};

TEST_F(OwnState, IsALineAndBlocksOfFixedLengthsPaddedWithZeros) {
    insert(SA1_CARTRIDGE);
    run_frames(1);
    const std::string name = folder.path("game.smc") + '\0';
    const struct {
        const char* tag;
        // The bytes from "packed" on must be 0: in CPU, bytes 33 to 71. Where it is left out it
        // equals the length, and the check below looks at an empty range.
        size_t length, packed = length;
    } expected[] = {
        {"NAM", name.size()}, {"CPU", 72, 33},    {"REG", 24, 16}, {"PPU", 2871, 2625},
        {"DMA", 286, 152},    {"VRA", 65536},     {"RAM", 131072}, {"SRA", 131072},
        {"FIL", 32768},       {"APU", 251, 221},  {"ARE", 17, 7},  {"ARA", 65536},
        {"SOU", 1564, 984},   {"SA1", 32905, 24}, {"SAR", 24, 16},
    };
    BlockFile file = saved();
    EXPECT_TRUE(file.bytes() == state_write());  // so the headers have the right form
    EXPECT_EQ(file.first_line, "#!qorvex:0001\n");
    EXPECT_EQ(file["NAM"], Bytes(name.begin(), name.end()));
    // Has to stop the test when it fails, since the loop uses the same index for both lists.
    ASSERT_EQ(file.blocks.size(), std::size(expected));
    for (size_t i = 0; i < file.blocks.size(); ++i) {
        const auto& [tag, payload] = file.blocks[i];
        EXPECT_EQ(tag, expected[i].tag);
        ASSERT_EQ(payload.size(), expected[i].length) << tag;
        EXPECT_THAT(std::span(payload).subspan(expected[i].packed), Each(0)) << tag;
    }
}

TEST_F(OwnState, ARefusedStateChangesNothing) {
    insert(SA1_CARTRIDGE);
    BlockFile good = saved();
    // A load that copied blocks before it had checked the whole file would leave 0xEE in the
    // battery RAM, and expect_refused() would see it when it compares the states.
    std::ranges::fill(good["SRA"], 0xEE);
    expect_refused_wherever_cut(good);

    const struct {
        void (*spoil)(BlockFile&);
        const char* reason;
    } cases[] = {
        {[](BlockFile& f) { f = {}; }, "Not a save state"},
        {[](BlockFile& f) { f.first_line[7] = 'X'; }, "Not a save state"},
        {[](BlockFile& f) { f = {"#!qorvex:00"}; }, "first line"},
        {[](BlockFile& f) { f.first_line = "#!qorvex:0002\n"; }, "version 2"},
        {[](BlockFile& f) { f["NAM"].clear(); }, "NAM block is too short"},
        {[](BlockFile& f) { f["PPU"].resize(2624); }, "PPU block is too short"},
        {[](BlockFile& f) { f["FIL"].clear(); }, "FIL block is too short"},
        {[](BlockFile& f) { f.remove("FIL"); }, "FIL block is missing"},
        {[](BlockFile& f) { f.remove("SOU"); }, "SOU block is missing"},
        {[](BlockFile& f) { f.remove("SAR"); }, "SAR block is missing"},
    };
    for (const auto& c : cases) {
        // Each case spoils a fresh copy, so that the reason found belongs to that one change.
        BlockFile file = good;
        c.spoil(file);
        expect_refused(file.bytes(), c.reason);
    }
}

TEST_F(OwnState, BlocksMayBeLongerOrShorterThanWeWriteThem) {
    BlockFile file = saved();
    // An older version than the 1 we write is accepted, while version 2 is refused above.
    file.first_line = "#!qorvex:0000\n";
    file["NAM"].assign(5000, 'x');
    // The packed length from the first test, and so the shortest PPU block that loads; with 2624
    // bytes it is refused.
    file["PPU"].resize(2625);
    // The 100 bytes too many must be dropped and not written behind the video RAM.
    file["VRA"].assign(VRAM_SIZE + 100, 0x11);
    file["RAM"].assign(2, 0x22);
    file["SRA"].back() = 0x33;
    // A block with an unknown tag is passed over.
    file.blocks.push_back({"NEW", {1, 2, 3}});
    load(file);

    EXPECT_EQ(memory_map.vram[VRAM_SIZE - 1], 0x11);
    EXPECT_EQ(memory_map.vram[VRAM_SIZE], 0);  // the arena's margin
    EXPECT_EQ(memory_map.ram[1], 0x22);
    EXPECT_EQ(memory_map.ram[2], 0x55);  // as the reset left it
    EXPECT_EQ(memory_map.sram[SRAM_SIZE - 1], 0x33);
}

TEST_F(OwnState, SoundIsOnAfterALoadIfTheStateHasIt) {
    const std::string music = built_cartridge("layers");
    restart(true, music);
    run_frames(60);
    const BlockFile with_sound = saved();
    BlockFile without_sound = with_sound;
    for (const char* tag : {"APU", "ARE", "ARA", "SOU"}) without_sound.remove(tag);

    load(without_sound);
    EXPECT_FALSE(settings.sound_emulation);
    EXPECT_FALSE(hears_something());
    // With sound off, the four sound blocks are not written, which leaves FIL as the last one.
    EXPECT_EQ(saved().blocks.back().tag, "FIL");
    EXPECT_TRUE(sound_output.mute) << "Saving has unmuted the output";
    load(with_sound);
    EXPECT_TRUE(hears_something());

    restart(false, music);  // No output is open, and the rate is 0.
    load(with_sound);
    EXPECT_TRUE(settings.sound_emulation);
    // The sound CPU runs on from the state while no output is open; opening one afterwards must be
    // enough to hear it.
    run_frames(2);
    ASSERT_TRUE(sound_open_output(settings.sound_quality, settings.stereo));
    EXPECT_TRUE(hears_something());
}

TEST_F(OwnState, AStateFromBeforeTheFirstFrameStillBootsTheSoundCpu) {
    restart(true, built_cartridge("layers"));
    // No frame has run yet, so the state holds a sound CPU that has still to be booted by the
    // program.
    load(saved());
    run_frames(60);
    EXPECT_TRUE(hears_something());
}

TEST_F(OwnState, TheSa1RunsOnlyIfBothTheStateAndTheCartridgeHaveIt) {
    const BlockFile plain = saved();
    ASSERT_TRUE(headless_init(false));
    insert(SA1_CARTRIDGE);
    BlockFile running = saved();
    running["FIL"][SA1_REGISTERS_FIRST] = 0;  // out of reset
    // The nine blocks from NAM to FIL, then SA1 and SAR. Sound is off, so its four blocks are not
    // among them.
    ASSERT_EQ(running.blocks.size(), 11U);    // "SA1" follows "FIL"

    load(running);
    EXPECT_TRUE(sa1_state.executing);
    load(plain);
    EXPECT_FALSE(sa1_state.executing);
    // Back to the plain cartridge: the state still has its SA-1 blocks, but there is no chip to
    // run.
    insert();
    load(running);
    EXPECT_FALSE(sa1_state.executing);
}

TEST_F(OwnState, TheRomSpeedAndThePaletteFollowFromWhatWasSaved) {
    const BlockFile slow = saved();
    io_write_cpu(1, MEMSEL);
    io_write_ppu(0x0F, INIDISP);
    // Red 31 at full brightness becomes 31 << 11 = 0xF800 in the colour table, which is worked out
    // again after the load.
    io_write_ppu(0x1F, CGDATA);  // colour 0 is red
    // Puts the program in a bank that MEMSEL speeds up, so the CPU's own speed must come out as 6
    // and not 8.
    cpu_registers.pb = 0x80;
    const BlockFile fast = saved();

    load(slow);
    EXPECT_EQ(memory_map.block_cycles[block_of(0x808000)], 8);
    load(fast);
    EXPECT_EQ(cpu_state.mem_speed, 6);
    EXPECT_EQ(ppu_runtime.colour_table[0], 0xF800);
    EXPECT_FALSE(ppu_runtime.render_this_frame);
}

TEST_F(OwnState, TheNextEventIsTheOneAfterTheSavedOne) {
    // Event 0 is due at 1024 and event 1 at 1368; the timer comes in between if it is after the
    // saved target and before the next of these. After H-blank, 1100 comes before 1368 and wins,
    // but 1369 is too late. After the line's end, 1100 is behind 1024 and loses.
    const struct {
        LineEvent saved_event;
        int16_t timer;
        int next_event, next_target;
    } cases[] = {
        {LINE_EVENT_HBLANK, 1369, 1, 1368},
        {LINE_EVENT_TIMER_AFTER_HBLANK, 500, 1, 1368},  // not after the saved target
        {LINE_EVENT_HBLANK, 1100, 3, 1100},
        {LINE_EVENT_END, 1100, 0, 1024},
        {LINE_EVENT_TIMER_BEFORE_HBLANK, 600, 2, 600},
    };
    for (const auto& c : cases) {
        cpu_state.next_event = c.saved_event;
        cpu_state.run_target = 500;
        ppu.h_irq_enabled = true;
        ppu.h_irq_position = c.timer;
        load(saved());
        EXPECT_EQ(cpu_state.next_event, c.next_event);
        EXPECT_EQ(cpu_state.run_target, c.next_target);
    }
}

// A DMA that lasts the whole of V-blank leaves the NMI pending at the end of the frame.
TEST_F(OwnState, APendingNmiIsStillTaken) {
    Bytes image = cartridge_image({.program = {0x80, 0xFE, 0xE6, 0x10, 0x80, 0xFE}});  // INC $10
    // The NMI vector of emulation mode, $FFFA, is at 0x7FFA in the image. It points to the INC
    // behind the first endless loop, and a second loop follows, so the count is 1 only if the
    // pending NMI is taken.
    put_little_endian(image, 0x7FFA, 2, 0x8002);
    insert_image(image);
    memory_map.ram[0x10] = 0;
    cpu_state.flags = EVENT_NMI;
    load(saved());
    run_frames(1);
    EXPECT_EQ(memory_map.ram[0x10], 1);
}

TEST_F(OwnState, AProgramGoesOnInTheSdd1WindowThatItHadChosen) {
    Bytes image = cartridge_image({.size = 0x200000, .map_mode = 0x32, .type = 0x43});
    std::ranges::copy(Bytes{0xE6, 0x10, 0x80, 0xFE}, image.begin() + 0x100000);  // INC $10
    insert_image(image);
    ASSERT_TRUE(settings.sdd1);
    // Shows the ROM's second megabyte at bank 0xC0, where the program was put at 0x100000. If the
    // load lost this choice, the CPU would run other bytes and the count would stay 0.
    io_write_cpu(1, SDD1_BANK_FIRST);
    cpu_registers.pb = 0xC0;
    cpu_registers.pc = memory_map.ram[0x10] = 0;
    load(saved());
    run_frames(1);
    EXPECT_EQ(memory_map.ram[0x10], 1);
}

TEST_F(OwnState, TheClockTravelsBehindTheBatteryRam) {
    insert({.size = 0x10000, .hirom = true, .map_mode = 0x35, .type = 0x55, .sram_size = 3});
    ASSERT_TRUE(settings.srtc);
    for (const uint8_t nibble : {0xE, 0, 7, 5, 9, 5, 3, 2, 1, 3, 12, 9, 9, 9, 0xD}) {
        srtc_write(nibble);
    }
    const BlockFile file = saved();
    // Wipes the clock, so what is read below can only come from the state. The 0xD that starts
    // reading is not sent again, so the read position must be saved too: first 0xF, then 7, the
    // first digit that was set.
    srtc_reset();
    load(file);
    EXPECT_EQ(srtc_read(), 0xF);
    EXPECT_EQ(srtc_read(), 7);
}

}  // namespace
