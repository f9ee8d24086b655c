// Every opcode that works on an operand, in every register width, against plain arithmetic. The
// opcodes are composed here from the fields of their encoding, not taken from the opcode matrix.
#include <functional>
#include <random>

#include "core/core_test.h"

namespace {

// With D = 0x0300, DB = 0x7F, S = 0x01F0, X = 0x10, Y = 0x20, and the pointers that `run` lays out.
struct Addressing {
    const char* name;
    Bytes operand;
    uint32_t address;  // 0 for an immediate operand
    int cycles;        // beyond fetching the instruction and accessing the data
};

const Addressing immediate{"#", {}, 0, 0};
const Addressing direct{"d", {0x80}, 0x000380, 0};
const Addressing direct_x{"d,x", {0x80}, 0x000390, 6};
const Addressing direct_y{"d,y", {0x80}, 0x0003A0, 6};
const Addressing indirect{"(d)", {0x40}, 0x7F2345, 12};
// The index is added before the pointer is read: 0x300 + 0x40 + 0x10 = 0x350, which holds 0x3456.
// The 18 cycles are 6 for the addition and 12 for the two bytes of the pointer.
const Addressing x_indirect{"(d,x)", {0x40}, 0x7F3456, 18};
// Here Y is added after the pointer is read: 0x2345 + 0x20 = 0x2365, in the bank that DB names.
const Addressing indirect_y{"(d),y", {0x40}, 0x7F2365, 12};
// The pointer's third byte, 0x7E, takes the place of DB, and reading it costs another 6 cycles.
const Addressing long_indirect{"[d]", {0x40}, 0x7E2345, 18};
const Addressing long_indirect_y{"[d],y", {0x40}, 0x7E2365, 18};
const Addressing stack{"d,s", {0x08}, 0x0001F8, 6};
// S + 4 = 0x1F4 holds 0x4567, and Y makes that 0x4587. The cycles are 6 for adding S, 12 for the
// pointer and 6 for adding Y.
const Addressing stack_indirect_y{"(d,s),y", {0x04}, 0x7F4587, 24};
const Addressing absolute{"a", {0xF8, 0x56}, 0x7F56F8, 0};
const Addressing absolute_x{"a,x", {0xF8, 0x56}, 0x7F5708, 0};
const Addressing absolute_y{"a,y", {0xF8, 0x56}, 0x7F5718, 0};
const Addressing long_absolute{"al", {0xF8, 0xFF, 0x7E}, 0x7EFFF8, 0};
// 0x7EFFF8 + 0x10 carries into the bank byte, so an index that wrapped within the bank would miss
// the data.
const Addressing long_x{"al,x", {0xF8, 0xFF, 0x7E}, 0x7F0008, 0};

using Encodings = std::vector<std::pair<uint8_t, const Addressing&>>;

// The machine as one instruction sees it.
struct Model {
    // The top bit and all bits of the operand's width: 0x80 and 0xFF, or 0x8000 and 0xFFFF. The
    // register and memory values hold no bits beyond the mask.
    int32_t sign, mask;
    int32_t reg, memory;
    uint16_t p;
    // One for a plain load or store, two once write_back has turned the instruction into a read
    // and a write. The expected cycles depend on it.
    int accesses = 1;

    int carry() const { return p & FLAG_CARRY; }
    // For a byte, 0x80 becomes 0x80 - 0xFF - 1 = -128, while 0x7F stays 127.
    int32_t as_signed(int32_t value) const { return value & sign ? value - mask - 1 : value; }
    void flag(uint16_t bit, bool set) { p = set ? p | bit : p & ~bit; }

    // Sets N and Z from the part of the value that fits the width and returns that part. Negative
    // values work too: -1 in a byte gives 0xFF with N set.
    int32_t result(int32_t value) {
        flag(FLAG_NEGATIVE, value & sign);
        flag(FLAG_ZERO, (value & mask) == 0);
        return value & mask;
    }

