#include <random>

#include "chips/superfx/run.h"
#include "chips/superfx_fixture.h"
#include "core/cpu.h"
#include "core/settings.h"

namespace gsu {
namespace {

class SuperFxRun : public SuperFxTest {
protected:
    static bool irq_pending() { return (cpu_state.irq_sources & IRQ_SUPERFX) != 0; }

    static void resume() {
        const uint8_t status = mem_read_byte(SFR);
        mem_write_byte(status & ~GO, SFR);
        mem_write_byte(status | GO, SFR);
    }
};

// As the console's reset leaves it, without the fixture's preparation.
class SuperFxReset : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        insert({.type = CARTRIDGE_TYPE});
    }
};

// The chip clears its status; every other register reads open bus until it is written.
TEST_F(SuperFxReset, ClearsTheStatusAlone) {
    const std::pair<uint32_t, uint8_t> window[] = {
        {SFR, 0},    {SFR + 1, 0},    {R0, 0x30},     {R0 + 31, 0x30}, {SCMR, 0x30},
        {VCR, 0x30}, {CBR + 1, 0x30}, {0x3100, 0x31}, {0x32FF, 0x32},
    };
    for (const char* after : {"the cartridge's reset", "a later reset"}) {
        for (const auto& [address, value] : window) {
            EXPECT_EQ(mem_read_byte(address), value) << std::hex << address << " after " << after;
        }
        mem_write_byte(Z | CY | S | OV, SFR);
        mem_write_byte(0x13, SFR + 1);
        system_reset();
    }
}

TEST_F(SuperFxReset, TheFirstRunStartsWithTheFlagsClear) {
    memory_map.rom[ORIGIN] = INC + 1;
    memory_map.rom[ORIGIN + 1] = STOP;
    mem_write_byte(OWNS_BUSES, SCMR);
    mem_write_byte(0x40, PBR);
    mem_write_word(ORIGIN, R0 + 30);
    EXPECT_EQ(mem_read_word(R0 + 2), 0x3031);
    EXPECT_EQ(mem_read_byte(SFR) & (Z | CY | S | OV | GO), 0);
}

TEST_F(SuperFxRun, TheWindowMasksBanksAndKeepsItsVersion) {
    for (const uint32_t address : {PBR, ROMBR, VCR, 0x32FFU}) mem_write_byte(0x92, address);
    EXPECT_EQ(mem_read_byte(PBR), 0x12);
    EXPECT_EQ(mem_read_byte(ROMBR), 0x12);
    EXPECT_EQ(mem_read_byte(VCR), 0x30);
    EXPECT_EQ(mem_read_byte(0x32FF), 0x92);
}

TEST_F(SuperFxRun, StopInterruptsUntilTheStatusIsReadUnlessMasked) {
    run({});
    EXPECT_FALSE(running());
    EXPECT_TRUE(irq_pending());
    EXPECT_EQ(mem_read_byte(SFR + 1), 0x80);
    EXPECT_EQ(mem_read_byte(SFR + 1), 0x00);
    EXPECT_FALSE(irq_pending());

    mem_write_byte(0x80, CFGR);
    run({});
    EXPECT_FALSE(irq_pending());
    EXPECT_EQ(mem_read_byte(SFR + 1), 0x00);
}

TEST_F(SuperFxRun, AProgramGoesOnBehindEachStop) {
    run({INC + 1, STOP, DEC + 1, INC + 2, STOP, DEC + 1, INC + 3});
    EXPECT_EQ(std::tuple(r(1), r(2), r(3)), std::tuple(1, 0, 0));
    resume();
    EXPECT_EQ(std::tuple(r(1), r(2), r(3)), std::tuple(1, 1, 0));
    set(15, r(15));
    EXPECT_EQ(std::tuple(r(1), r(2), r(3)), std::tuple(1, 1, 1));
}

