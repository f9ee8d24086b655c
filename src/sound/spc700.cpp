#include "sound/spc700.h"

#include <array>

#include "sound/io_page.h"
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
#define SPC700_CASE(opcode)                     \
    case (opcode):                              \
        spc700::opcodes[(opcode)].execute(cpu); \
        break;
#define SPC700_CASES_4(first) \
    SPC700_CASE(first) SPC700_CASE((first) + 1) SPC700_CASE((first) + 2) SPC700_CASE((first) + 3)
#define SPC700_CASES_16(first) \
    SPC700_CASES_4(first)      \
    SPC700_CASES_4((first) + 4) SPC700_CASES_4((first) + 8) SPC700_CASES_4((first) + 12)
#define SPC700_CASES_64(first) \
    SPC700_CASES_16(first)     \
    SPC700_CASES_16((first) + 16) SPC700_CASES_16((first) + 32) SPC700_CASES_16((first) + 48)

void execute(RunningSpc700& cpu, uint8_t opcode) {
    switch (opcode) {
        SPC700_CASES_64(0x00)
        SPC700_CASES_64(0x40)
        SPC700_CASES_64(0x80)
        SPC700_CASES_64(0xC0)
    }
}

// The latest poll that the CPU was seen to go round: an instruction that reads a byte, and a
// branch back to it. While it is there and the byte has not changed, the rounds can be counted
// rather than executed: every one does the same.
struct PollingLoop {
    bool known;
    uint16_t read_pc, branch_pc, address;
    uint8_t value;
    int32_t read_cost, branch_cost;  // the branch's as taken
};
PollingLoop polling_loop;

// A port or a timer changes only from outside, and then its byte of RAM shows it; so does plain RAM
// while the CPU does nothing but poll it. The other registers of the page may change by themselves.
bool holds_still(uint16_t address) {
    return !in_io_page(address) || is_port(address) || is_timer_output(address);
}

bool going_round(const PollingLoop& loop) {
    const uint16_t pc = sound_cpu.pc;
    return loop.known && sound_cpu.ram[loop.address] == loop.value &&
           (pc == loop.read_pc || pc == loop.branch_pc);
}

// Step by step as the instructions go: the read, with the rounds it skips, and the branch back.
void go_round(const PollingLoop& loop, int32_t target) {
    int32_t& cycles = sound_io.cycles;
    uint16_t& pc = sound_cpu.pc;
    while (cycles < target) {
        if (pc == loop.read_pc) {
            pc = loop.branch_pc;
            cycles += loop.read_cost;
            const int32_t remaining = target - cycles;
            if (remaining > 0) {
                cycles += remaining - leftover(remaining, loop.read_cost + loop.branch_cost);
            }
        } else {
            pc = loop.read_pc;
            cycles += loop.branch_cost;
        }
    }
}

}  // namespace

RunningSpc700 spc700_take_over(int32_t target) {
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

void spc700_hand_back(const RunningSpc700& cpu) {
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
void spc700_skip_polling(RunningSpc700& cpu, uint16_t start, uint16_t address, uint8_t value) {
    const uint8_t branch = cpu.nz_result == 0 ? spc700::OPCODE_BEQ : spc700::OPCODE_BNE;
    if (cpu.ram[cpu.pc] != branch) return;
    const int32_t read_cost = spc700_cycle_table[cpu.ram[start]];
    const int32_t branch_cost = spc700_cycle_table[branch] + cpu.branch_cycles;
    if (holds_still(address)) {
        polling_loop = {true, start, cpu.pc, address, value, read_cost, branch_cost};
    }
    const int32_t remaining = cpu.target - cpu.cycles;
    if (remaining <= 0) return;
    cpu.cycles += remaining - leftover(remaining, read_cost + branch_cost);
}

// Flattened, so that the CPU's record never leaves the host's registers for memory.
[[gnu::flatten]] void apu_catch_up(int32_t target) {
    if (!sound_cpu.running || sound_io.cycles >= target) return;
    if (going_round(polling_loop)) return go_round(polling_loop, target);
    polling_loop.known = false;
    RunningSpc700 cpu = spc700_take_over(target);
    while (cpu.cycles < cpu.target) {
        const uint8_t opcode = cpu.ram[cpu.pc];
        ++cpu.pc;
        cpu.cycles += spc700_cycle_table[opcode];
        execute(cpu, opcode);
    }
    spc700_hand_back(cpu);
}

void apu_forget_polling() {
    polling_loop.known = false;
}