    // Takes the result before it is cut to the width, since overflow shows only there: 0x7F + 1 is
    // 128, beyond a signed byte, although 0x80 fits its bits. The caller works out the carry from
    // the unsigned operands.
    void arithmetic(int32_t signed_result, bool carry_out) {
        flag(FLAG_OVERFLOW, signed_result < -sign || signed_result >= sign);
        flag(FLAG_CARRY, carry_out);
        reg = result(signed_result);
    }

    void write_back(int32_t value) {
        memory = value & mask;
        accesses = 2;
    }

    // Both arguments are computed before the call, so a rotation still sees the old carry and the
    // old memory value when it forms them.
    void shift(int32_t value, bool carry_out) {
        write_back(result(value));
        flag(FLAG_CARRY, carry_out);
    }
};

using Rule = std::function<void(Model&)>;

const Rule load = [](Model& m) { m.reg = m.result(m.memory); };
const Rule store = [](Model& m) { m.memory = m.reg; };
// The difference only sets N and Z, and the register stays as it was. Carry means that no borrow
// was needed, and overflow is left alone, unlike in a subtraction.
const Rule compare = [](Model& m) {
    m.result(m.reg - m.memory);
    m.flag(FLAG_CARRY, m.reg >= m.memory);
};
const Rule test_bits = [](Model& m) { m.flag(FLAG_ZERO, (m.reg & m.memory) == 0); };
const Rule add = [](Model& m) {
    m.arithmetic(m.as_signed(m.reg) + m.as_signed(m.memory) + m.carry(),
                 m.reg + m.memory + m.carry() > m.mask);
};
// A clear carry takes one more away. In bytes, 0x10 - 0x20 with carry set gives -16: the register
// becomes 0xF0 and carry is cleared to report the borrow.
const Rule subtract = [](Model& m) {
    const int borrow = 1 - m.carry();
    m.arithmetic(m.as_signed(m.reg) - m.as_signed(m.memory) - borrow,
                 m.reg - m.memory - borrow >= 0);
};

// Each test names a base opcode, the addressing modes with the bits they add to it, the register
// concerned and a Rule. Both the emulated processor and a Model work on the same random input, and
// their registers, flags, memory and cycles must agree.
class Operands : public CoreTest {
protected:
    using Field = uint16_t Registers65816::*;
    static constexpr Field A = &Registers65816::a, X = &Registers65816::x, Y = &Registers65816::y;

    // A mode must not index with the register under test, because run puts a random value in that
    // register and the mode's fixed address would no longer hold. Instructions on X are therefore
    // given the modes indexed by Y, and those on Y the modes indexed by X.
    void check(uint8_t base, const Encodings& encodings, Field field, const Rule& rule) {
        // Emulation mode appears only with both 8-bit flags, since it forces the accumulator and
        // the index registers to 8 bits.
        constexpr uint16_t widths[] = {0, FLAG_MEMORY_8, FLAG_INDEX_8, FLAG_MEMORY_8 | FLAG_INDEX_8,
                                       FLAG_EMULATION | FLAG_MEMORY_8 | FLAG_INDEX_8};
        for (const auto& [bits, mode] : encodings) {
            for (const uint16_t width : widths) {
                SCOPED_TRACE(testing::Message()
                             << std::hex << base + bits << ' ' << mode.name << " P=" << width);
                for (int trial = 0; trial < 20; ++trial) run(base + bits, mode, width, field, rule);
            }
        }
    }

private:
    uint16_t interesting_value() {
        constexpr uint16_t edges[] = {0, 1, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFF};
        // Half of the values come from the edges, where carries, signs and zeros change; plain
        // random words would seldom hit them.
        return random_() % 2 ? edges[random_() % std::size(edges)] : random_();
    }

