#include "sound/spc700.h"

#include <array>

#include "sound/spc700_opcodes.h"

namespace {

constexpr std::array<int32_t, 256> cycles_scaled_by(int32_t scale) {
    std::array<int32_t, 256> table{};
    for (size_t opcode = 0; opcode < table.size(); ++opcode) {
        table[opcode] = spc700::opcodes[opcode].cycles * scale;
    }
    return table;
}

constinit std::array<int32_t, 256> spc700_cycle_table = cycles_scaled_by(1);

// What is left of `count` after taking out as many `round`s as it holds, both positive, found by
// halving rather than by a division: the handheld has no divide instruction.
int32_t leftover(int32_t count, int32_t round) {
    int32_t chunk = round;
    while (chunk <= count >> 1) chunk <<= 1;
    for (; chunk >= round; chunk >>= 1) {
        if (count >= chunk) count -= chunk;
    }
    return count;
}

// Every handler is inlined at its own case, so that the CPU's registers can stay in the host's
// from one instruction to the next.
#define SPC700_CASE(opcode)                   \
    case opcode:                              \
        spc700::opcodes[opcode].execute(cpu); \
        break;
#define SPC700_CASES_4(first) \
    SPC700_CASE(first) SPC700_CASE(first + 1) SPC700_CASE(first + 2) SPC700_CASE(first + 3)
#define SPC700_CASES_16(first) \
    SPC700_CASES_4(first)      \
    SPC700_CASES_4(first + 4) SPC700_CASES_4(first + 8) SPC700_CASES_4(first + 12)
#define SPC700_CASES_64(first) \
    SPC700_CASES_16(first)     \
    SPC700_CASES_16(first + 16) SPC700_CASES_16(first + 32) SPC700_CASES_16(first + 48)

void execute(Spc700& cpu, uint8_t opcode) {
    switch (opcode) {
        SPC700_CASES_64(0x00)
        SPC700_CASES_64(0x40)
        SPC700_CASES_64(0x80)
        SPC700_CASES_64(0xC0)
    }
}

}  // namespace

Spc700 spc700_take_over(int32_t target) {
    const SoundCpuRegisters& r = sound_registers;
    return {
        .ram = sound_cpu.ram,
        .cycles = sound_io.cycles,
        .target = target,
        .branch_cycles = sound_cpu.branch_cycles,
        .pc = sound_cpu.pc,
        .direct_page = sound_cpu.direct_page,
        .a = r.a,
        .x = r.x,
        .y = r.y,
        .s = r.s,
        .psw = r.psw,
        .nz_result = sound_cpu.nz_result,
        .carry = sound_cpu.carry,
        .overflow = sound_cpu.overflow,
    };
}

void spc700_hand_back(const Spc700& cpu) {
    sound_io.cycles = cpu.cycles;
    sound_cpu.pc = cpu.pc;
    sound_cpu.direct_page = cpu.direct_page;
    sound_cpu.nz_result = cpu.nz_result;
    sound_cpu.carry = cpu.carry;
    sound_cpu.overflow = cpu.overflow;
    SoundCpuRegisters& r = sound_registers;
    r.a = cpu.a;
    r.x = cpu.x;
    r.y = cpu.y;
    r.s = cpu.s;
    r.psw = cpu.psw;
}

void spc700_scale_cycles() {
    spc700_cycle_table = cycles_scaled_by(sound_cpu.cycle_scale);
    sound_cpu.branch_cycles = spc700::TAKEN_BRANCH_CYCLES * sound_cpu.cycle_scale;
}

// Only whole rounds of the loop are skipped, so the catch-up ends just where it would have.
void spc700_skip_polling(Spc700& cpu, uint16_t start) {
    const uint8_t branch = cpu.nz_result == 0 ? spc700::OPCODE_BEQ : spc700::OPCODE_BNE;
    const int32_t remaining = cpu.target - cpu.cycles;
    if (remaining <= 0 || cpu.ram[cpu.pc] != branch) return;
    const int32_t round =
        spc700_cycle_table[branch] + cpu.branch_cycles + spc700_cycle_table[cpu.ram[start]];
    cpu.cycles += remaining - leftover(remaining, round);
}

// Flattened, so that the CPU's record never leaves the host's registers for memory.
[[gnu::flatten]] void apu_catch_up(int32_t target) {
    if (!sound_cpu.running || sound_io.cycles >= target) return;
    Spc700 cpu = spc700_take_over(target);
    while (cpu.cycles < cpu.target) {
        const uint8_t opcode = cpu.ram[cpu.pc];
        ++cpu.pc;
        cpu.cycles += spc700_cycle_table[opcode];
        execute(cpu, opcode);
    }
    spc700_hand_back(cpu);
}
