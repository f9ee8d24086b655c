// The instructions without a data operand: registers, stack, jumps and traps.
#include <gmock/gmock.h>

#include <tuple>

#include "core/core_test.h"

namespace {

constexpr uint16_t C = FLAG_CARRY, Z = FLAG_ZERO, I = FLAG_IRQ_DISABLE, DEC = FLAG_DECIMAL;
constexpr uint16_t X8 = FLAG_INDEX_8, M8 = FLAG_MEMORY_8, V = FLAG_OVERFLOW, N = FLAG_NEGATIVE;
// Emulation mode holds both widths at eight bits, so E brings M8 and X8 along; a case with
// FLAG_EMULATION alone would describe a state the CPU cannot be in.
constexpr uint16_t E = FLAG_EMULATION | M8 | X8;

// Fetches cost 8 master cycles a byte here, as the program lies in slow ROM.
struct Case {
    const char* name;
    Bytes program;
    Registers65816 before, after;  // A `pc` of 0 afterwards stands for the next instruction.
    // The whole cost in master cycles. NOP's 14 is a fetch of 8 and an internal cycle of 6.
    int32_t cycles;
    // Lowest address first: an instruction that pulls finds these bytes there, one that pushes
    // must leave them. Empty if neither applies.
    Bytes stack;  // what lies above the lower of the two stack pointers
};

class Instructions : public CoreTest {
protected:
    // The unary plus promotes the bank bytes to int, so that a failed comparison prints them as
    // numbers and not as characters.
    static auto fields(const Registers65816& r) {
        return std::tuple(r.pc, +r.pb, +r.db, r.p, r.a, r.d, r.s, r.x, r.y);
    }