    void run(uint8_t opcode, const Addressing& mode, uint16_t width, Field field,
             const Rule& rule) {
        // The accumulator's width also governs memory operands, so instructions that change memory
        // alone are checked with A as their field.
        const bool narrow = width & (field == A ? FLAG_MEMORY_8 : FLAG_INDEX_8);
        const int32_t mask = narrow ? 0xFF : 0xFFFF;
        const int size = narrow ? 1 : 2;
        const uint16_t data = interesting_value();
        Registers65816 before{
            .db = 0x7F, .a = 0x1234, .d = 0x300, .s = 0x1F0, .x = 0x10, .y = 0x20};
        // The decimal flag stays clear because the rules do binary arithmetic. Random starting
        // flags reveal an instruction that changes a flag it should keep.
        before.p = width | (random_() & (FLAG_NEGATIVE | FLAG_OVERFLOW | FLAG_ZERO | FLAG_CARRY));
        // In 8-bit mode the accumulator keeps its upper byte, so that byte is random and must
        // survive. Index registers have an upper byte of zero when they are 8 bits wide.
        before.*field = interesting_value() & (field == A ? 0xFFFF : mask);

        put(0x340, {0x45, 0x23, 0x7E});
        put(0x350, {0x56, 0x34});
        put(0x1F4, {0x67, 0x45});
        const Bytes data_bytes{low_byte(data), high_byte(data)};
        Bytes program =
            mode.address ? mode.operand : Bytes(data_bytes.begin(), data_bytes.begin() + size);
        program.insert(program.begin(), opcode);
        // Both bytes are laid out even for an 8-bit operation, so that the check of memory below
        // also shows whether the neighbouring byte was touched.
        if (mode.address) put(mode.address, data_bytes);
        start(program, before);
        const int32_t cycles = step();

        // Half the mask plus one is the top bit: 0xFF / 2 + 1 = 0x80.
        Model model{mask / 2 + 1, mask, before.*field & mask, data & mask, before.p};
        rule(model);
        ASSERT_EQ(cpu_registers.*field, (before.*field & ~mask) | model.reg);
        ASSERT_EQ(cpu_registers.p, model.p);
        ASSERT_EQ(cpu_registers.pc, START + program.size());
        // Each byte read or written costs 6 cycles, and a read-modify-write spends 6 more between
        // its two accesses. For a word that is 6 * 2 * 2 + 6 = 30. Immediate data is already
        // counted among the program's bytes.
        const int data_cycles =
            mode.address ? 6 * size * model.accesses + 6 * (model.accesses - 1) : 0;
        ASSERT_EQ(cycles, 8 * std::ssize(program) + mode.cycles + data_cycles);
        if (mode.address) {
            ASSERT_EQ(mem_read_word(mode.address), (data & ~mask) | model.memory);
            put(mode.address, {0x55, 0x55});
        }
    }

