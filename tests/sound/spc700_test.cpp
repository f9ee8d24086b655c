#include "sound/spc700.h"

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
        {"ADC clears H", {0x88, 0x09}, 0x0009, 0, H, 0x0012, 0},
        {"SBC clears H", {0xA8, 0x01}, 0x0009, 0, H | C, 0x0008, C},
        {"ADC then DAA", {0x88, 0x27, 0xDF}, 0x0015, 0, 0, 0x0042, 0},
        {"DAS of two large digits", {0xBE}, 0x00AB, 0, Z, 0x0045, Z | C},
        {"DAS ignores C and H", {0xBE}, 0x0099, 0, C, 0x0099, 0},
        {"ADDW clears H", {0x7A, 0x10}, 0x0FFF, 0, H, 0x1000, 0},
        {"SUBW with overflow in the low byte", {0x9A, 0x10}, 0x0180, 0, 0, 0x017F, H | C},
        {"SUBW without", {0x9A, 0x10}, 0x0181, 0, H, 0x0180, C},
        {"TSET1 with no common bit", {0x0E, 0x10, 0x00}, 0x0082, 0, 0, 0x0082, Z},
        {"TCLR1 with a common bit", {0x4E, 0x10, 0x00}, 0x0001, 0, Z, 0x0001, 0},
        {"N and Z through the stack", {0x2D, 0x8E, 0x0D, 0xAE}, 0x0082, 0, 0, 0x0080, N},
        {"[d]+Y at the page's end", {0x40, 0xF7, 0xFF, 0x20}, 0x0000, 0, 0, 0x0001, 0},
    };
    for (const auto& c : cases) {
        poke(0x0010, {0x01, 0x00});
        poke(0x0100, {0x77});  // where a wrapping pointer would have its high byte
        poke(0x01FF, {0x10});  // its high byte is the SETP at 0x0200
        poke(0x4010, {0x01});
        sound_registers = {0, c.psw, low_byte(c.ya), high_byte(c.ya), c.x, 0xEF};
        apu_load_registers();
        run(c.program);
        EXPECT_EQ(sound_registers.y << 8 | sound_registers.a, c.expected_ya) << c.name;
        EXPECT_EQ(sound_registers.psw, c.expected_psw) << c.name;
    }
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

TEST_F(Spc700, SkippingAWaitChangesNothing) {
    const Bytes waits[] = {
        {0xE4, 0xFF, 0xF0, 0xFC},        // MOV A,timer; BEQ
        {0xEC, 0xFF, 0x00, 0xF0, 0xFB},  // MOV Y,!timer; BEQ
        {0xF8, 0xFF, 0xD0, 0xFC},        // MOV X,timer; BNE, which ends at the second read
        {0x78, 0x01, 0xFF, 0xD0, 0xFB},  // CMP timer,#1; BNE
        {0x78, 0x00, 0xFF, 0xD0, 0xFB},  // CMP timer,#0; BNE
        {0x64, 0xF4, 0xD0, 0xFC},        // CMP A,port; BNE
        {0xE4, 0xF4, 0x10, 0xFC},        // MOV A,port; BPL
    };
    const auto trace = [](Bytes program, bool single_steps) {
        apu_reset();
        program.insert(program.end(), {0xAB, 0x10, 0x5F, 0x00, 0x02});  // INC 10; JMP to the start
        poke(PROGRAM, program);
        sound_cpu.pc = PROGRAM;
        apu_write_byte(SOUND_TIMER_TARGETS + 2, 9);
        apu_write_control(0x04);
        std::vector<int> seen;
        for (int line = 1; line < 300; ++line) {
            const int32_t target = line * 1368;
            while (single_steps && sound_io.cycles < target) step();
            apu_catch_up(target);
            seen.insert(seen.end(), {sound_io.cycles, sound_cpu.pc, sound_cpu.ram[0x10]});
            apu_tick_timers(line);
            sound_cpu.ram[SOUND_PORTS] = line % 5 * 0x40;
        }
        return seen;
    };
    for (const Bytes& wait : waits) EXPECT_EQ(trace(wait, false), trace(wait, true)) << +wait[0];
}

}  // namespace