    // Runs each case from START and compares cost, registers and stack. `start` aims the fetches
    // at bank 0 whatever `pb` says, so a case that stays in its bank needs a `pb` that mirrors it,
    // such as 0x80.
    static void check(const std::vector<Case>& cases) {
        for (Case c : cases) {
            SCOPED_TRACE(c.name);
            // The direction of S decides whether `stack` is input or expectation.
            const bool pushes = c.after.s < c.before.s;
            // S points at the free byte below the top, so with S at 0x200 the first byte pulled is
            // at 0x201.
            if (!pushes) put(c.before.s + 1, c.stack);
            if (c.after.pc == 0) c.after.pc = START + c.program.size();
            start(c.program, c.before);
            EXPECT_EQ(step(), c.cycles);
            EXPECT_EQ(fields(cpu_registers), fields(c.after));
            // The CPU also holds its position as a base and an offset into host memory, which is
            // where it fetches from. A jump that updated the registers alone would pass the line
            // above and fail here.
            EXPECT_EQ(cpu_state.pc_base + cpu_state.pc,
                      mem_host_pointer(long_address(c.after.pb, c.after.pc)));
            if (pushes) {
                EXPECT_EQ(get(c.after.s + 1, c.stack.size()), c.stack);
            }
        }
    }
};

// clang-format off
TEST_F(Instructions, ChangeRegisters) {
    // With M8 the high byte of A stays: ASL turns 0x12C1 into 0x1282 and moves bit 7 to carry.
    // Transfers go by the width of their destination, so TAX fills a 16-bit X from all of A
    // despite M8. TXS and TCS leave the flags alone, and in emulation S stays in page 1, so 0x1234
    // becomes 0x134. XBA takes its flags from the new low byte.
    check({
        {"ASL A", {0x0A}, {.p = M8, .a = 0x12C1}, {.p = M8 | N | C, .a = 0x1282}, 14},
        {"ROL A", {0x2A}, {.p = C, .a = 0x4080}, {.p = N, .a = 0x8101}, 14},
        {"LSR A", {0x4A}, {.p = E, .a = 0x0301}, {.p = E | Z | C, .a = 0x0300}, 14},
        {"ROR A", {0x6A}, {.p = C, .a = 0x0102}, {.p = N, .a = 0x8081}, 14},
        {"INC A", {0x1A}, {.p = M8, .a = 0x12FF}, {.p = M8 | Z, .a = 0x1200}, 14},
        {"DEC A", {0x3A}, {}, {.p = N, .a = 0xFFFF}, 14},
        {"INX", {0xE8}, {.p = X8, .x = 0xFF}, {.p = X8 | Z}, 14},
        {"INY", {0xC8}, {.y = 0xFF}, {.y = 0x100}, 14},
        {"DEX", {0xCA}, {}, {.p = N, .x = 0xFFFF}, 14},
        {"DEY", {0x88}, {.p = E}, {.p = E | N, .y = 0xFF}, 14},
        {"TAX", {0xAA}, {.p = M8, .a = 0x8100}, {.p = M8 | N, .a = 0x8100, .x = 0x8100}, 14},
        {"TAY", {0xA8}, {.p = X8, .a = 0x8102}, {.p = X8, .a = 0x8102, .y = 0x02}, 14},
        {"TXA", {0x8A}, {.p = X8, .a = 0xFFFF, .x = 0x80}, {.p = X8, .a = 0x80, .x = 0x80}, 14},
        {"TYA", {0x98}, {.p = M8, .a = 0x11FF, .y = 0x2200}, {.p = M8 | Z, .a = 0x1100, .y = 0x2200}, 14},
        {"TXY", {0x9B}, {.x = 0x8001}, {.p = N, .x = 0x8001, .y = 0x8001}, 14},
        {"TYX", {0xBB}, {.p = Z, .y = 0x100}, {.x = 0x100, .y = 0x100}, 14},
        {"TSX", {0xBA}, {.p = E, .s = 0x1F0}, {.p = E | N, .s = 0x1F0, .x = 0xF0}, 14},
        {"TXS", {0x9A}, {.p = Z, .x = 0x1234}, {.p = Z, .s = 0x1234, .x = 0x1234}, 14},
        {"TCS", {0x1B}, {.p = E, .a = 0x1234}, {.p = E, .a = 0x1234, .s = 0x134}, 14},
        {"TSC", {0x3B}, {.p = M8, .s = 0x1F00}, {.p = M8, .a = 0x1F00, .s = 0x1F00}, 14},
        {"TCD", {0x5B}, {.p = M8, .a = 0x8000}, {.p = M8 | N, .a = 0x8000, .d = 0x8000}, 14},
        {"TDC", {0x7B}, {.p = M8, .a = 0x1234}, {.p = M8 | Z}, 14},
        {"XBA", {0xEB}, {.a = 0x0080}, {.p = Z, .a = 0x8000}, 20},
        {"NOP", {0xEA}, {}, {}, 14},
        {"WDM has no operand", {0x42}, {}, {}, 8},
    });
}

TEST_F(Instructions, ChangeFlags) {
    // Going to eight-bit indexes clears the high bytes of X and Y, by SEP or by XCE. XCE swaps
    // carry with the emulation bit: from emulation with carry clear it leaves carry set and both
    // widths still at eight bits. REP #$FF in emulation clears carry but cannot clear M8 or X8.
    check({
        {"CLC", {0x18}, {.p = 0xFF}, {.p = 0xFF & ~C}, 14},
        {"CLI", {0x58}, {.p = 0xFF}, {.p = 0xFF & ~I}, 14},
        {"CLD", {0xD8}, {.p = 0xFF}, {.p = 0xFF & ~DEC}, 14},
        {"CLV", {0xB8}, {.p = 0xFF}, {.p = 0xFF & ~V}, 14},
        {"SEC", {0x38}, {}, {.p = C}, 14},
        {"SEI", {0x78}, {}, {.p = I}, 14},
        {"SED", {0xF8}, {}, {.p = DEC}, 14},
        {"SEP narrows X and Y", {0xE2, 0x92}, {.x = 0x1234, .y = 0x5678}, {.p = N | X8 | Z, .x = 0x34, .y = 0x78}, 22},
        {"REP", {0xC2, 0xB0}, {.p = N | M8 | X8 | Z}, {.p = Z}, 22},
        {"REP cannot widen in emulation", {0xC2, 0xFF}, {.p = E | C}, {.p = E}, 22},
        {"XCE to native", {0xFB}, {.p = E}, {.p = M8 | X8 | C}, 14},
        {"XCE to emulation", {0xFB}, {.p = C, .s = 0x1F80, .x = 0x1234}, {.p = E, .s = 0x180, .x = 0x34}, 14},
    });
}

TEST_F(Instructions, PushAndPull) {
    // PEI's operand 0x10 with D at 0x300 finds its word here.
    put(0x310, {0xCD, 0xAB});
    // A second stack byte adds 6 cycles, as in PHA's 20 and 26. PER adds its displacement to the
    // address of the next instruction: 0x8003 - 4 = 0x7FFF. PLD pulls two bytes even with M8. A
    // push in emulation may leave S at 0xFF, and PLP brings it back: 0x80 + 1 becomes 0x181.
    check({
        {"PHA", {0x48}, {.a = 0x1234, .s = 0x202}, {.a = 0x1234, .s = 0x200}, 26, {0x34, 0x12}},
        {"PHA leaves page 1", {0x48}, {.p = E, .a = 7, .s = 0x100}, {.p = E, .a = 7, .s = 0xFF}, 20, {7}},
        {"PHX", {0xDA}, {.p = X8, .s = 0x202, .x = 9}, {.p = X8, .s = 0x201, .x = 9}, 20, {9}},
        {"PHY", {0x5A}, {.p = M8, .s = 0x202, .y = 0x809}, {.p = M8, .s = 0x200, .y = 0x809}, 26, {9, 8}},
        {"PHP", {0x08}, {.p = N | Z, .s = 0x202}, {.p = N | Z, .s = 0x201}, 20, {0x82}},
        {"PHB", {0x8B}, {.db = 0x7E, .s = 0x202}, {.db = 0x7E, .s = 0x201}, 20, {0x7E}},
        {"PHK", {0x4B}, {.pb = 0x80, .s = 0x202}, {.pb = 0x80, .s = 0x201}, 20, {0x80}},
        {"PHD", {0x0B}, {.d = 0x2100, .s = 0x202}, {.d = 0x2100, .s = 0x200}, 26, {0x00, 0x21}},
        {"PEA", {0xF4, 0x78, 0x56}, {.s = 0x202}, {.s = 0x200}, 36, {0x78, 0x56}},
        {"PEI", {0xD4, 0x10}, {.d = 0x300, .s = 0x202}, {.d = 0x300, .s = 0x200}, 40, {0xCD, 0xAB}},
        {"PER", {0x62, 0xFC, 0xFF}, {.s = 0x202}, {.s = 0x200}, 42, {0xFF, 0x7F}},
        {"PLA", {0x68}, {.p = M8, .a = 0x1234, .s = 0x200}, {.p = M8 | N, .a = 0x1280, .s = 0x201}, 26, {0x80}},
        {"PLX", {0xFA}, {.s = 0x200}, {.s = 0x202, .x = 0x100}, 32, {0, 1}},
        {"PLY", {0x7A}, {.p = X8, .s = 0x200, .y = 1}, {.p = X8 | Z, .s = 0x201}, 26, {0}},
        {"PLB", {0xAB}, {.s = 0x200}, {.db = 0xC0, .p = N, .s = 0x201}, 26, {0xC0}},
        {"PLD", {0x2B}, {.p = M8, .s = 0x200}, {.p = M8, .d = 0x4300, .s = 0x202}, 32, {0x00, 0x43}},
        {"PLP", {0x28}, {.s = 0x200, .x = 0x1234}, {.p = 0xFF, .s = 0x201, .x = 0x34}, 26, {0xFF}},
        {"PLP returns S to page 1", {0x28}, {.p = E, .s = 0x80}, {.p = E | C, .s = 0x181}, 26, {0x01}},
    });
}

TEST_F(Instructions, JumpAndReturn) {
    // The pointer 0x9234, followed by a bank byte that JML [a] alone takes. The indexed cases
    // reach it as 0x300 + 0x100 and 0x3FE + 2.
    put(0x0400, {0x34, 0x92, 0x02});
    put(0x018104, {0x78, 0xA6});
    // JSR pushes the address of its own last byte, 0x8002, and RTS adds one to what it pulls, so
    // 0x8FFF returns to 0x9000. RTI adds nothing, and pulls P first. BRL wraps within its bank:
    // 0x8003 + 0x9000 gives 0x1003.
    check({
        {"BRA", {0x80, 0x10}, {}, {.pc = 0x8012}, 22},
        {"BRL", {0x82, 0x00, 0x90}, {}, {.pc = 0x1003}, 30},
        {"JMP into RAM", {0x4C, 0x00, 0x10}, {}, {.pc = 0x1000}, 24},
        {"JMP (a)", {0x6C, 0x00, 0x04}, {.db = 1}, {.pc = 0x9234, .db = 1}, 36},
        {"JML", {0x5C, 0x00, 0x90, 0x03}, {}, {.pc = 0x9000, .pb = 3}, 32},
        {"JML [a]", {0xDC, 0x00, 0x04}, {}, {.pc = 0x9234, .pb = 2}, 54},
        {"JMP (a,x)", {0x7C, 0x00, 0x03}, {.x = 0x100}, {.pc = 0x9234, .x = 0x100}, 36},
        {"JSR", {0x20, 0x00, 0x90}, {.s = 0x202}, {.pc = 0x9000, .s = 0x200}, 42, {0x02, 0x80}},
        {"JSR (a,x)", {0xFC, 0xFE, 0x03}, {.s = 0x202, .x = 2}, {.pc = 0x9234, .s = 0x200, .x = 2}, 54, {0x02, 0x80}},
        {"JSL", {0x22, 0x00, 0x20, 0x7F}, {.pb = 0x80, .s = 0x203}, {.pc = 0x2000, .pb = 0x7F, .s = 0x200}, 50, {0x03, 0x80, 0x80}},
        {"RTS", {0x60}, {.s = 0x200}, {.pc = 0x9000, .s = 0x202}, 38, {0xFF, 0x8F}},
        {"RTL", {0x6B}, {.s = 0x200}, {.pc = 0x9000, .pb = 1, .s = 0x203}, 38, {0xFF, 0x8F, 0x01}},
        {"RTI", {0x40}, {.s = 0x200}, {.pc = 0x9000, .pb = 2, .p = 0xC3, .s = 0x204}, 44, {0xC3, 0x00, 0x90, 0x02}},
    });

    // The program itself is fetched from bank 0, while `pb` is 1, so the result shows which bank
    // the table is read from: 0x8100 + 4 in bank 1 holds 0xA678.
    start({0x7C, 0x00, 0x81}, {.pb = 1, .x = 4});
    step();
    EXPECT_EQ(cpu_registers.pc, 0xA678) << "a jump table lies in the program bank";
}

TEST_F(Instructions, TrapsInEmulationModeAreReportedAndStillExecute) {
    // Native vectors for COP and BRK, then those of emulation mode: four different targets, so the
    // resulting PC tells which vector was used.
    put(0xFFE4, {0x00, 0x91, 0x00, 0x92});
    put(0xFFF4, {0x00, 0x93});
    put(0xFFFE, {0x00, 0x94});
    testing::internal::CaptureStderr();
    check({
        {"COP", {0x02}, {.pb = 0x80, .db = 5, .p = DEC, .s = 0x204}, {.pc = 0x9100, .db = 5, .p = I, .s = 0x200}, 60, {0x08, 0x02, 0x80, 0x80}},
        {"BRK", {0x00}, {.p = C, .s = 0x204}, {.pc = 0x9200, .p = I | C, .s = 0x200}, 60, {0x01, 0x02, 0x80, 0x00}},
        {"COP", {0x02}, {.db = 5, .p = E, .s = 0x1F3}, {.pc = 0x9300, .p = E | I, .s = 0x1F0}, 48, {0x30, 0x02, 0x80}},
        {"BRK", {0x00}, {.db = 5, .p = E, .s = 0x1F3}, {.pc = 0x9400, .p = E | I, .s = 0x1F0}, 48, {0x30, 0x02, 0x80}},
        {"RTI", {0x40}, {.pb = 0x80, .p = E, .s = 0x1F0}, {.pc = 0x9000, .pb = 0x80, .p = E | C, .s = 0x1F3}, 38, {0x01, 0x00, 0x90}},
        {"STP", {0xDB}, {}, {.pc = START}, 8},
    });
    // The native COP and BRK add nothing to this output; STP reports in native mode too.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "FATAL: COP in emu mode\nFATAL: BRK in emu mode\nFATAL: RTI in emu mode\n"
              "STP: some one wants to shutdown the cpu\n");
}
// clang-format on