    // The constant seed gives the same trials on every run, so a failure can be repeated.
    std::mt19937 random_{65816};
};

TEST_F(Operands, AccumulatorInstructions) {
    // These bits are the same for each operation: 0x60 + 0x0D is an addition from an absolute
    // address, 0xA0 + 0x0D a load from it.
    const Encodings memory = {
        {0x01, x_indirect},    {0x03, stack},           {0x05, direct},
        {0x07, long_indirect}, {0x0D, absolute},        {0x0F, long_absolute},
        {0x11, indirect_y},    {0x12, indirect},        {0x13, stack_indirect_y},
        {0x15, direct_x},      {0x17, long_indirect_y}, {0x19, absolute_y},
        {0x1D, absolute_x},    {0x1F, long_x},
    };
    const std::pair<uint8_t, Rule> operations[] = {
        {0x00, [](Model& m) { m.reg = m.result(m.reg | m.memory); }},
        {0x20, [](Model& m) { m.reg = m.result(m.reg & m.memory); }},
        {0x40, [](Model& m) { m.reg = m.result(m.reg ^ m.memory); }},
        {0x60, add},
        {0xA0, load},
        {0xC0, compare},
        {0xE0, subtract},
    };
    for (const auto& [base, rule] : operations) {
        check(base, memory, A, rule);
        check(base, {{0x09, immediate}}, A, rule);
    }
    // Stores have no immediate form: 0x80 + 0x09 is a bit test, which BitTests covers.
    check(0x80, memory, A, store);
    // The rule leaves the register alone, so this also checks that clearing memory does not change
    // A.
    check(0, {{0x64, direct}, {0x74, direct_x}, {0x9C, absolute}, {0x9E, absolute_x}}, A,
          [](Model& m) { m.memory = 0; });
}

TEST_F(Operands, BitTests) {
    // The immediate form changes Z alone; the forms below also copy the top two bits of the memory
    // value to N and V.
    check(0x89, {{0, immediate}}, A, test_bits);
    check(0x20, {{0x04, direct}, {0x0C, absolute}, {0x14, direct_x}, {0x1C, absolute_x}}, A,
          [](Model& m) {
              test_bits(m);
              m.flag(FLAG_NEGATIVE, m.memory & m.sign);
              m.flag(FLAG_OVERFLOW, m.memory & m.sign / 2);
          });
    // Z comes from the value before the write, so test_bits has to run before write_back replaces
    // it.
    check(0x00, {{0x04, direct}, {0x0C, absolute}}, A, [](Model& m) {
        test_bits(m);
        m.write_back(m.memory | m.reg);
    });
    check(0x10, {{0x04, direct}, {0x0C, absolute}}, A, [](Model& m) {
        test_bits(m);
        m.write_back(m.memory & ~m.reg);
    });
}

TEST_F(Operands, ReadModifyWrite) {
    const Encodings modes = {
        {0x06, direct}, {0x0E, absolute}, {0x16, direct_x}, {0x1E, absolute_x}};
    check(0x00, modes, A, [](Model& m) { m.shift(m.memory * 2, m.memory & m.sign); });
    check(0x20, modes, A, [](Model& m) { m.shift(m.memory * 2 + m.carry(), m.memory & m.sign); });
    check(0x40, modes, A, [](Model& m) { m.shift(m.memory / 2, m.memory & 1); });
    // The old carry enters at the top: 0x01 with carry set becomes 0x00 + 0x80, and the bit
    // shifted out sets carry again.
    check(0x60, modes, A,
          [](Model& m) { m.shift(m.memory / 2 + m.carry() * m.sign, m.memory & 1); });
    // Counting down or up sets N and Z but leaves carry as it was, hence write_back with result
    // instead of shift.
    check(0xC0, modes, A, [](Model& m) { m.write_back(m.result(m.memory - 1)); });
    check(0xE0, modes, A, [](Model& m) { m.write_back(m.result(m.memory + 1)); });
}

TEST_F(Operands, IndexInstructions) {
    check(0xA0,
          {{0, immediate}, {4, direct}, {0xC, absolute}, {0x14, direct_x}, {0x1C, absolute_x}}, Y,
          load);
    check(0xA2,
          {{0, immediate}, {4, direct}, {0xC, absolute}, {0x14, direct_y}, {0x1C, absolute_y}}, X,
          load);
    check(0x80, {{4, direct}, {0xC, absolute}, {0x14, direct_x}}, Y, store);
    check(0x82, {{4, direct}, {0xC, absolute}, {0x14, direct_y}}, X, store);
    check(0xC0, {{0, immediate}, {4, direct}, {0xC, absolute}}, Y, compare);
    check(0xE0, {{0, immediate}, {4, direct}, {0xC, absolute}}, X, compare);
}

TEST_F(Operands, DirectPageIndexWrapsOnlyInAnAlignedPageOfEmulationMode) {
    put(0x110, {0xA1});
    put(0x210, {0xB2, 0xC3});
    const struct {
        // 0xF0 + 0x20 is 0x110. With D = 0x100 in emulation mode the carry is dropped, giving
        // 0x110; with D = 0x101 it is kept, giving 0x211; in native mode it is kept too, giving
        // 0x210.
        uint16_t p, d, loaded;
    } cases[] = {{0x130, 0x100, 0xA1}, {0x130, 0x101, 0xC3}, {0x030, 0x100, 0xB2}};
    for (const auto& c : cases) {
        start({0xB5, 0xF0}, {.p = c.p, .d = c.d, .x = 0x20});  // LDA $F0,X
        step();
        EXPECT_EQ(cpu_registers.a, c.loaded);
    }
}

class Adder : public CoreTest {
protected:
    static constexpr uint8_t ADC = 0x69, SBC = 0xE9;

