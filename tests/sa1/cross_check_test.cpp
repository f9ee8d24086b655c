// The two 65816s check each other, wherever their rules are the same.
#include <cstring>
#include <random>

#include "sa1/sa1_test.h"

namespace {

class Sa1CrossCheck : public Sa1Test {
protected:
    // Gives each CPU 128 KB of its own in the same layout, one that agrees with the main CPU's
    // short cuts to work RAM.
    static void map_twin_memories() {
        for (uint32_t block = 0; block < BLOCK_COUNT; ++block) {
            const uint32_t address = block * BLOCK_SIZE;
            const uint32_t half = is_low_ram(address) ? 0 : address & BANK_SIZE;
            memory_map.read_map[block] = memory_map.write_map[block] = RAM_POSITION + half;
            sa1_state.read_map[block] = sa1_state.write_map[block] = SRAM_POSITION + half;
        }
    }

    // The program counter and the stack stay clear of the ends of their banks.
    Registers65816 random_registers() {
        const auto word = [&] { return offset_of(random()); };
        const auto inside_bank = [&] { return offset_of(0x2000 + random() % 0xD000); };
        Registers65816 r{inside_bank(),    low_byte(word()), low_byte(word()),
                         low_byte(word()), word(),           word(),
                         inside_bank(),    word(),           word()};
        if (random() % 2 == 0) r.d &= 0x1FFF, r.s = 0x10 + r.s % 0x1F00;
        if (random() % 4 == 0) r.p |= FLAG_EMULATION | FLAG_MEMORY_8 | FLAG_INDEX_8;
        if (r.p & FLAG_INDEX_8) r.x &= 0xFF, r.y &= 0xFF;
        return r;
    }

    static bool rules_differ(uint8_t opcode, const Registers65816& r) {
        const bool emulating = r.p & FLAG_EMULATION;
        const bool adds = (opcode & 0x60) == 0x60 &&
                          (((opcode & 1) && (opcode & 0x0F) != 0x0B) || (opcode & 0x1F) == 0x12);
        const bool direct_indexed = (opcode & 0x1C) == 0x14;
        if (adds && (r.p & FLAG_DECIMAL)) return true;
        if (direct_indexed && emulating && low_byte(r.d) == 0) return true;
        switch (opcode) {
        case 0x00:  // BRK, COP: the data bank
        case 0x02:
        case 0x28:  // PLP, RTI: the stack's page
        case 0x40: return emulating;
        case 0x44:  // MVP, MVN: the width of the indexes
        case 0x54: return r.p & FLAG_INDEX_8;
        case 0xD4: return r.s > 0x4000;  // PEI into the registers
        default: return false;
        }
    }

    std::mt19937 random{65816};
};

TEST_F(Sa1CrossCheck, RandomInstructionsLeaveTheSameRegistersAndMemory) {
    constexpr int CASES_PER_OPCODE = 60;
    diagnostic_streams.error = nullptr;
    settings.idle_loop_skip = false;
    map_twin_memories();
    for (uint32_t i = 0; i < RAM_SIZE; ++i) memory_map.ram[i] = memory_map.sram[i] = random();

    for (unsigned opcode = 0; opcode < 256; ++opcode) {
        for (int done = 0; done < CASES_PER_OPCODE;) {
            const Registers65816 before = random_registers();
            if (rules_differ(opcode, before)) continue;
            ++done;
            const uint32_t address = long_address(before.pb, before.pc);
            mem_write_byte(opcode, address);
            sa1_write_byte(opcode, address);

            cpu_registers = before;
            mem_set_pc_base(address);
            cpu_state.cycles = 0;
            cpu_run(1);
            set_registers(before);
            step();

            const auto story = [&] { return std::to_string(opcode) + " on " + fields(before); };
            ASSERT_EQ(fields(sa1_registers), fields(cpu_registers)) << story();
            ASSERT_EQ(std::memcmp(memory_map.sram, memory_map.ram, RAM_SIZE), 0) << story();
        }
    }
}

}  // namespace
