// Where the SA-1's 65816 goes by rules of its own.
#include "sa1/sa1_test.h"

namespace {

constexpr uint16_t NATIVE_16 = 0, NATIVE_8 = FLAG_MEMORY_8 | FLAG_INDEX_8;
// The emulation flag is kept in the same word as the status flags. Emulation goes with 8-bit
// registers, so both width flags are set too.
constexpr uint16_t EMULATION = FLAG_EMULATION | NATIVE_8;

class Sa1Instructions : public Sa1Test {
protected:
    // Memory is kept from one call to the next, so a test can look at what an instruction wrote or
    // build on it. The program counter given in the registers is replaced by START.
    static Registers65816 run(const Bytes& instruction, Registers65816 before) {
        put(START, instruction);
        before.pc = START;
        set_registers(before);
        step();
        return sa1_registers;
    }

    static Registers65816 run_decimal(bool subtract, uint16_t widths, uint16_t a, uint16_t operand,
                                      bool carry) {
        // The operand always has two bytes. With 8-bit registers the second is left over, which
        // does no harm as only one instruction is run.
        return run({low_byte(subtract ? 0xE9 : 0x69), low_byte(operand), high_byte(operand)},
                   {.p = offset_of(widths | FLAG_DECIMAL | carry), .a = a});
    }
};

TEST_F(Sa1Instructions, AddressesRunOnWhereA6502WouldWrap) {
    put(0x0000FF, {0x00, 0x02});
    put(0x000110, {0x11, 0x00});
    put(0x000202, {0x22});
    put(0x00FFFF, {0x33});
    put(0x010000, {0x44});
    put(0x410001, {0x55});
    put(0x000210, {0x66});
    // A long pointer's bank byte lies past the I-RAM block, where the SA-1 sees open bus.
    put(0x000FFE, {0x10, 0x02});
    // If this byte were taken as the bank, the pointer would be 0x400210 and would miss the 0x66.
    memory_map.io_image[SA1_IRAM + BLOCK_SIZE] = 0x40;
    // In the second case the pointer's bytes come from 0x00FF and 0x0100, giving 0x0200, and Y
    // makes it 0x0202. In the third, 0xFF00 + 0x10 + 0x200 loses its carry and reads from 0x0110.
    const struct {
        const char* what;
        Bytes instruction;
        Registers65816 before;
        uint16_t a;
    } cases[] = {
        {"d,x leaves its page", {0xB5, 0xF0}, {.p = EMULATION, .d = 0x100, .x = 0x20}, 0x66},
        {"a pointer leaves its page", {0xB1, 0xFF}, {.p = EMULATION, .y = 2}, 0x22},
        {"d,x wraps in the bank", {0xB5, 0x10}, {.d = 0xFF00, .x = 0x200}, 0x0011},
        {"a word leaves the bank", {0xA5, 0xFF}, {.d = 0xFF00}, 0x4433},
        {"so does a pulled word", {0x68}, {.s = 0xFFFE}, 0x4433},
        {"a,x carries", {0xBD, 0xFF, 0xFF}, {.db = 0x40, .x = 2}, 0x0055},
        {"a long pointer leaves its block", {0xA7, 0xFE}, {.p = EMULATION, .d = 0x0F00}, 0x66},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.instruction, c.before).a, c.a) << c.what;
}

TEST_F(Sa1Instructions, ItsWordsReachTheArithmeticUnitWhole) {
    run({0x8D, low_byte(SA1_MA), high_byte(SA1_MA)}, {.p = NATIVE_16, .a = 0x1234});
    run({0x8D, low_byte(SA1_MB), high_byte(SA1_MB)}, {.p = NATIVE_16, .a = 0x0010});
    // 0x1234 * 0x0010 is 0x12340, so the word that starts at its second byte is 0x0123.
    EXPECT_EQ(run({0xAD, low_byte(SA1_MR + 1), high_byte(SA1_MR + 1)}, {.p = NATIVE_16}).a, 0x0123);
}

