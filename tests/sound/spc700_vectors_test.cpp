// The sound CPU against recordings of single instructions on the real chip.
#include <fstream>
#include <map>
#include <sstream>

#include "sound/sound_test.h"
#include "sound/spc700.h"

namespace {

struct Snapshot {
    unsigned pc, a, x, y, s, psw;
    std::map<unsigned, unsigned> memory;
};

struct Vector {
    unsigned opcode;
    int cycles;
    Snapshot before, after;
};

Snapshot parse_snapshot(std::istream& line) {
    Snapshot state;
    line >> std::hex >> state.pc >> state.a >> state.x >> state.y >> state.s >> state.psw;
    for (std::string cell; line >> cell && cell != "|";) {
        const size_t equals = cell.find('=');
        state.memory[std::stoul(cell, nullptr, 16)] =
            std::stoul(cell.substr(equals + 1), nullptr, 16);
    }
    return state;
}

Vector parse_vector(const std::string& text) {
    std::istringstream line(text);
    Vector vector;
    std::string bar;
    line >> std::hex >> vector.opcode >> std::dec >> vector.cycles >> bar;
    vector.before = parse_snapshot(line);
    vector.after = parse_snapshot(line);
    return vector;
}

// Where our sound CPU knowingly differs from the chip. What it does instead has its own tests.
struct Difference {
    std::vector<unsigned> opcodes;
    uint8_t flags = 0;                             // not compared
    bool cycles = false;                           // not compared
    bool (*passed_over)(const Vector&) = nullptr;  // cases left out
};

bool both_n_and_z(unsigned psw) {
    return (psw & PSW_NEGATIVE) && (psw & PSW_ZERO);
}

const Difference differences[] = {
    // DIV leaves H, overflows only on zero, and cuts a quotient of ten bits or more to eight.
    {.opcodes = {0x9E},
     .flags = PSW_HALF_CARRY | PSW_OVERFLOW,
     .passed_over = [](const Vector& v) { return v.before.y >= 2 * v.before.x; }},
    // MUL takes Z from all sixteen bits.
    {.opcodes = {0xCF}, .flags = PSW_ZERO},
    // TSET1 and TCLR1 take N and Z from an AND, not a comparison.
    {.opcodes = {0x0E, 0x4E}, .flags = PSW_NEGATIVE | PSW_ZERO},
    // The pointer of [d]+Y does not wrap within the direct page.
    {.opcodes = {0x17, 0x37, 0x57, 0x77, 0x97, 0xB7, 0xD7, 0xF7},
     .passed_over =
         [](const Vector& v) { return v.before.memory.at((v.before.pc + 1) & 0xFFFF) == 0xFF; }},
    // MOVW d,YA, SLEEP and STOP.
    {.opcodes = {0xDA, 0xEF, 0xFF}, .cycles = true},
};

bool touches_io_page(const Vector& vector) {
    const auto first = vector.after.memory.lower_bound(SOUND_IO_PAGE);
    return first != vector.after.memory.end() && in_io_page(first->first);
}

class Spc700Vectors : public SoundTest {
protected:
    static void load(const Snapshot& state) {
        for (const auto& [address, value] : state.memory) apu_write_byte(address, value);
        sound_registers = {uint16_t(state.pc), uint8_t(state.psw), uint8_t(state.a),
                           uint8_t(state.y),   uint8_t(state.x),   uint8_t(state.s)};
        apu_load_registers();
        sound_cpu.running = true;
        sound_io.cycles = 0;
    }

    // Returns whether the case could be used.
    static bool check(const Vector& vector) {
        uint8_t ignored_flags = 0;
        bool ignore_cycles = false;
        for (const Difference& difference : differences) {
            if (std::ranges::count(difference.opcodes, vector.opcode) == 0) continue;
            if (difference.passed_over && difference.passed_over(vector)) return false;
            ignored_flags |= difference.flags;
            ignore_cycles |= difference.cycles;
        }
        // N and Z cannot both be held: Z is lost, which only matters where it is looked at.
        if (both_n_and_z(vector.after.psw)) ignored_flags |= PSW_ZERO;
        const unsigned reads_z[] = {0x0D, 0x0F, 0xD0, 0xF0};  // PUSH PSW, BRK, BNE, BEQ
        if (both_n_and_z(vector.before.psw) && std::ranges::count(reads_z, vector.opcode)) {
            return false;
        }

        load(vector.before);
        step();
        apu_store_registers();

        const Snapshot& after = vector.after;
        const SoundCpuRegisters& cpu = sound_registers;
        EXPECT_EQ((std::array<unsigned, 5>{cpu.pc, cpu.a, cpu.x, cpu.y, cpu.s}),
                  (std::array{after.pc, after.a, after.x, after.y, after.s}));
        EXPECT_EQ(cpu.psw | ignored_flags, after.psw | ignored_flags);
        for (const auto& [address, value] : after.memory) {
            EXPECT_EQ(sound_cpu.ram[address], value) << "at " << address;
        }
        EXPECT_TRUE(ignore_cycles || sound_io.cycles == vector.cycles * DEFAULT_SOUND_CYCLE_SCALE);
        return true;
    }
};

TEST_F(Spc700Vectors, EveryOpcodeAgreesWithTheChip) {
    const auto path = test_data_path("spc700/vectors.txt");
    if (!path) GTEST_SKIP() << "no test data";
    apu_write_control(0);

    std::array<int, 256> checked{};
    std::ifstream file(*path);
    for (std::string line; std::getline(file, line) && !HasFailure();) {
        SCOPED_TRACE(line);
        const Vector vector = parse_vector(line);
        if (!touches_io_page(vector)) checked[vector.opcode] += check(vector);
    }
    if (HasFailure()) return;
    for (size_t opcode = 0; opcode < checked.size(); ++opcode) {
        EXPECT_GE(checked[opcode], 15) << "opcode " << opcode;
    }
}

}  // namespace