TEST_F(Instructions, BranchesFollowTheirFlags) {
    // In opcode order, two branches to a flag: the even one is taken when it is clear, the odd one
    // when it is set. Condition 5 is opcode 0xB0, on carry.
    constexpr uint16_t tested[] = {N, V, C, Z};
    for (unsigned condition = 0; condition < 8; ++condition) {
        const uint16_t flag = tested[condition / 2], others = (N | V | C | Z) & ~flag;
        // The other three flags are always the opposite of the tested one, so a branch that looked
        // at the wrong flag would go the wrong way.
        const uint16_t taken = condition % 2 ? flag : others, not_taken = taken ^ (N | V | C | Z);
        // A displacement of -2 leads back to START. Taking the branch costs 6 cycles more.
        const Bytes program{static_cast<uint8_t>(0x10 + 0x20 * condition), 0xFE};
        check({{"taken", program, {.p = taken}, {.pc = START, .p = taken}, 22},
               {"not taken", program, {.p = not_taken}, {.p = not_taken}, 16}});
    }
}

TEST_F(Instructions, BlockMovesCopyOneByteATurn) {
    put(0x7E2000, {1, 2, 3});
    // The destination bank comes first in the bytes, and ends up in `db`. A holds the count less
    // one; PC stays on the instruction until A has passed zero to 0xFFFF, so 2 takes three turns.
    start({0x54, 0x7F, 0x7E}, {.a = 2, .x = 0x2000, .y = 0x3000});  // MVN
    for (int turn = 0; turn < 3; ++turn) EXPECT_EQ(step(), 48);
    EXPECT_EQ(get(0x7F3000, 4), (Bytes{1, 2, 3, 0x55}));
    EXPECT_EQ(fields(cpu_registers),
              fields({.pc = START + 3, .db = 0x7F, .a = 0xFFFF, .x = 0x2003, .y = 0x3003}));

    // The ranges overlap by two bytes. Working down from the end, MVP reads each byte before it is
    // overwritten.
    start({0x44, 0x7E, 0x7E}, {.a = 2, .x = 0x2002, .y = 0x2003});  // MVP
    for (int turn = 0; turn < 3; ++turn) step();
    EXPECT_EQ(get(0x7E2000, 4), (Bytes{1, 1, 2, 3}));
}