TEST_F(Sa1Instructions, TheStackIsOnTheBusAndNotHeldInPageOne) {
    EXPECT_EQ(run({0x48}, {.p = EMULATION, .a = 0x12, .s = 0x100}).s, 0x00FF);
    EXPECT_EQ(iram()[0x100], 0x12);
    EXPECT_EQ(run({0x28}, {.p = EMULATION, .s = 0x1FF}).s, 0x0200);

    EXPECT_EQ(run({0x48}, {.a = 0x3456, .s = 0}).s, 0xFFFE);
    EXPECT_EQ(iram()[0], 0x34);
    // After the high byte at address 0 the stack pointer wraps to 0xFFFF within bank 0. A borrow
    // into the bank would have put 0x56 here.
    EXPECT_EQ(sa1_read_byte(0xFFFFFF), 0);

    // The high byte goes first, so the multiplier starts before it has the low one.
    write(SA1_MA, {1, 0});
    run({0x48}, {.a = 0x0203, .s = SA1_MB + 1});
    // The product is 1 * 0x0200; the low byte 0x03, pushed afterwards, does not start it again.
    EXPECT_EQ(sa1_state.math_result, 0x0200);
}

TEST_F(Sa1Instructions, BreakKeepsTheDataBankAndTakesItsVectorFromRom) {
    put(0xFFE6, {0x34, 0x92});
    put(0xFFFE, {0x78, 0x96});
    EXPECT_EQ(run({0x00}, {.pb = 0x80, .p = FLAG_DECIMAL, .s = 0x1FF}).pc, 0x9234);
    // The return address is START + 2, past the byte that follows the opcode. Native mode also
    // pushes the program bank, four bytes in all, where emulation below pushes three.
    EXPECT_EQ(read(0x1FC, 4), (Bytes{FLAG_DECIMAL, 0x02, 0x90, 0x80}));
    EXPECT_EQ(fields(run({0x00}, {.db = 0x40, .p = EMULATION, .s = 0x1FF})),
              fields({.pc = 0x9678, .db = 0x40, .p = EMULATION | FLAG_IRQ_DISABLE, .s = 0x1FC}));
}

TEST_F(Sa1Instructions, ABlockMoveStepsItsIndexesAtTheirWidth) {
    put(0x4000FF, {0xA1});
    put(0x400000, {0xA2, 0xA3});
    // A holds the count less one, and each step moves one byte. The 8-bit X wraps from 0xFF to 0,
    // so the second byte comes from 0x400000 and not 0x400100. A still counts in 16 bits, down to
    // 0xFFFF.
    run({0x54, 0x41, 0x40}, {.p = NATIVE_8, .a = 2, .x = 0xFF, .y = 0x10});
    step();
    step();
    EXPECT_EQ(read(0x410010, 3), (Bytes{0xA1, 0xA2, 0xA3}));
    EXPECT_EQ(fields(sa1_registers),
              fields({.pc = START + 3, .db = 0x41, .p = NATIVE_8, .a = 0xFFFF, .x = 2, .y = 0x13}));
}

TEST_F(Sa1Instructions, ACallReadsItsJumpTableBeforeItPushesOverIt) {
    // With the stack at 0x1FF the return address goes exactly where this table entry lies. Pushed
    // first, it would be read back as the target.
    put(0x01FE, {0x34, 0x92});
    EXPECT_EQ(run({0xFC, 0xFE, 0x01}, {.s = 0x1FF}).pc, 0x9234);
}

TEST_F(Sa1Instructions, OnlyTheAdderSeesNewRomUnderARunningProgram) {
    insert_sa1(2 * MEGABYTE);
    start({0xA9, 0x01, 0x69, 0x02});  // LDA #1, ADC #2
    write(SA1_CXB, {1});
    put(START, {0xA9, 0x10, 0x69, 0x20});
    step();
    step();
    // The load still takes the old 0x01, and the addition the new 0x20. Old code alone would give
    // 0x03, new code alone 0x30.
    EXPECT_EQ(sa1_registers.a, 0x21);
}