TEST_F(SuperFxRun, AStartNeedsTheBusesAndMemoryToRunFrom) {
    // Memory is all STOPs, so a program that runs at all interrupts.
    const struct {
        uint8_t scmr, bank;
        uint16_t address;
        bool runs, go_stays;
    } cases[] = {
        {0x18, 0x00, 0x9000, true, false}, {0x18, 0x3F, 0x7FFF, false, false},
        {0x18, 0x5F, 0x1000, true, false}, {0x18, 0x60, 0x9000, false, false},
        {0x18, 0x73, 0x1000, true, false}, {0x18, 0x74, 0x9000, false, false},
        {0x10, 0x00, 0x9000, false, true}, {0x08, 0x70, 0x1000, false, true},
    };
    for (const auto& c : cases) {
        mem_read_byte(SFR + 1);
        mem_write_byte(c.scmr, SCMR);
        start(c.bank, c.address);
        EXPECT_EQ(std::pair(irq_pending(), running()), std::pair(c.runs, c.go_stays))
            << "case " << &c - cases;
    }
}

TEST_F(SuperFxRun, TheCacheAllowsAStartUntilTheMainCpuClearsGo) {
    const auto starts = [](uint16_t address) {
        mem_read_byte(SFR + 1);
        start(0x00, address);
        return irq_pending();
    };
    run({NOP, CACHE});
    EXPECT_EQ(mem_read_word(CBR), ORIGIN);
    EXPECT_TRUE(starts(ORIGIN + 0x1FF));
    EXPECT_FALSE(starts(ORIGIN + 0x200));
    EXPECT_FALSE(starts(ORIGIN - 1));

    mem_write_byte(0, SCMR);
    mem_write_byte(GO, SFR);
    mem_write_byte(0, SFR);
    mem_write_byte(OWNS_BUSES, SCMR);
    EXPECT_FALSE(starts(ORIGIN));
}

TEST_F(SuperFxRun, BanksWrapRoundImagesOfAnySize) {
    const struct {
        uint32_t pieces;  // of 32 KB
        uint8_t bank;
        uint16_t address;
        uint8_t piece;
    } cases[] = {
        {1, 0x00, 0x8100, 0},   {1, 0x3E, 0x0100, 0},   {1, 0x42, 0x0100, 0},
        {20, 0x13, 0x8100, 19}, {20, 0x29, 0x0100, 1},  {20, 0x55, 0x8100, 11},
        {64, 0x3F, 0x8100, 63}, {64, 0x5F, 0x8100, 63}, {64, 0x41, 0x0100, 2},
    };
    for (const auto& c : cases) {
        Bytes image = cartridge_image({.size = c.pieces * 0x8000, .type = CARTRIDGE_TYPE});
        for (uint32_t i = 0; i < c.pieces; ++i) image[i * 0x8000 + 0x100] = 0x80 + i;
        insert_image(image);
        prepare();
        mem_write_byte(c.bank, ROMBR);
        set(14, c.address);
        memory_map.sram[0] = GETB;
        start(0x70, 0);
        EXPECT_EQ(r(0), 0x80 + c.piece) << "case " << &c - cases;
    }
}

TEST_F(SuperFxRun, ABudgetSuspendsTheProgramEvenBetweenAPrefixAndItsInstruction) {
    settings.superfx_budget = true;
    Bytes code(348, INC + 1);  // with the NOP that begins a run and the prefix, 350
    code.insert(code.end(), {WITH + 2, SUB + 1});
    code.insert(code.end(), 1000, INC + 3);
    run(code);
    EXPECT_EQ(std::tuple(r(1), r(2), running(), irq_pending()), std::tuple(348, 0, true, false));

    mem_write_byte(mem_read_byte(SFR), SFR);  // G has not changed
    EXPECT_EQ(r(3), 0);
    mem_write_byte(1, CLSR);
    resume();
    EXPECT_EQ(std::tuple(r(2), r(3), running()), std::tuple(0x10000 - 348, 699, true));
    resume();
    EXPECT_EQ(std::tuple(r(3), running(), irq_pending()), std::tuple(1000, false, true));
}