TEST_F(Instructions, BlockMovesStepEightBitIndexesWithinAByte) {
    put(0x7E0000, {1, 2, 3});
    put(0x7E00FF, {4});
    const struct {
        uint8_t opcode;
        uint16_t x, y;
        Bytes at_7f00fe;  // 7F:00FE, 7F:00FF, 7F:0000, 7F:0001 afterwards
        uint16_t x_after, y_after;
    } cases[] = {
        {0x54, 0xFF, 0xFE, {4, 1, 2, 3}, 0x03, 0x02},  // MVN
        {0x44, 0x02, 0x01, {4, 1, 2, 3}, 0xFE, 0xFD},  // MVP
    };
    for (const auto& c : cases) {
        // Clears what the case before left, as both expect the same bytes.
        put(0x7F00FE, {0x55, 0x55});
        put(0x7F0000, {0x55, 0x55});
        start({c.opcode, 0x7F, 0x7E}, {.p = X8, .a = 3, .x = c.x, .y = c.y});
        for (int turn = 0; turn < 4; ++turn) step();
        EXPECT_EQ(cpu_registers.pc, START + 3) << +c.opcode;
        Bytes moved = get(0x7F00FE, 2);
        const Bytes low = get(0x7F0000, 2);
        moved.insert(moved.end(), low.begin(), low.end());
        EXPECT_EQ(moved, c.at_7f00fe) << +c.opcode;
        EXPECT_EQ(cpu_registers.x, c.x_after) << +c.opcode;
        EXPECT_EQ(cpu_registers.y, c.y_after) << +c.opcode;
    }
}