TEST_F(Sa1Instructions, DecimalArithmeticAgreesWithPlainArithmetic) {
    // The decimal digits are read as hexadecimal ones, so 42 becomes 0x42.
    const auto bcd = [](int n) { return offset_of(std::stoi(std::to_string(n), nullptr, 16)); };
    for (const auto& [widths, limit, stride] :
         {std::tuple(NATIVE_8, 100, 1), std::tuple(NATIVE_16, 10000, 101)}) {
        for (int a = 0; a < limit; a += stride) {
            for (int b = 0; b < limit; b += stride / 2 + 1) {
                const bool carry = (a + b) % 3 == 0;
                // Adding the limit keeps the difference from going below zero, and dividing by it
                // then gives the carry, which is 0 after a borrow. For 5 - 7 with the carry set,
                // 98 is left: A is 0x98 and the carry clear.
                const int sum = a + b + carry, difference = limit + a - b - !carry;
                for (const auto& [subtract, result] : {std::pair(false, sum), {true, difference}}) {
                    const auto r = run_decimal(subtract, widths, bcd(a), bcd(b), carry);
                    ASSERT_EQ(r.a, bcd(result % limit)) << a << ", " << b;
                    ASSERT_EQ(r.p & FLAG_CARRY, result / limit) << a << ", " << b;
                }
            }
        }
    }
}

TEST_F(Sa1Instructions, DecimalOverflowFollowsTheResultAndBadDigitsSpill) {
    const struct {
        bool subtract;
        uint16_t widths, a, operand, result, flags;
    } cases[] = {
        {false, NATIVE_8, 0x79, 0x01, 0x80, FLAG_NEGATIVE | FLAG_OVERFLOW},
        {false, NATIVE_8, 0x50, 0x50, 0x00, FLAG_ZERO | FLAG_CARRY},
        {true, NATIVE_8, 0x80, 0x01, 0x79, FLAG_OVERFLOW | FLAG_CARRY},
        {false, NATIVE_16, 0x001F, 0x000F, 0x0034, 0},          // units 20 = 0x14, over tens of 2
        {true, NATIVE_16, 0x0120, 0x000F, 0x01FB, FLAG_CARRY},  // units -5 = 0xFB
    };
    for (const auto& c : cases) {
        // The carry is set for subtraction and clear for addition, so neither is off by one.
        const auto r = run_decimal(c.subtract, c.widths, c.a, c.operand, c.subtract);
        EXPECT_EQ(r.a, c.result);
        EXPECT_EQ(r.p, c.widths | FLAG_DECIMAL | c.flags) << c.result;
    }
}

TEST_F(Sa1Instructions, ASliceRunsThreeInstructionsEachAtItsOwnWidths) {
    start({0x18, 0xFB, NOP,                           // CLC, XCE
           0xC2, 0x20, 0xA9, 0x34, 0x12, 0xA2, 0x56,  // REP, LDA #, LDX #
           0xC2, 0x10, 0xA0, 0x9A, 0x78, 0xDB});      // REP, LDY #, STP
    run_slices(2);
    // Two slices are six instructions, up to and including LDX. LDA already takes a two-byte
    // operand after the REP in its own slice, while X is still 8 bits wide.
    EXPECT_EQ(sa1_registers.pc, START + 10);
    run_slices(5);
    // STP leaves the program counter on itself, and the slices after it change nothing.
    EXPECT_EQ(sa1_registers.pc, START + 15);
    EXPECT_EQ(std::tuple(sa1_registers.a, sa1_registers.x, sa1_registers.y),
              std::tuple(0x1234, 0x56, 0x789A));
    EXPECT_EQ(sa1_state.flags, SA1_EVENT_STP);
}

TEST_F(Sa1Instructions, TheProgramCounterWrapsAtTheEndOfItsBank) {
    put(0x41FFFF, {INX});
    put(0x410000, {INX});
    set_registers({.pc = 0xFFFF, .pb = 0x41});
    step();
    step();
    EXPECT_EQ(fields(sa1_registers), fields({.pc = 1, .pb = 0x41, .x = 2}));
}

}  // namespace