    // The operand is always laid out as a word. With an 8-bit accumulator its upper byte is not
    // part of the instruction, and the single step ends before it.
    static void run(uint8_t opcode, uint16_t p, uint16_t a, uint16_t operand) {
        start({opcode, low_byte(operand), high_byte(operand)}, {.p = p, .a = a});
        step();
    }

    // Puts one decimal digit in each group of four bits, the last digit lowest: 45 becomes 4 << 4
    // | 5 = 0x45.
    static uint16_t bcd(int number) {
        return number == 0 ? 0 : bcd(number / 10) << 4 | number % 10;
    }

    static void check_decimal(uint16_t width, int modulus, int a, int b, int carry) {
        const int sum = a + b + carry, difference = a - b - (1 - carry);
        run(ADC, width | FLAG_DECIMAL | carry, bcd(a), bcd(b));
        ASSERT_EQ(cpu_registers.a, bcd(sum % modulus)) << a << '+' << b;
        ASSERT_EQ(cpu_registers.p & FLAG_CARRY, sum >= modulus) << a << '+' << b;
        ASSERT_EQ((cpu_registers.p & FLAG_ZERO) != 0, sum % modulus == 0) << a << '+' << b;
        run(SBC, width | FLAG_DECIMAL | carry, bcd(a), bcd(b));
        // Adding the modulus keeps the remainder from being negative: 12 - 34 with carry clear is
        // -23, which gives 77 and a clear carry.
        ASSERT_EQ(cpu_registers.a, bcd((difference + modulus) % modulus)) << a << '-' << b;
        ASSERT_EQ(cpu_registers.p & FLAG_CARRY, difference >= 0) << a << '-' << b;
    }
};

TEST_F(Adder, AgreesWithBinaryArithmeticForEveryByte) {
    // The 18 bits of the counter are the whole input: the operand in bits 0 to 7, the accumulator
    // in 8 to 15, the carry in 16 and the choice of operation in 17.
    for (int inputs = 0; inputs < 0x40000; ++inputs) {
        const bool adding = inputs >> 17;
        const uint16_t p = FLAG_MEMORY_8 | (inputs >> 16 & 1);
        Model model{0x80, 0xFF, high_byte(inputs), low_byte(inputs), p};
        run(adding ? ADC : SBC, p, model.reg, model.memory);
        (adding ? add : subtract)(model);
        ASSERT_EQ(cpu_registers.a, model.reg) << std::hex << inputs;
        ASSERT_EQ(cpu_registers.p, model.p) << std::hex << inputs;
    }
}

TEST_F(Adder, AgreesWithDecimalArithmetic) {
    // An ASSERT in check_decimal leaves only that function, so the loop itself has to stop after a
    // failure.
    for (int inputs = 0; inputs < 20000 && !HasFailure(); ++inputs) {
        check_decimal(FLAG_MEMORY_8, 100, inputs % 100, inputs / 100 % 100, inputs / 10000);
        // The byte check above meets each pair of operands with each carry. For words that would
        // be too many, so b is spread out: 7919 shares no factor with 10000, and b takes each
        // value once per 10000 steps.
        check_decimal(0, 10000, inputs % 10000, inputs * 7919 % 10000, inputs / 10000);
    }
}

TEST_F(Adder, DecimalOverflowIsTakenBeforeTheTensAreCorrected) {
    run(ADC, FLAG_MEMORY_8 | FLAG_DECIMAL, 0x58, 0x46);  // 0xA4 before the correction
    EXPECT_TRUE(cpu_registers.p & FLAG_OVERFLOW);
    // 0xA0 before the correction, but the operands differ in sign, so there is no overflow.
    run(ADC, FLAG_MEMORY_8 | FLAG_DECIMAL, 0x99, 0x01);
    EXPECT_FALSE(cpu_registers.p & FLAG_OVERFLOW);
}

}  // namespace
