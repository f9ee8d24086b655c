#include "sound/spc700.h"

#include <array>

#include "sound/spc700_opcodes.h"

namespace {

constexpr auto spc700_opcode_table = [] {
    std::array<void (*)(), 256> table{};
    for (size_t opcode = 0; opcode < table.size(); ++opcode) {
        table[opcode] = spc700::opcodes[opcode].execute;
    }
    return table;
}();

constexpr std::array<int32_t, 256> cycles_scaled_by(int32_t scale) {
    std::array<int32_t, 256> table{};
    for (size_t opcode = 0; opcode < table.size(); ++opcode) {
        table[opcode] = spc700::opcodes[opcode].cycles * scale;
    }
    return table;
}

constinit std::array<int32_t, 256> spc700_cycle_table = cycles_scaled_by(1);

int32_t catch_up_target;

}  // namespace

void spc700_scale_cycles() {
    spc700_cycle_table = cycles_scaled_by(sound_cpu.cycle_scale);
    sound_cpu.branch_cycles = spc700::TAKEN_BRANCH_CYCLES * sound_cpu.cycle_scale;
}

// Only whole rounds of the loop are skipped, so the catch-up ends just where it would have.
void spc700_skip_polling(uint16_t start) {
    const uint8_t branch = sound_cpu.nz_result == 0 ? spc700::OPCODE_BEQ : spc700::OPCODE_BNE;
    const int32_t remaining = catch_up_target - sound_io.cycles;
    if (remaining <= 0 || sound_cpu.ram[sound_cpu.pc] != branch) return;
    const int32_t round = spc700_cycle_table[branch] + sound_cpu.branch_cycles +
                          spc700_cycle_table[sound_cpu.ram[start]];
    sound_io.cycles += remaining - remaining % round;
}

void apu_catch_up(int32_t target) {
    catch_up_target = target;
    const uint8_t* const ram = sound_cpu.ram;
    while (sound_io.cycles < target && sound_cpu.running) {
        const uint8_t opcode = ram[sound_cpu.pc];
        ++sound_cpu.pc;
        sound_io.cycles += spc700_cycle_table[opcode];
        spc700_opcode_table[opcode]();
    }
}
