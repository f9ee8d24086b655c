/*
 * Runs short GSU programs and compares the registers, flags and memory they leave with tables of
 * expected values. A test sets the registers first and then calls run, which copies the code to
 * ORIGIN, puts a STOP behind it and starts the GSU by writing R15. The results can be read as soon
 * as run returns. Registers and RAM keep their contents from one run to the next, so each case has
 * to set again what it depends on.
 */
#include "chips/superfx_fixture.h"

namespace gsu {
namespace {

using SuperFxInstructions = SuperFxTest;

TEST_F(SuperFxInstructions, ArithmeticGivesItsResultAndFlags) {
    // R3 and R6 both hold the operand.
    const struct {
        const char* name;
        // Without a prefix, R0 is both the source and the destination. The low nibble of an opcode
        // names a register, or is itself the operand after ALT2 or ALT3: "sub #" takes 3 from 10
        // and gives 7, although R3 holds 9.
        Bytes code;
        uint16_t source, operand;
        // Flags set here that an instruction does not touch must come through unchanged: "mult"
        // keeps CY, while "add #" has to clear both CY and OV.
        uint8_t flags_before;
        // The result is what R0 holds at the end, so "cmp" expects its source back. "lmult" leaves
        // the high half of the product in the destination and the low half in R4: 3 * -32767 is
        // 0xFFFE8003. With R4 as the destination, 6 * 0x4000 = 0x18000 leaves the high half, 1,
        // there, and the carry agrees with bit 15 of that 1, not of the product.
        uint16_t result;
        uint8_t flags;
    } cases[] = {
        {"add carries", {ADD + 3}, 0xFFFF, 1, S | OV, 0x0000, Z | CY},
        {"add overflows", {ADD + 3}, 0x7FFF, 1, CY, 0x8000, S | OV},
        {"add of negatives", {ADD + 3}, 0x8000, 0x8001, 0, 0x0001, CY | OV},
        {"adc", {ALT1, ADD + 3}, 0x1000, 0x0234, CY, 0x1235, 0},
        {"add #", {ALT2, ADD + 0}, 0x8000, 9, CY | OV, 0x8000, S},
        {"adc #", {ALT3, ADD + 15}, 0x7FF0, 9, CY, 0x8000, S | OV},
        {"sub borrows", {SUB + 3}, 0, 1, CY, 0xFFFF, S},
        {"sub overflows", {SUB + 3}, 0x8000, 1, 0, 0x7FFF, CY | OV},
        {"sbc with borrow", {ALT1, SUB + 3}, 5, 5, 0, 0xFFFF, S},
        {"sbc without", {ALT1, SUB + 3}, 5, 5, CY, 0, Z | CY},
        {"sub #", {ALT2, SUB + 3}, 10, 9, 0, 7, CY},
        {"cmp", {ALT3, SUB + 3}, 0x7000, 0x9000, Z | CY, 0x7000, S | OV},
        {"and", {AND + 3}, 0xF0FF, 0x8F0F, CY | OV, 0x800F, S | CY | OV},
        {"bic", {ALT1, AND + 3}, 0xFFFF, 0x00F0, 0, 0xFF0F, S},
        {"and #", {ALT2, AND + 3}, 0xFFFC, 0xFFFF, 0, 0, Z},
        {"bic #", {ALT3, AND + 3}, 0x00FF, 0xFFFF, Z, 0x00FC, 0},
        {"or", {OR + 3}, 0x0FF0, 0x00FF, 0, 0x0FFF, 0},
        {"xor", {ALT1, OR + 3}, 0x0FF0, 0x00FF, 0, 0x0F0F, 0},
        {"or #", {ALT2, OR + 3}, 0x0006, 0xFFFF, 0, 0x0007, 0},
        {"xor #", {ALT3, OR + 3}, 0x0006, 0xFFFF, 0, 0x0005, 0},
        {"not", {NOT}, 0x1234, 0, 0, 0xEDCB, S},
        {"mult", {MULT + 3}, 0x12FF, 0x3402, CY, 0xFFFE, S | CY},
        {"umult", {ALT1, MULT + 3}, 0x12FF, 0x3402, 0, 0x01FE, 0},
        {"mult #", {ALT2, MULT + 15}, 0x0080, 0, 0, 0xF880, S},
        {"umult #", {ALT3, MULT + 15}, 0x0080, 0, 0, 0x0780, 0},
        {"fmult", {FMULT}, 0x8000, 0x8000, CY, 0x4000, 0},
        {"fmult's carry", {ALT2, FMULT}, 0x0002, 0x4000, 0, 0, Z | CY},
        {"lmult", {ALT1, FMULT}, 0x0003, 0x8001, 0, 0xFFFE, S | CY},
        {"lmult's low half", {ALT3, FMULT, WITH + 4, TO + 0}, 3, 0x8001, 0, 0x8003, S | CY},
        {"lmult to r4", {TO + 4, ALT1, FMULT, WITH + 4, TO + 0}, 6, 0x4000, CY, 1, 0},
        {"swap", {SWAP}, 0x12F4, 0, 0, 0xF412, S},
        {"sex", {SEX}, 0x1280, 0, 0, 0xFF80, S},
        {"lob", {LOB}, 0x1280, 0, 0, 0x0080, S},
        {"hib", {HIB}, 0x00FF, 0, S, 0, Z},
        {"lsr", {LSR}, 0x8001, 0, S, 0x4000, CY},
        {"asr", {ASR}, 0xFFFF, 0, 0, 0xFFFF, S | CY},
        {"div2 of -1", {ALT1, ASR}, 0xFFFF, 0, 0, 0, Z | CY},
        {"div2 of -2", {ALT3, ASR}, 0xFFFE, 0, CY, 0xFFFF, S},
        {"ror", {ROR}, 0x0002, 0, CY, 0x8001, S},
        {"rol", {ROL}, 0x8000, 0, CY, 0x0001, CY},
        {"inc", {TO + 3, INC + 0}, 0xFFFF, 0, 0, 0, Z},
        {"dec", {DEC + 0}, 0, 0, CY | OV, 0xFFFF, S | CY | OV},
        {"move", {WITH + 3, TO + 0}, 1, 0x8080, Z, 0x8080, Z},
        {"moves", {WITH + 0, FROM + 3}, 1, 0x0080, Z | CY, 0x0080, OV | CY},
        {"ibt", {IBT + 0, 0x80}, 1, 0, Z, 0xFF80, Z},
        {"iwt", {IWT + 0, 0x34, 0x12}, 1, 0, S, 0x1234, S},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set(0, c.source);
        set(3, c.operand);
        set(6, c.operand);
        // The flags have to be in place before run, which starts the GSU.
        mem_write_byte(c.flags_before, SFR);
        run(c.code);
        EXPECT_EQ(r(0), c.result);
        EXPECT_EQ(flags(), c.flags);
    }
}

TEST_F(SuperFxInstructions, MergeHasFlagsOfItsOwn) {
    const struct {
        // The high byte of R7 goes above the high byte of R8.
        uint16_t r7, r8, result;
        // Each flag is set if either byte of the result has one of its top bits: the top four for
        // Z, three for CY, two for OV and one for S. In 0x1256 the highest such bit is bit 6 of
        // 0x56, so S alone stays clear. Z therefore means the opposite of what it does elsewhere.
        uint8_t flags;
    } cases[] = {
        {0x0FFF, 0x0FFF, 0x0F0F, 0},
        {0x1000, 0x0000, 0x1000, Z},
        {0x0000, 0x2000, 0x0020, Z | CY},
        {0x1234, 0x5678, 0x1256, Z | CY | OV},
        {0x0000, 0x8000, 0x0080, Z | CY | OV | S},
    };
    for (const auto& c : cases) {
        set(7, c.r7);
        set(8, c.r8);
        run({MERGE});
        EXPECT_EQ(r(0), c.result);
        EXPECT_EQ(flags(), c.flags) << c.result;
    }
}

TEST_F(SuperFxInstructions, PrefixesSteerOneInstruction) {
    const struct {
        const char* name;
        Bytes code;
        // R0, R1 and R2 start as 100, 20 and 3. In "with", the first ADD makes R2 3 + 20 = 23, and
        // the second, with the prefix spent, makes R0 120. In "alt ends with", ALT2 stops TO from
        // turning into a move but R1 remains the source, so R2 gets 20 + 5.
        uint16_t r0, r1, r2;
    } cases[] = {
        {"from and to", {FROM + 1, TO + 2, ADD + 1}, 100, 20, 40},
        {"with", {WITH + 2, ADD + 1, ADD + 1}, 120, 20, 23},
        {"to keeps alt", {ALT2, TO + 2, ADD + 1, ADD + 1}, 120, 20, 101},
        {"alt ends with", {WITH + 1, ALT2, TO + 2, ADD + 5}, 100, 20, 25},
        {"alts add up to cmp", {ALT1, ALT2, SUB + 1}, 100, 20, 3},
        {"nop spends them", {ALT2, WITH + 2, NOP, ADD + 1}, 120, 20, 3},
        {"a branch passes them on", {ALT2, TO + 2, BRA, 1, ADD + 1}, 100, 20, 101},
    };
    for (const auto& c : cases) {
        set(0, 100);
        set(1, 20);
        set(2, 3);
        run(c.code);
        EXPECT_EQ(std::tuple(r(0), r(1), r(2)), std::tuple(c.r0, c.r1, c.r2)) << c.name;
    }
}

TEST_F(SuperFxInstructions, BranchesFollowTheFlagsAndRunTheirDelaySlot) {
    // The four flags are bits 1 to 4, so steps of two go through all sixteen combinations.
    for (uint8_t before = 0; before <= (Z | CY | S | OV); before += 2) {
        const bool z = before & Z, cy = before & CY, s = before & S, ov = before & OV;
        // In the order of the opcodes from BRA, 0x05, up to 0x0F. BNE, 0x08, is the fourth.
        const bool taken[] = {true, s == ov, s != ov, !z, z, !s, s, !cy, cy, !ov, ov};
        for (uint8_t i = 0; i < std::size(taken); ++i) {
            set(1, 0);
            set(2, 0);
            mem_write_byte(before, SFR);
            // The offset counts from the delay slot, so 2 leads past both INCs to the STOP. The
            // first INC runs either way, the second only if the branch is not taken.
            run({uint8_t(BRA + i), 2, INC + 1, INC + 2});
            EXPECT_EQ(r(1), 1);
            EXPECT_EQ(r(2) == 0, taken[i]) << "opcode " << BRA + i << ", flags " << +before;
        }
    }
}

TEST_F(SuperFxInstructions, EveryWriteOfR15IsAJumpWithADelaySlot) {
    constexpr uint16_t TARGET = 0x0040;
    memory_map.rom[TARGET] = INC + 3;
    // The two ALT1 loads at the end of the list read the target from here. The short form gives
    // its address in words, so 0x08 means 0x10.
    memory_map.sram[0x10] = TARGET;
    const Bytes jumps[] = {
        {JMP + 8},
        {IWT + 15, TARGET, 0},
        {IBT + 15, TARGET},
        {WITH + 8, TO + 15},
        {WITH + 15, FROM + 8},
        {FROM + 8, TO + 15, ADD + 0},
        {TO + 15, ALT1, ADD + 8},
        {ALT1, IWT + 15, 0x10, 0},
        {ALT1, IBT + 15, 0x08},
        {WITH + 8, TO + 13, LOOP},
    };
    for (Bytes code : jumps) {
        // R12 is left at 0 by the set-up, so the LOOP case counts down to 0xFFFF and jumps.
        for (const unsigned n : {1, 2, 3}) set(n, 0);
        set(8, TARGET);
        // The first INC is the delay slot and must run once. The second is what the jump has to
        // skip.
        code.insert(code.end(), {INC + 1, INC + 2});
        run(code);
        EXPECT_EQ(std::tuple(r(1), r(2), r(3)), std::tuple(1, 0, 1))
            << testing::PrintToString(code);
    }
}

TEST_F(SuperFxInstructions, LoopsAndSubroutinesReturnToTheRightPlace) {
    set(12, 5);
    // R15 already points past the instruction being run, so the move puts the address of INC + 1
    // in R13. The INC after LOOP is a delay slot and also runs on the last turn, when LOOP does
    // not jump, which makes five.
    run({WITH + 15, TO + 13, INC + 1, LOOP, INC + 2});
    EXPECT_EQ(std::tuple(r(1), r(2), r(12), r(13)), std::tuple(5, 5, 0, ORIGIN + 2));

    std::ranges::copy(Bytes{INC + 3, JMP + 11, INC + 3}, memory_map.rom + 0x2000);
    // LINK adds 4 to the address after itself, giving ORIGIN + 5, just past the three bytes of IWT
    // and its delay slot. The subroutine therefore returns to INC + 5, and INC + 4 runs only once.
    run({LINK + 4, IWT + 15, 0x00, 0x20, INC + 4, INC + 5});
    EXPECT_EQ(std::tuple(r(3), r(4), r(5), r(11)), std::tuple(2, 1, 1, ORIGIN + 5));
}

TEST_F(SuperFxInstructions, ALongJumpChangesBankAndCacheAndR15WrapsInsideIt) {
    // The code runs from the last byte of bank 0x70 on to its first. If the address carried into
    // the next bank instead, the DEC there would take R2 back down.
    memory_map.sram[0xFFFF] = INC + 2;
    memory_map.sram[0x0000] = INC + 2;
    memory_map.sram[0x10000] = DEC + 2;
    set(8, 0x01F0);
    set(9, 0xFFFF);
    run({FROM + 9, ALT1, JMP + 8, INC + 1});
    EXPECT_EQ(std::tuple(r(1), r(2), r(15)), std::tuple(1, 2, 3));
    // The bank comes from the low seven bits of R8, 0x01F0, and the address from R9.
    EXPECT_EQ(mem_read_byte(PBR), 0x70);
    // The cache begins at the jump's target, rounded down to 16 bytes.
    EXPECT_EQ(mem_read_word(CBR), 0xFFF0);
}

TEST_F(SuperFxInstructions, StoresPutTheirBytesInRam) {
    const struct {
        const char* name;
        Bytes code;
        // A word's second byte goes to the address with its lowest bit flipped, so storing 0x1234
        // at 0x103 puts 0x34 there and 0x12 at 0x102.
        Bytes at_0x100;
    } cases[] = {
        {"stw", {STW + 1}, {0x34, 0x12, 0, 0}},
        {"stw to an odd address", {ALT2, STW + 2}, {0, 0, 0x12, 0x34}},
        {"stb", {ALT1, STW + 2}, {0, 0, 0, 0x34}},
        {"sm", {ALT2, IWT + 2, 0x01, 0x01}, {0x01, 0x03, 0, 0}},
        {"sms", {ALT2, IBT + 0, 0x81}, {0, 0, 0x34, 0x12}},
        {"sm of r15", {ALT2, IWT + 15, 0x00, 0x01}, {0x02, 0x10, 0, 0}},
        {"sbk after a load", {TO + 3, ALT1, LDW + 2, SBK}, {0, 0, 0x12, 0x34}},
        {"any ram bank is the one", {FROM + 2, ALT2, GETC, STW + 1}, {0x34, 0x12, 0, 0}},
    };
    for (const auto& c : cases) {
        // Clears the bytes that the case before has stored. It also zeroes the registers, so it
        // has to come before they are set.
        prepare();
        set(0, 0x1234);
        set(1, 0x100);
        set(2, 0x103);
        run(c.code);
        EXPECT_EQ(Bytes(memory_map.sram + 0x100, memory_map.sram + 0x104), c.at_0x100) << c.name;
    }
    // The last case put 0x0103 in the bank register. It reads back as 3, yet the word went to the
    // same RAM as before.
    EXPECT_EQ(mem_read_byte(RAMBR), 3);
}

TEST_F(SuperFxInstructions, LoadsReadRamAndTheRomBuffer) {
    std::ranges::copy(Bytes{0x11, 0x92}, memory_map.sram + 0x100);
    std::ranges::copy(Bytes{0xA1, 0x22}, memory_map.rom + 0x100);
    const struct {
        const char* name;
        Bytes code;
        // "ldw" reads from the odd address 0x101, so its low byte is 0x92 and its high byte the
        // 0x11 before it. The ROM buffer is filled when R14 is written, not when the bank changes,
        // so GETB still gives 0xA1 after a new bank, until INC + 14 fetches 0x92 from RAM bank
        // 0x70.
        uint16_t result;
    } cases[] = {
        {"ldw", {LDW + 1}, 0x1192},
        {"ldb", {ALT3, LDW + 1}, 0x0092},
        {"lm", {ALT1, IWT + 0, 0x00, 0x01}, 0x9211},
        {"lms", {ALT3, IBT + 0, 0x80}, 0x9211},
        {"getb", {GETB}, 0x00A1},
        {"getbh", {ALT1, GETB}, 0xA178},
        {"getbl", {ALT2, GETB}, 0x56A1},
        {"getbs", {ALT3, GETB}, 0xFFA1},
        {"inc refills", {INC + 14, GETB}, 0x0022},
        {"a result refills", {FROM + 1, TO + 14, OR + 1, GETB}, 0x0022},
        {"romb does not refill", {IBT + 0, 0xF0, ALT3, GETC, GETB}, 0x00A1},
        {"but changes the bank", {IBT + 0, 0xF0, ALT3, GETC, INC + 14, GETB}, 0x0092},
    };
    for (const auto& c : cases) {
        set(0, 0x5678);
        set(1, 0x101);
        set(14, 0x100);
        mem_write_byte(0x40, ROMBR);
        run(c.code);
        EXPECT_EQ(r(0), c.result) << c.name;
    }
}

}  // namespace
}  // namespace gsu
