// The 65816's addressing modes.
//
// This folder is the instruction set that the main CPU and the SA-1 have in common. Everything in
// it is a template over a `Cpu`, which supplies the rules in which the two differ:
// how it fetches, reads, writes and pushes, what that costs, how it keeps its flags, and how it
// jumps and waits. `MainCpu` in core/main_cpu.h is the annotated example.
#pragma once

#include <cstdint>

#include "core/cpu.h"
#include "support/bytes.h"

namespace w65816 {

enum Mode {
    ACC,        // A
    IMM,        // #
    DP,         // d
    DP_X,       // d,x
    DP_Y,       // d,y
    DP_IND,     // (d)
    DP_X_IND,   // (d,x)
    DP_IND_Y,   // (d),y
    DP_LONG,    // [d]
    DP_LONG_Y,  // [d],y
    SR,         // d,s
    SR_IND_Y,   // (d,s),y
    ABS,        // a
    ABS_X,      // a,x
    ABS_Y,      // a,y
    LONG,       // al
    LONG_X,     // al,x
};

template <int BYTES>
uint32_t operand_at(const uint8_t* bytes) {
    return BYTES == 1 ? *bytes : BYTES == 2 ? load_le<uint16_t>(bytes) : load_le24(bytes);
}

// The index that a mode adds last, carrying into the bank.
template <Mode mode>
uint16_t final_index(const Registers65816& r) {
    if (mode == ABS_X || mode == LONG_X) return r.x;
    if (mode == ABS_Y || mode == DP_IND_Y || mode == DP_LONG_Y || mode == SR_IND_Y) return r.y;
    return 0;
}

// Fetches the operand and follows it, as far as the final index.
template <Mode mode, typename Cpu>
uint32_t base_address(Cpu& cpu) {
    const Registers65816& r = cpu.r;
    if constexpr (mode == LONG || mode == LONG_X) {
        return cpu.template fetch<3>();
    } else if constexpr (mode == ABS || mode == ABS_X || mode == ABS_Y) {
        return long_address(r.db, cpu.template fetch<2>());
    } else if constexpr (mode == DP) {
        return offset_of(r.d + cpu.template fetch<1>());
    } else if constexpr (mode == DP_X || mode == DP_Y) {
        cpu.idle();
        return cpu.direct_indexed(cpu.template fetch<1>(), mode == DP_X ? r.x : r.y);
    } else if constexpr (mode == DP_IND || mode == DP_IND_Y) {
        return long_address(r.db, cpu.template read<uint16_t>(base_address<DP>(cpu)));
    } else if constexpr (mode == DP_X_IND) {
        cpu.idle();
        const uint16_t pointer = base_address<DP>(cpu) + r.x;
        return long_address(r.db, cpu.template read<uint16_t>(pointer));
    } else if constexpr (mode == DP_LONG || mode == DP_LONG_Y) {
        return cpu.read_direct_long(base_address<DP>(cpu));
    } else if constexpr (mode == SR) {
        cpu.idle();
        return offset_of(r.s + cpu.template fetch<1>());
    } else {
        static_assert(mode == SR_IND_Y);
        cpu.idle();
        return long_address(r.db, cpu.template read_direct<uint16_t>(base_address<SR>(cpu)));
    }
}

template <Mode mode, typename Cpu>
uint32_t effective_address(Cpu& cpu) {
    return base_address<mode>(cpu) + final_index<mode>(cpu.r);
}

// Data for the accumulator, or for a read-modify-write.
template <Mode mode, typename Word, typename Cpu>
Word read_data(Cpu& cpu, uint32_t address) {
    if constexpr (mode == DP_X) return cpu.template read_direct<Word>(address);
    return cpu.template read<Word>(address);
}

template <Mode mode, typename Word, typename Cpu>
Word read_operand(Cpu& cpu) {
    if constexpr (mode == IMM) {
        return cpu.template fetch<sizeof(Word)>();
    } else {
        return read_data<mode, Word>(cpu, effective_address<mode>(cpu));
    }
}

// The index registers' operands never take the direct page's short cut.
template <Mode mode, typename Word, typename Cpu>
Word read_index_operand(Cpu& cpu) {
    if constexpr (mode == DP_X) return cpu.template read<Word>(effective_address<mode>(cpu));
    return read_operand<mode, Word>(cpu);
}

// The address of a three-byte pointer's target.
template <typename Cpu>
uint32_t read_long_pointer(Cpu& cpu, uint32_t address) {
    const uint16_t offset = cpu.template read<uint16_t>(address);
    return long_address(cpu.template read<uint8_t>(address + 2), offset);
}

}  // namespace w65816
