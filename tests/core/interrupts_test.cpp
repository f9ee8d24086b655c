// Interrupts, waiting, and the timing of a frame.
#include "core/core_test.h"
#include "core/host.h"
#include "sound/apu.h"

namespace {

constexpr uint8_t NOP = 0xEA, CLI = 0x58, WAI = 0xCB;

class Interrupts : public CoreTest {
protected:
    static constexpr uint16_t NMI_HANDLER = 0x9000, IRQ_HANDLER = 0xA000;

    void SetUp() override {
        CoreTest::SetUp();
        put(START, Bytes(0x3000, NOP));
        put(0xFFEA, {0x00, 0x90, 0, 0, 0x00, 0xA0});
    }

    // Steps until the handler has been entered, and returns the address that it would return to.
    static uint16_t interrupted_at(uint16_t handler) {
        for (int i = 0; i < 20 && cpu_registers.pc != handler + 1; ++i) step();
        return cpu_registers.pc == handler + 1 ? mem_read_word(cpu_registers.s + 2) : 0;
    }

    // Runs a frame in which the IRQ handler latches the beam's position and counts.
    static void run_timer_frame(uint8_t enables, uint16_t h, uint16_t v) {
        //                LDA SLHV          LDA TIMEUP        INX   RTI
        put(IRQ_HANDLER, {0xAD, 0x37, 0x21, 0xAD, 0x11, 0x42, 0xE8, 0x40});
        start({WAI, 0x80, 0xFD}, {.p = FLAG_MEMORY_8, .s = 0x1FF});
        mem_write_word(h, HTIMEL);
        mem_write_word(v, VTIMEL);
        write(NMITIMEN, {enables});
        frame_run();
        write(NMITIMEN, {0});
        cpu_state.waiting_for_interrupt = false;
    }
};

TEST_F(Interrupts, AnNmiComesThreeInstructionsLateAndCannotBeMasked) {
    start({}, {.p = FLAG_IRQ_DISABLE, .s = 0x1FF});
    cpu_state.flags = EVENT_NMI;
    cpu_state.nmi_delay = cpu_state.nmi_delay_reload;
    EXPECT_EQ(interrupted_at(NMI_HANDLER), START + 3);
    EXPECT_EQ(cpu_state.cycles - 12, 4 * 14 + 36 + 16);  // less our own look at the stack
}

TEST_F(Interrupts, EnablingTheNmiWhileItsFlagIsUpRaisesItAfterTheNextInstruction) {
    const Bytes enable{0xA9, 0x80, 0x8D, 0x00, 0x42};  // LDA #$80, STA NMITIMEN
    const Bytes disable{0x9C, 0x00, 0x42};             // STZ NMITIMEN
    const Bytes read_flag{0xAD, 0x10, 0x42};           // LDA RDNMI
    const struct {
        const char* name;
        uint8_t flag, enabled_before;
        Bytes program;
        uint16_t returns_to;  // 0: not raised
    } cases[] = {
        {"switched on", RDNMI_VBLANK, 0, enable + disable, START + 8},
        {"already on", RDNMI_VBLANK, NMITIMEN_NMI, enable, 0},
        {"after the flag was read", RDNMI_VBLANK, 0, read_flag + enable, 0},
        {"without the flag", 0, 0, enable, 0},
    };
    for (const auto& c : cases) {
        write(NMITIMEN, {c.enabled_before});
        memory_map.io_image[RDNMI] = c.flag | RDNMI_CPU_VERSION;
        cpu_state.flags = 0;
        put(START, Bytes(0x20, NOP));
        start(c.program, {.p = FLAG_MEMORY_8, .s = 0x1FF});
        EXPECT_EQ(interrupted_at(NMI_HANDLER), c.returns_to) << c.name;
    }
}

TEST_F(Interrupts, AMaskedIrqWaitsForTheInstructionAfterCli) {
    start({NOP, NOP, NOP, NOP, NOP, CLI}, {.p = FLAG_IRQ_DISABLE, .s = 0x1FF});
    irq_raise(IRQ_V_TIMER);
    EXPECT_EQ(interrupted_at(IRQ_HANDLER), START + 7);
}

TEST_F(Interrupts, IMasksAnIrqOnlyFromTheBoundaryAfterTheNext) {
    constexpr uint8_t SEI = 0x78, REP = 0xC2, SEP = 0xE2, PLP = 0x28, RTI = 0x40;
    constexpr uint16_t RETURN = START + 0x10;
    // The IRQ may be taken from the first boundary after the instruction on, or from the second
    // with a delay of 1. The stack holds what PLP or RTI pulls.
    const struct {
        const char* name;
        Bytes program;
        uint16_t p;
        Bytes stack;
        uint16_t returns_to;  // 0: not taken
    } cases[] = {
        {"CLI", {CLI}, FLAG_IRQ_DISABLE, {}, START + 2},
        {"REP #$04", {REP, 0x04}, FLAG_IRQ_DISABLE, {}, START + 3},
        {"PLP clearing I", {PLP}, FLAG_IRQ_DISABLE, {0x00}, START + 2},
        {"SEI", {SEI}, 0, {}, START + 1},
        {"SEP #$04", {SEP, 0x04}, 0, {}, START + 2},
        {"PLP setting I", {PLP}, 0, {FLAG_IRQ_DISABLE}, START + 1},
        {"RTI clearing I", {RTI}, FLAG_IRQ_DISABLE, {0x00, 0x10, 0x80, 0x00}, RETURN},
        {"CLI, RTI setting I",
         {CLI, RTI},
         FLAG_IRQ_DISABLE,
         {FLAG_IRQ_DISABLE, 0x10, 0x80, 0x00},
         0},
    };
    for (const auto& c : cases) {
        put(START, Bytes(0x20, NOP));
        start(c.program, {.p = c.p, .s = 0x1FF});
        std::ranges::copy(c.stack, memory_map.ram + 0x200);
        irq_raise(IRQ_V_TIMER);
        cpu_state.irq_delay = c.p & FLAG_IRQ_DISABLE ? 0 : 1;
        EXPECT_EQ(interrupted_at(IRQ_HANDLER), c.returns_to) << c.name;
        irq_clear(IRQ_V_TIMER);
    }

    // An IRQ that ends WAI with I set waits for CLI, and then for one more instruction.
    start({WAI, CLI}, {.p = FLAG_IRQ_DISABLE, .s = 0x1FF});
    step();
    irq_raise(IRQ_V_TIMER);
    EXPECT_EQ(interrupted_at(IRQ_HANDLER), START + 3);
}

TEST_F(Interrupts, AnIrqThatIsAcknowledgedInTimeIsDropped) {
    start({});
    irq_raise(IRQ_H_TIMER);
    EXPECT_EQ(read(TIMEUP, 2), (Bytes{0xC2, 0x42}));
    EXPECT_EQ(interrupted_at(IRQ_HANDLER), 0);
}

TEST_F(Interrupts, SwitchingBothTimersOffDropsTheirIrq) {
    constexpr uint8_t ALL = IRQ_H_TIMER | IRQ_V_TIMER | IRQ_SUPERFX;
    const struct {
        uint8_t enables, sources_left;
    } cases[] = {
        {0x00, IRQ_SUPERFX},
        {NMITIMEN_NMI | NMITIMEN_AUTO_JOYPAD, IRQ_SUPERFX},
        {NMITIMEN_H_TIMER, ALL},
        {NMITIMEN_V_TIMER, ALL},
    };
    for (const auto& c : cases) {
        irq_raise(ALL);
        write(NMITIMEN, {c.enables});
        EXPECT_EQ(cpu_state.irq_sources, c.sources_left) << +c.enables;
        EXPECT_EQ(read(TIMEUP, 1)[0] & 0x80, c.sources_left == ALL ? 0x80 : 0) << +c.enables;
    }

    irq_clear(ALL);
    write(NMITIMEN, {NMITIMEN_H_TIMER});
    start({});
    irq_raise(IRQ_H_TIMER);
    write(NMITIMEN, {0});
    EXPECT_EQ(interrupted_at(IRQ_HANDLER), 0) << "the line has dropped";
}

TEST_F(Interrupts, WaiLastsUntilAnInterruptWhichReturnsBehindIt) {
    start({WAI});
    cpu_run(1001);
    EXPECT_EQ(cpu_state.cycles, 1020) << "whole turns of 20 cycles";
    irq_raise(IRQ_SUPERFX);
    EXPECT_EQ(interrupted_at(IRQ_HANDLER), START + 1);
}

TEST_F(Interrupts, APollingLoopIsSkippedOnceItHasProvedIdle) {
    const Bytes loop{0xA5, 0x10, 0xD0, 0xFC};  // LDA $10, BNE: 44 cycles a turn
    start(loop, {.p = FLAG_MEMORY_8});
    cpu_state.wait_counter = 3;
    cpu_run(2 * 44);
    EXPECT_EQ(cpu_state.wait_counter, 0U);
    cpu_run(1001);
    EXPECT_EQ(cpu_state.cycles, 1001);
    EXPECT_GE(sound_io.cycles, 1001);

    settings.idle_loop_skip = false;
    start(loop, {.p = FLAG_MEMORY_8});
    cpu_run(1001);
    EXPECT_EQ(cpu_state.cycles, 23 * 44);
}

TEST_F(Interrupts, WithoutASoundCpuALoopOnItsPortsEndsByItself) {
    settings.sound_emulation = false;
    start({0xAD, 0x40, 0x21, 0x38, 0xB0, 0xFA}, {.p = FLAG_MEMORY_8});  // LDA APUIO0, SEC, BCS
    for (int i = 0; i < 3; ++i) step();
    EXPECT_EQ(cpu_registers.pc, START + 6);
}

TEST_F(Interrupts, TimersFireWhereTheyAreSet) {
    // From the IRQ to the handler's latch: 36 + 16 to enter and 30 to read, 82 cycles or 20 dots.
    // The turn of WAI that was under way adds up to 5 more.
    const struct {
        uint8_t enables;
        uint16_t h, v, count, last_line, dot;
    } cases[] = {
        {NMITIMEN_V_TIMER, 200, 100, 1, 100, 20},
        {NMITIMEN_V_TIMER | NMITIMEN_H_TIMER, 100, 50, 1, 50, 120},
        {NMITIMEN_V_TIMER | NMITIMEN_H_TIMER, 280, 60, 1, 60, 300},
        {NMITIMEN_V_TIMER | NMITIMEN_H_TIMER, 100, 240, 1, 240, 120},
        {NMITIMEN_V_TIMER | NMITIMEN_H_TIMER, 280, 240, 1, 240, 300},
        {NMITIMEN_H_TIMER, 100, 50, 262, 261, 120},
    };
    for (const auto& c : cases) {
        run_timer_frame(c.enables, c.h, c.v);
        EXPECT_EQ(cpu_registers.x, c.count);
        EXPECT_EQ(ppu.hv_latched_v, c.last_line);
        EXPECT_NEAR(ppu.hv_latched_h, c.dot + 3, 3);
    }

    settings.pal = true;
    run_timer_frame(NMITIMEN_H_TIMER, 100, 0);
    EXPECT_EQ(cpu_registers.x, 312);
}

TEST_F(Interrupts, APollSeesTheHBlankOfEveryLineInVBlank) {
    start(
        {
            0xAD, 0x12, 0x42,  // 8000 LDA HVBJOY, until V-blank
            0x10, 0xFB,        //      BPL 8000
            0xAD, 0x12, 0x42,  // 8005 LDA HVBJOY, until H-blank
            0x10, 0x0E,        //      BPL 8018, once V-blank is over
            0x29, 0x40,        //      AND #$40
            0xF0, 0xF7,        //      BEQ 8005
            0xAD, 0x12, 0x42,  // 800E LDA HVBJOY, until H-blank is over
            0x29, 0x40,        //      AND #$40
            0xD0, 0xF9,        //      BNE 800E
            0xE8,              //      INX
            0x80, 0xED,        //      BRA 8005
            0x80, 0xFE,        // 8018 BRA 8018
        },
        {.p = FLAG_MEMORY_8, .s = 0x1FF});
    ASSERT_TRUE(settings.idle_loop_skip);
    run_frames(2);
    EXPECT_EQ(cpu_registers.x, 262 - 225) << "lines 225 to 261";
}

TEST_F(Interrupts, TheNmiFlagFallsAsTheFrameBegins) {
    start({0x80, 0xFE});  // BRA to itself
    frame_run();          // V-blank raises the flag, and nothing reads it.
    //     LDA RDNMI         STA $10     BRA to itself
    start({0xAD, 0x10, 0x42, 0x85, 0x10, 0x80, 0xFE}, {.p = FLAG_MEMORY_8, .s = 0x1FF});
    frame_run();
    EXPECT_EQ(memory_map.ram[0x10], 0x42) << "read on line 0";
    EXPECT_EQ(mem_read_byte(RDNMI), 0xC2) << "raised again in V-blank";
}

TEST_F(Interrupts, AVTimerSetToThePresentLineFiresAtOnce) {
    cpu_state.scan_line = 210;
    mem_write_word(210, VTIMEL);
    game_fixes.ignore_late_virq = true;
    write(NMITIMEN, {NMITIMEN_V_TIMER});
    EXPECT_EQ(cpu_state.irq_sources, 0);
    game_fixes.ignore_late_virq = false;
    write(NMITIMEN, {NMITIMEN_V_TIMER});
    EXPECT_EQ(cpu_state.irq_sources, IRQ_V_TIMER);
}

TEST_F(Interrupts, AnAssembledCartridgeTakesInterruptsReadsThePadAndMovesData) {
    insert_file(built_cartridge("core_check"));
    shell_joypad_word = BUTTON_A | BUTTON_START | BUTTON_LEFT | BUTTON_RIGHT;
    run_frames(10);
    EXPECT_EQ(mem_read_word(0x100), 10) << "NMIs";
    EXPECT_EQ(mem_read_word(0x102), 10) << "IRQs";
    EXPECT_EQ(mem_read_word(0x104), 100) << "their line";
    EXPECT_EQ(mem_read_word(0x106), BUTTON_A | BUTTON_START | BUTTON_LEFT);
    const Bytes message = get(0x200, 12);
    EXPECT_EQ(std::string(message.begin(), message.end()), "Brindlefox!!");
    EXPECT_EQ(get(0x300, 4), (Bytes{0x11, 0x22, 0x33, 0x55}));
}

}  // namespace
