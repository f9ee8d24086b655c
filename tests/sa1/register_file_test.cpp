/*
 * Drives the SA-1's control, interrupt, vector and timer registers from both CPUs and checks what
 * each write starts, stops, raises or reports. A test usually places a program with start(),
 * writes a request and runs slices of three instructions, so the expected program counters are
 * counts of instruction bytes. A request shows up in a flag register and interrupts a CPU only if
 * that CPU's enable register lets it, which is why many tests enable and clear in a fixed order.
 */
#include "core/io_registers.h"
#include "sa1/sa1_test.h"

namespace {

class Sa1Registers : public Sa1Test {
protected:
    static constexpr uint16_t HANDLER = 0xA000;

    // Points the SA-1's interrupt vector at a run of NOPs, so that the distance from HANDLER tells
    // how many instructions ran there. CIE lets only the IRQ through; an NMI request stays a mere
    // flag.
    static void prepare_handler() {
        put(HANDLER, Bytes(8, NOP));
        write(SA1_CIV, {low_byte(HANDLER), high_byte(HANDLER)});
        write(SA1_CIE, {REQUEST_IRQ});
    }
};

TEST_F(Sa1Registers, OnlyTheEndOfResetStartsTheSa1) {
    EXPECT_FALSE(sa1_state.executing);
    // These leftovers show what a reset keeps. A survives whole, the banks and D go to 0, and X
    // and Y lose their high bytes because P = 0x134 makes the index registers 8 bits wide.
    sa1_registers = {.pb = 1, .db = 2, .a = 0x1234, .d = 3, .x = 0x5678, .y = 0x9ABC};
    start(Bytes(8, NOP));
    EXPECT_EQ(fields(sa1_registers),
              fields({.pc = START, .p = 0x134, .a = 0x1234, .s = 0x1FF, .x = 0x78, .y = 0xBC}));

    run_slices(1);
    write(SA1_CCNT, {0});
    write(SA1_CCNT, {CCNT_RESET});
    run_slices(1);
    EXPECT_EQ(sa1_registers.pc, START + 6) << "neither write resets or stops it";

    prepare_handler();
    // The same reset bit as before, but now together with an enabled request: the SA-1 stops and
    // the request stays on record.
    write(SA1_CCNT, {CCNT_RESET | REQUEST_IRQ});
    EXPECT_FALSE(sa1_state.executing);
    EXPECT_EQ(sa1_state.irq_sources, REQUEST_IRQ);
}

TEST_F(Sa1Registers, AnInterruptIsEnteredUntilItsSourceIsCleared) {
    prepare_handler();
    const struct {
        // Bit 8 of P is the emulation flag. With it set (0x139) the frame is status and return
        // address; without it (0x0C8) the program bank 0x80 is pushed as well. Both values have
        // decimal mode on and interrupts allowed, so entry has to change both flags.
        uint16_t p;
        Bytes frame;
    } modes[] = {{0x139, {0x39, 0x00, 0x90}}, {0x0C8, {0xC8, 0x00, 0x90, 0x80}}};
    start(Bytes(8, NOP));
    write(SA1_CCNT, {REQUEST_IRQ | REQUEST_NMI | 0x0C});
    for (const auto& mode : modes) {
        // The request was never cleared, so going back to START is enough for the next mode to
        // enter the handler again.
        set_registers({.pc = START, .pb = 0x80, .p = mode.p, .s = 0x1FF});
        run_slices(1);
        EXPECT_EQ(read(sa1_registers.s + 1, 0x1FF - sa1_registers.s), mode.frame);
        EXPECT_EQ(long_address(sa1_registers.pb, sa1_registers.pc), HANDLER + 3U);
        EXPECT_EQ(sa1_registers.p & (FLAG_DECIMAL | FLAG_IRQ_DISABLE), FLAG_IRQ_DISABLE);
    }

    EXPECT_EQ(sa1_read_byte(SA1_CFR), 0x9C);
    write(SA1_CIC, {0xE0});
    EXPECT_EQ(sa1_read_byte(SA1_CFR), 0x1C);
    // P becomes 0, which masks nothing. The NMI flag is still up in CFR, yet CIE does not enable
    // it, so three NOPs run undisturbed.
    set_registers({.pc = START});
    run_slices(1);
    EXPECT_EQ(sa1_registers.pc, START + 3);
}

TEST_F(Sa1Registers, AMaskedInterruptEndsAWaitAndALateEnableCounts) {
    settings.idle_loop_skip = false;
    start({WAI, NOP, WAI, NOP});
    write(SA1_CCNT, {REQUEST_IRQ});
    run_slices(2);
    EXPECT_EQ(sa1_registers.pc, START);
    prepare_handler();
    // The request, enabled only now, ends the first WAI, and the slice's NOP, WAI, NOP lead to
    // START + 4. The reset left interrupts masked in P, so nothing is pushed and S stays put.
    run_slices(1);
    EXPECT_EQ(sa1_registers.pc, START + 4) << "with a request pending, WAI does not wait";
    EXPECT_EQ(sa1_registers.s, 0x1FF);
}

TEST_F(Sa1Registers, ARequestReachesTheMainCpuOnceItIsEnabled) {
    sa1_write_byte(REQUEST_IRQ | 0x5A, SA1_SCNT);
    EXPECT_EQ(mem_read_byte(SA1_SFR), 0x5A);
    write(SA1_SIE, {REQUEST_IRQ});
    EXPECT_EQ(mem_read_byte(SA1_SFR), 0xDA);
    EXPECT_TRUE(cpu_state.flags & EVENT_IRQ);

    // Raising the interrupt would set the delay anew, so a 0 that survives the repeated enable
    // shows that nothing was raised.
    cpu_state.irq_delay = 0;
    write(SA1_SIE, {REQUEST_IRQ});
    EXPECT_EQ(cpu_state.irq_delay, 0U) << "raised a second time";

    write(SA1_SIC, {REQUEST_IRQ});
    write(SA1_SIE, {0});
    write(SA1_SIE, {REQUEST_IRQ});
    EXPECT_EQ(mem_read_byte(SA1_SFR), 0x5A);
    EXPECT_FALSE(cpu_state.flags & EVENT_IRQ);
}

// The SA-1 may write its own control register too, and what that does holds from the next
// instruction on, in the middle of a slice.
TEST_F(Sa1Registers, TheSa1sOwnControlWritesTakeHoldAtOnce) {
    constexpr uint8_t LDA_IMMEDIATE = 0xA9, STA = 0x8D, STZ = 0x9C;
    // 0x2200 is the SA-1's control register. STA sets the reset bit and STZ clears it, and that
    // end of reset restarts the program, all within the slice's three instructions.
    const Bytes reset_itself = {LDA_IMMEDIATE, CCNT_RESET, STA, 0x00, 0x22, STZ, 0x00, 0x22, INX};
    start(reset_itself);
    run_slices(1);
    EXPECT_EQ(sa1_registers.pc, START) << "back at its reset vector";
    EXPECT_TRUE(sa1_state.executing);

    const Bytes stop_itself = {LDA_IMMEDIATE, CCNT_RESET | REQUEST_IRQ, STA, 0x00, 0x22, INX, INX};
    prepare_handler();
    start(stop_itself);
    run_slices(1);
    EXPECT_FALSE(sa1_state.executing);
    // LDA takes two bytes and STA three. The slice had one instruction left, which the first INX
    // would have used.
    EXPECT_EQ(sa1_registers.pc, START + 5);
    EXPECT_EQ(sa1_registers.x, 0) << "nothing ran after the write";
}

// The interrupt that the SA-1 raises ends the main CPU's WAI, and it returns to what follows.
TEST_F(Sa1Registers, TheMainCpuReturnsFromTheSa1sInterruptPastItsWai) {
    constexpr uint8_t LDA_IMMEDIATE = 0xA9, STA = 0x8D, BRA = 0x80, TO_ITSELF = 0xFE;
    constexpr uint16_t MAIN_PROGRAM = 0x8100;
    constexpr uint16_t RETURN_ADDRESS = 0x1FE;  // pushed below S = 0x1FF, before the status
    put(MAIN_PROGRAM, {WAI, BRA, TO_ITSELF});
    write(SA1_SIE, {REQUEST_IRQ});
    start(
        {LDA_IMMEDIATE, REQUEST_IRQ, STA, low_byte(SA1_SCNT), high_byte(SA1_SCNT), BRA, TO_ITSELF});

    cpu_registers = {.pc = MAIN_PROGRAM, .p = STATUS_AT_RESET & ~FLAG_IRQ_DISABLE, .s = 0x1FF};
    // The main CPU fetches through a cached base, so this has to follow the new pc.
    mem_set_pc_base(MAIN_PROGRAM);
    cpu_state.cycles = 0;
    cpu_run(2000);
    EXPECT_FALSE(cpu_state.waiting_for_interrupt);
    EXPECT_EQ(load_le<uint16_t>(memory_map.ram + RETURN_ADDRESS), MAIN_PROGRAM + 1);
}

TEST_F(Sa1Registers, TheMainCpuReadsAReplacedVectorWhereverItReadsIt) {
    put(0xFFEA, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66});  // NMI, an unused vector, IRQ
    write(SA1_SNV, {0xAA, 0xBB});
    write(SA1_SIV, {0xCC, 0xDD});
    const struct {
        uint8_t scnt;
        Bytes vectors;
    } cases[] = {
        {0x00, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66}},
        {SCNT_REPLACE_NMI, {0xAA, 0xBB, 0x33, 0x44, 0x55, 0x66}},
        {SCNT_REPLACE_IRQ, {0x11, 0x22, 0x33, 0x44, 0xCC, 0xDD}},
        {SCNT_REPLACE_NMI | SCNT_REPLACE_IRQ, {0xAA, 0xBB, 0x33, 0x44, 0xCC, 0xDD}},
    };
    for (const auto& c : cases) {
        sa1_write_register(c.scnt, SA1_SCNT);
        Bytes vectors;
        for (uint32_t address = 0xFFEA; address < 0xFFF0; ++address) {
            vectors.push_back(mem_read_byte(address));
        }
        EXPECT_EQ(vectors, c.vectors) << +c.scnt;
        EXPECT_EQ(mem_read_word(0xFFEE), c.vectors[4] | c.vectors[5] << 8) << +c.scnt;

        // So does a DMA.
        mem_write_word(0x0400, WMADDL);
        mem_write_byte(0, WMADDH);
        mem_write_byte(0, dma_register(0, DMAP));
        mem_write_byte(low_byte(WMDATA), dma_register(0, BBAD));
        // The transfer starts two bytes before the vectors, so it has to pass from plain ROM into
        // them; they arrive at 0x0402 to 0x0407.
        mem_write_word(0xFFE8, dma_register(0, A1TL));
        mem_write_byte(0, dma_register(0, A1B));
        mem_write_word(8, dma_register(0, DASL));
        mem_write_byte(1, MDMAEN);
        EXPECT_EQ(Bytes(memory_map.ram + 0x0402, memory_map.ram + 0x0408), c.vectors) << +c.scnt;
    }

    write(SA1_CXB, {0});
    EXPECT_EQ(mem_read_word(0xFFEA), 0xBBAA) << "after the bank's ROM was switched";
    put(0xF123, {0x77});
    EXPECT_EQ(mem_read_byte(0xF123), 0x77) << "the rest of the block is ROM";
}

TEST_F(Sa1Registers, WhatIsNotEmulatedIsStoredAndReported) {
    write(SA1_HCNT + 1, {0x12});
    // CTR sits just below HCNT, so its second value is the timer's low byte. Each half written
    // prints the whole timer: 1200 first, then 1234.
    write(SA1_CTR, {0, 0x34});
    write(SA1_VCNT, {0x78, 0x01});
    write(0x230B, {0x11, 0x22});
    sa1_write_byte(0x33, 0x2100);
    EXPECT_EQ(read(0x230B, 2), (Bytes{0, 0}));
    EXPECT_EQ(mem_read_byte(SA1_HCNT), 0x34);
    EXPECT_NE(memory_map.io_image[0x2100], 0x33);
    EXPECT_EQ(printed(),
              "H-Timer 1200\nTimer reset\nH-Timer 1234\nV-Timer 0078\nV-Timer 0178\n"
              "R: 230b\nR: 2212\n");
}

}  // namespace
