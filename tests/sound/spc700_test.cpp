#include "sound/spc700.h"

#include <set>

#include "sound/sound_test.h"

namespace {

using Spc700 = SoundTest;

constexpr uint8_t N = PSW_NEGATIVE, V = PSW_OVERFLOW, H = PSW_HALF_CARRY, Z = PSW_ZERO,
                  C = PSW_CARRY;

TEST_F(Spc700, SimplifiedArithmetic) {
    const struct {
        const char* name;
        Bytes program;
        uint16_t ya;
        uint8_t x, psw;
        uint16_t expected_ya;
        uint8_t expected_psw;
    } cases[] = {
        {"DIV by zero", {0x9E}, 0x1234, 0x00, 0, 0xFFFF, N | V},
        {"DIV cuts the quotient", {0x9E}, 0x7234, 0x10, V | H, 0x0423, H},
        {"MUL with only a low byte", {0xCF}, 0x0203, 0, Z, 0x0006, 0},
        {"MUL by zero", {0xCF}, 0x0003, 0, 0, 0x0000, Z},
        {"TSET1 with no common bit", {0x0E, 0x10, 0x00}, 0x0082, 0, 0, 0x0082, Z},
        {"TCLR1 with a common bit", {0x4E, 0x10, 0x00}, 0x0001, 0, Z, 0x0001, 0},
        {"N and Z through the stack", {0x2D, 0x8E, 0x0D, 0xAE}, 0x0082, 0, 0, 0x0080, N},
        {"[d]+Y at the page's end", {0x40, 0xF7, 0xFF, 0x20}, 0x0000, 0, 0, 0x0002, 0},
    };
    for (const auto& c : cases) {
        poke(0x0010, {0x01, 0x00});
        poke(0x01FF, {0x10});  // a pointer at the end of page 1...
        poke(0x0100, {0x77});  // ...takes its high byte from the start of the page
        poke(0x7710, {0x02});
        poke(0x4010, {0x01});  // not from the SETP at 0x0200
        sound_registers = {0, c.psw, low_byte(c.ya), high_byte(c.ya), c.x, 0xEF};
        apu_load_registers();
        run(c.program);
        EXPECT_EQ(sound_registers.y << 8 | sound_registers.a, c.expected_ya) << c.name;
        EXPECT_EQ(sound_registers.psw, c.expected_psw) << c.name;
    }
}

// A sum or difference of two values of `bits` bits by plain arithmetic, as a second opinion on
// every flag: H is about the low `bits` - 4 bits, as C is about all of them.
struct Sum {
    unsigned value;
    uint8_t psw;
};

Sum plain_sum(unsigned left, unsigned right, bool carry_in, bool subtract, int bits) {
    const int top = 1 << bits, digit = top >> 4, half = top / 2;
    const int sign = subtract ? -1 : 1;
    const int carry = subtract ? carry_in - 1 : carry_in;  // a borrow counts as -1
    const auto as_signed = [&](unsigned v) { return int(v) - (int(v) >= half ? top : 0); };
    const int sum = int(left) + sign * int(right) + carry;
    const int low = int(left) % digit + sign * (int(right) % digit) + carry;
    const int signed_sum = as_signed(left) + sign * as_signed(right) + carry;
    const unsigned value = sum & (top - 1);
    const bool c = subtract ? sum >= 0 : sum >= top;
    const bool h = subtract ? low >= 0 : low >= digit;
    const bool v = signed_sum < -half || signed_sum >= half;
    return {value, uint8_t((int(value) >= half ? N : 0) | (v ? V : 0) | (h ? H : 0) |
                           (value == 0 ? Z : 0) | (c ? C : 0))};
}

TEST_F(Spc700, AdcAndSbcCarryOutOfTheLowDigitInEveryForm) {
    // The operand is at 0x0024 and 0x3000, and a memory destination at 0x0050; direct-page
    // pointers at 0x40 and 0x42 lead to 0x3000 and 0x2FFC.
    const struct {
        const char* name;
        Bytes program;  // the ADC form; SBC's opcode is 0x20 above it
        uint8_t x = 0x24, y = 0x04;
        int immediate_at = -1;
        bool into_memory = false;
    } forms[] = {
        {"A,d", {0x84, 0x24}},
        {"A,!a", {0x85, 0x00, 0x30}},
        {"A,(X)", {0x86}},
        {"A,[d+X]", {0x87, 0x1C}},
        {"A,#i", {0x88, 0x00}, 0x24, 0x04, 1},
        {"dd,ds", {0x89, 0x24, 0x50}, 0x24, 0x04, -1, true},
        {"A,d+X", {0x94, 0x00}},
        {"A,!a+X", {0x95, 0xDC, 0x2F}},
        {"A,!a+Y", {0x96, 0xFC, 0x2F}},
        {"A,[d]+Y", {0x97, 0x42}},
        {"d,#i", {0x98, 0x00, 0x50}, 0x24, 0x04, 1, true},
        {"(X),(Y)", {0x99}, 0x50, 0x24, -1, true},
    };
    const uint8_t values[] = {0x00, 0x01, 0x07, 0x08, 0x09, 0x0F,
                              0x10, 0x7F, 0x80, 0x99, 0xF1, 0xFF};
    for (const auto& form : forms) {
        for (const uint8_t left : values) {
            for (const uint8_t right : values) {
                for (const int variant : {0, 1, 2, 3}) {
                    const bool subtract = variant & 2, carry_in = variant & 1;
                    Bytes program = form.program;
                    program[0] += subtract ? 0x20 : 0;
                    if (form.immediate_at >= 0) program[form.immediate_at] = right;
                    poke(0x0024, {right});
                    poke(0x3000, {right});
                    poke(0x0040, {0x00, 0x30, 0xFC, 0x2F});
                    poke(0x0050, {left});
                    sound_registers = {.psw = carry_in ? C : uint8_t(0),
                                       .a = left,
                                       .y = form.y,
                                       .x = form.x,
                                       .s = 0xEF};
                    apu_load_registers();
                    run(program);

                    SCOPED_TRACE(testing::Message()
                                 << (subtract ? "SBC " : "ADC ") << form.name << " " << +left
                                 << ", " << +right << ", carry " << carry_in);
                    const Sum expected = plain_sum(left, right, carry_in, subtract, 8);
                    EXPECT_EQ(form.into_memory ? sound_cpu.ram[0x0050] : sound_registers.a,
                              expected.value);
                    EXPECT_EQ(sound_registers.psw, expected.psw);
                }
            }
        }
    }
}

// ADDW and SUBW work on the word as two bytes, so H is the carry out of bit 11. Neither looks at
// the incoming C or H.
TEST_F(Spc700, AddwAndSubwCarryOutOfBitEleven) {
    const uint16_t values[] = {0x0000, 0x0001, 0x00FF, 0x0800, 0x0FFF,
                               0x1000, 0x7FFF, 0x8000, 0xF800, 0xFFFF};
    for (const uint16_t left : values) {
        for (const uint16_t right : values) {
            for (const int variant : {0, 1, 2, 3}) {
                const bool subtract = variant & 2;
                const uint8_t psw_in = variant & 1 ? C | H : 0;
                poke(0x0010, {low_byte(right), high_byte(right)});
                sound_registers = {
                    .psw = psw_in, .a = low_byte(left), .y = high_byte(left), .s = 0xEF};
                apu_load_registers();
                run({subtract ? uint8_t(0x9A) : uint8_t(0x7A), 0x10});

                SCOPED_TRACE(testing::Message() << (subtract ? "SUBW " : "ADDW ") << left << ", "
                                                << right << ", PSW " << +psw_in);
                const Sum expected = plain_sum(left, right, subtract, subtract, 16);
                EXPECT_EQ(sound_registers.y << 8 | sound_registers.a, expected.value);
                EXPECT_EQ(sound_registers.psw, expected.psw);
            }
        }
    }
}

// Decimal sums and differences: ADC or SBC leaves C and H for DAA or DAS to correct by.
TEST_F(Spc700, DecimalAdjustment) {
    const struct {
        const char* name;
        Bytes program;
        uint8_t a, psw;
        uint8_t expected_a, expected_psw;
    } cases[] = {
        {"08 + 08", {0x88, 0x08, 0xDF}, 0x08, 0, 0x16, H},
        {"15 + 27", {0x88, 0x27, 0xDF}, 0x15, 0, 0x42, 0},
        {"38 + 29", {0x88, 0x29, 0xDF}, 0x38, 0, 0x67, H},
        {"58 + 46", {0x88, 0x46, 0xDF}, 0x58, 0, 0x04, V | C},
        {"99 + 01", {0x88, 0x01, 0xDF}, 0x99, 0, 0x00, Z | C},
        {"99 + 99 + 1", {0x88, 0x99, 0xDF}, 0x99, C, 0x99, N | V | H | C},
        {"42 - 15", {0xA8, 0x15, 0xBE}, 0x42, C, 0x27, C},
        {"15 - 42", {0xA8, 0x42, 0xBE}, 0x15, C, 0x73, H},
        {"50 - 50", {0xA8, 0x50, 0xBE}, 0x50, C, 0x00, H | Z | C},
        {"10 - 01", {0xA8, 0x01, 0xBE}, 0x10, C, 0x09, C},
        {"00 - 01", {0xA8, 0x01, 0xBE}, 0x00, C, 0x99, N},
        {"00 - 00 - 1", {0xA8, 0x00, 0xBE}, 0x00, 0, 0x99, N},
        // DAS by itself, on what C and H say.
        {"DAS of AB", {0xBE}, 0xAB, C | H | Z, 0x45, H},
        {"DAS of 66, both borrows", {0xBE}, 0x66, 0, 0x00, Z},
        {"DAS of 99, no borrow", {0xBE}, 0x99, C | H, 0x99, N | H | C},
        {"DAS of 0A, no borrow", {0xBE}, 0x0A, C | H, 0x04, H | C},
    };
    for (const auto& c : cases) {
        sound_registers = {0, c.psw, c.a, 0, 0, 0xEF};
        apu_load_registers();
        run(c.program);
        EXPECT_EQ(sound_registers.a, c.expected_a) << c.name;
        EXPECT_EQ(sound_registers.psw, c.expected_psw) << c.name;
    }
}

// H has no unpacked form: it must come through the stack and the stop between frames, where a
// state is saved and loaded.
TEST_F(Spc700, TheHalfCarryOutlivesTheStackAndAStateLoad) {
    sound_registers.a = 0x08;
    run({0x88, 0x08, 0x0D, 0xE0, 0x8E});  // ADC #08; PUSH PSW; CLRV; POP PSW
    EXPECT_EQ(sound_registers.psw, H);

    const SoundCpuRegisters saved = sound_registers;
    run({0xE0});  // CLRV
    sound_registers = saved;
    apu_load_registers();
    run({0xDF});  // DAA
    EXPECT_EQ(sound_registers.a, 0x16);
}

TEST_F(Spc700, FetchesWrapAtTheEndOfMemory) {
    apu_write_control(0);
    poke(0xFFFE, {0xE5, 0x34});  // MOV A,!1234
    poke(0x0000, {0x12});
    poke(0x1234, {0x5A});
    sound_cpu.pc = 0xFFFE;
    step();
    EXPECT_EQ(sound_registers.a, 0x5A);
    EXPECT_EQ(sound_cpu.pc, 1);
}

TEST_F(Spc700, CostsFollowTheCartridgesScaleFromTheNextReset) {
    sound_cpu.cycle_scale = 15;
    apu_reset();
    run({0xDA, 0x10, 0xD0, 0x00});  // MOVW d,YA; a taken BNE
    EXPECT_EQ(sound_io.cycles, (4 + 2 + 2) * 15);
}

TEST_F(Spc700, SleepAndStopEndTheCatchUp) {
    for (const uint8_t opcode : {0xEF, 0xFF}) {
        apu_reset();
        poke(PROGRAM, {opcode});
        sound_cpu.pc = PROGRAM;
        apu_catch_up(1000);
        EXPECT_FALSE(sound_cpu.running);
        EXPECT_EQ(sound_cpu.pc, PROGRAM + 1);
        EXPECT_EQ(sound_io.cycles, 3 * DEFAULT_SOUND_CYCLE_SCALE);
    }
}

// The main CPU's reads of the ports bring the sound CPU up to date many times a line, and its write
// changes a port in the middle of one.
TEST_F(Spc700, SkippingAWaitChangesNothing) {
    const Bytes waits[] = {
        {0xE4, 0xFF, 0xF0, 0xFC},        // MOV A,timer; BEQ
        {0xEC, 0xFF, 0x00, 0xF0, 0xFB},  // MOV Y,!timer; BEQ
        {0xF8, 0xFF, 0xD0, 0xFC},        // MOV X,timer; BNE, which ends at the second read
        {0x78, 0x01, 0xFF, 0xD0, 0xFB},  // CMP timer,#1; BNE
        {0x78, 0x00, 0xFF, 0xD0, 0xFB},  // CMP timer,#0; BNE
        {0x64, 0xF4, 0xD0, 0xFC},        // CMP A,port; BNE
        {0xE4, 0xF4, 0x10, 0xFC},        // MOV A,port; BPL
        {0xE4, 0x10, 0xF0, 0xFC},        // MOV A,10; BEQ, on what the program itself counts
        {0xE4, 0xF3, 0xF0, 0xFC},        // MOV A,DSP register; BEQ, which changes by itself
    };
    enum Steps { SINGLE_STEPS, CATCH_UPS };
    constexpr int32_t LINE = 1368, POLL = 37, PORT_WRITE = 19 * POLL;
    // What the sound CPU has done by each of the times at which it is brought up to date.
    const auto trace = [](Bytes program, Steps steps, int32_t interval) {
        apu_reset();
        program.insert(program.end(), {0xAB, 0x10, 0x5F, 0x00, 0x02});  // INC 10; JMP to the start
        poke(PROGRAM, program);
        sound_cpu.pc = PROGRAM;
        apu_write_byte(SOUND_TIMER_TARGETS + 2, 9);
        apu_write_control(0x04);
        apu_write_byte(SOUND_DSP_ADDRESS, DSP_ENDX);
        poke(SOUND_DSP_DATA, {0});  // the RAM under it as the register reads at first
        std::set<int32_t> times = {PORT_WRITE, LINE};
        for (int32_t time = interval; time < LINE; time += interval) times.insert(time);
        std::vector<int> seen;
        for (int line = 1; line < 300; ++line) {
            for (const int32_t time : times) {
                const int32_t target = (line - 1) * LINE + time;
                while (steps == SINGLE_STEPS && sound_io.cycles < target) {
                    apu_forget_polling();  // each instruction executed, none counted
                    step();
                }
                apu_catch_up(target);
                seen.insert(seen.end(), {sound_io.cycles, sound_cpu.pc, sound_cpu.ram[0x10]});
                if (time == PORT_WRITE) {
                    sound_cpu.ram[SOUND_PORTS] = line % 5 * 0x40;
                    sound_io.dsp_registers[DSP_ENDX] = line % 3 == 0;  // as a sound ends
                }
            }
            apu_tick_timers(line);
        }
        return seen;
    };
    for (const Bytes& wait : waits) {
        EXPECT_EQ(trace(wait, CATCH_UPS, LINE), trace(wait, SINGLE_STEPS, LINE)) << +wait[0];
        EXPECT_EQ(trace(wait, CATCH_UPS, POLL), trace(wait, SINGLE_STEPS, POLL)) << +wait[0];
    }
}

}  // namespace