TEST_F(Instructions, PeiReachesTheDmaRegistersButNeverTheRom) {
    put(0x10, {0x01, 0x18});
    // The high byte goes to 0x4301 and the low one to 0x4300, as pushes work downwards.
    start({0xD4, 0x10}, {.s = 0x4301});
    step();
    EXPECT_EQ(mem_read_word(0x4300), 0x1801);
    EXPECT_EQ(cpu_registers.s, 0x42FF);

    start({0xD4, 0x10}, {.s = 0x9001});
    step();
    // The window reaches 0x100 bytes to either side of 0x9000, where the word would have gone.
    EXPECT_THAT(get(0x8F00, 0x200), testing::Each(0));
}

TEST_F(Instructions, TheProgramCounterWrapsWithinItsBank) {
    put(0x7FFFFF, {0xEA});
    // JML gets the CPU to the last byte of bank 7F, where the second step runs the NOP.
    start({0x5C, 0xFF, 0xFF, 0x7F});
    step();
    step();
    EXPECT_EQ(cpu_state.pc_base + cpu_state.pc, mem_host_pointer(0x7F0000));
}

TEST_F(Instructions, AnOperandThatRunsPastTheBanksEndGoesOnAtItsStart) {
    const struct {
        const char* name;
        uint16_t opcode_at;
        Bytes bytes;  // from the opcode on, across 7F:FFFF
        uint16_t p, y, pc;
    } cases[] = {
        {"LDY #$94", 0xFFFF, {0xA0, 0x94}, X8, 0x94, 0x0001},
        {"LDY #$1294", 0xFFFE, {0xA0, 0x94, 0x12}, 0, 0x1294, 0x0001},
        {"JML $7F2000", 0xFFFE, {0x5C, 0x00, 0x20, 0x7F}, 0, 0, 0x2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t i = 0; i < c.bytes.size(); ++i) {
            // One `put` for all would run on through host memory beyond the bank's end, so every
            // byte gets its own address: 0xFFFF + 1 must come out as 0x0000.
            put(long_address(0x7F, offset_of(c.opcode_at + i)), {c.bytes[i]});
        }
        // The first step is this jump, the second the instruction under test. `p` sets the length
        // of LDY's operand.
        start({0x5C, low_byte(c.opcode_at), high_byte(c.opcode_at), 0x7F}, {.p = c.p});
        step();
        step();
        EXPECT_EQ(cpu_registers.y, c.y);
        EXPECT_EQ(cpu_registers.pc, c.pc);
        EXPECT_EQ(+cpu_registers.pb, 0x7F);
    }
}

}  // namespace