// STW and two INCs of its register, the way a program stores words one after another, are three
// instructions: also where the register wraps, where the store writes over the second INC, and
// where the budget ends between them.
TEST_F(SuperFxRun, AStoreAndTheStepsPastItAreThreeInstructions) {
    set(0, 0x1234);
    set(1, 0xFFFF);
    run({STW + 1, INC + 1, INC + 1, STW + 1, INC + 1, INC + 1});
    EXPECT_EQ(std::tuple(r(1), flags()), std::tuple(3, 0));
    EXPECT_EQ(Bytes(memory_map.sram, memory_map.sram + 2), (Bytes{0x12, 0x34}));
    EXPECT_EQ(Bytes(memory_map.sram + 0xFFFE, memory_map.sram + 0x10000), (Bytes{0x12, 0x34}));

    // The first INC was fetched before the store; the second is INC R2 and a STOP by then.
    constexpr uint16_t CODE = 0x2000;
    std::ranges::copy(Bytes{STW + 1, INC + 1, INC + 1, STOP, STOP}, memory_map.sram + CODE);
    set(0, 0x00D2);
    set(1, CODE + 2);
    set(2, 0);
    start(0x70, CODE);
    EXPECT_EQ(std::tuple(r(1), r(2), running()), std::tuple(CODE + 3, 1, false));

    // With the NOP that begins a run, the budget ends after the first INC.
    settings.superfx_budget = true;
    set(1, 0x10);
    Bytes code(347, NOP);
    code.insert(code.end(), {STW + 1, INC + 1, INC + 1});
    run(code);
    EXPECT_EQ(std::tuple(r(1), running()), std::tuple(0x11, true));
    resume();
    EXPECT_EQ(std::tuple(r(1), running()), std::tuple(0x12, false));
}

TEST_F(SuperFxRun, AnEndlessProgramIsCutOffHoweverOftenItIsStarted) {
    // R1 counts the times that R12 has wrapped, 131072 instructions each.
    run({WITH + 15, TO + 13, LOOP, NOP, BRA, 0xFC, INC + 1});
    EXPECT_TRUE(running());
    EXPECT_FALSE(irq_pending());
    EXPECT_EQ(r(1), FX_RUN_CAP / 131072);

    for (int i = 0; i < 1000; ++i) resume();
    const uint16_t after_many = r(1);
    EXPECT_LE(after_many, FX_FULL_RESERVE / 131072 + 3);

    // The last start has its one full run, and then the program is left alone.
    run_frames(3);
    EXPECT_NEAR(r(1) - after_many, FX_RUN_CAP / 131072.0, 1);
}

TEST_F(SuperFxRun, AProgramThatOutrunsTheReserveStillFinishes) {
    // R1 times 131072 instructions, counted in R2. The fifth run is too much for one frame.
    for (int i = 0; i < 5; ++i) {
        ASSERT_FALSE(running());
        mem_read_byte(SFR + 1);
        set(1, 50);
        run({WITH + 15, TO + 13, LOOP, NOP, DEC + 1, BNE, 0xFB, INC + 2});
    }
    EXPECT_EQ(std::pair(running(), irq_pending()), std::pair(true, false));
    run_frames(1);
    EXPECT_EQ(std::tuple(r(2), running(), irq_pending()), std::tuple(250, false, true));
}

TEST_F(SuperFxRun, ABreakpointEndsTheRun) {
    fx_state.stop_mode = true;
    fx_state.stop_address = ORIGIN + 3;
    run({INC + 1, INC + 1, INC + 1, INC + 1});
    EXPECT_EQ(std::tuple(r(1), running(), fx_state.error_code), std::tuple(2, true, -1));
}

// A state file can put anything into the window and the RAM.
TEST_F(SuperFxRun, RandomProgramsWriteNothingButTheirRam) {
    settings.superfx_budget = true;
    Bytes before(memory_map.arena, memory_map.arena + ARENA_SIZE);
    uint8_t* window = memory_map.io_image + R0;
    std::minstd_rand random;
    const auto noise = [&] { return static_cast<uint8_t>(random() >> 8); };
    std::generate_n(memory_map.sram, BANK_SIZE, noise);
    for (int i = 0; i < 3000; ++i) {
        std::generate_n(window, 0x40, noise);
        window[SCMR - R0] |= OWNS_BUSES;
        if (i % 4 != 0) window[PBR - R0] = 0x70;
        mem_write_byte(noise(), R0 + 31);
    }
    std::copy_n(memory_map.sram, SRAM_SIZE, &before[SRAM_POSITION]);
    std::copy_n(window, 0x40, &before[IO_IMAGE_POSITION + R0]);
    EXPECT_TRUE(std::ranges::equal(before, std::span(memory_map.arena, ARENA_SIZE)));
}

}  // namespace
}  // namespace gsu
