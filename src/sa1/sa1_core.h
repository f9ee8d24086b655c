// What the SA-1's 65816 keeps beside its registers while it runs: the flags that most instructions
// change, each in a place of its own, and the opcode table for the present register widths.
#pragma once

#include <array>
#include <cstdint>

#include "sa1/sa1.h"

// By the widths of the accumulator and the indexes: 8 and 8, 8 and 16, 16 and 16, 16 and 8. Then
// the same four for the second instruction of a slice, and for the third.
constexpr int SA1_WIDTHS = 4;
constexpr int SA1_OP_TABLES = SA1_WIDTHS * SA1_SLICE_LENGTH;
extern const std::array<Sa1OpTable, SA1_OP_TABLES> sa1_op_tables;

inline bool sa1_has_started() {
    return sa1_flags.op_table != nullptr;
}

inline uint8_t sa1_pack_p(const Sa1Records& records = sa1_records) {
    constexpr uint8_t KEPT = FLAG_MEMORY_8 | FLAG_INDEX_8 | FLAG_DECIMAL | FLAG_IRQ_DISABLE;
    const Sa1Flags& flags = records.flags;
    return (records.registers.p & KEPT) | (flags.negative & FLAG_NEGATIVE) |
           flags.overflow * FLAG_OVERFLOW | (flags.not_zero == 0) * FLAG_ZERO |
           flags.carry * FLAG_CARRY;
}

inline void sa1_unpack_p(Sa1Records& records = sa1_records) {
    const uint16_t p = records.registers.p;
    Sa1Flags& flags = records.flags;
    flags.carry = p & FLAG_CARRY;
    flags.overflow = p & FLAG_OVERFLOW;
    flags.not_zero = ~p & FLAG_ZERO;
    flags.negative = p & FLAG_NEGATIVE;
}

inline void sa1_select_op_table(Sa1Records& records = sa1_records) {
    constexpr uint8_t TABLE_FOR_M_AND_X[] = {2, 3, 1, 0};
    const uint16_t p = records.registers.p;
    const unsigned widths = (p & (FLAG_MEMORY_8 | FLAG_INDEX_8)) / FLAG_INDEX_8;
    records.flags.op_table = &sa1_op_tables[p & FLAG_EMULATION ? 0 : TABLE_FOR_M_AND_X[widths]];
}

// After each instruction of the main CPU, while `sa1_state.executing` is set. While the SA-1 runs
// ahead, the handlers go on to up to `more` slices after it, one after another.
void sa1_run_slice(int32_t more = 0);

// Runs the one instruction at the program counter, whether the SA-1 is executing or not.
void sa1_run_instruction();

// The main CPU has let the SA-1 out of reset.
void sa1_cpu_reset();

// A jump or a branch has led to the game's wait loop.
void sa1_note_wait_loop();

// Whether something that would reach the main CPU must wait for it. While the SA-1 runs ahead,
// this ends the lead before the instruction, which runs again in step with the main CPU.
inline bool sa1_held_back() {
    if (!sa1_lead.ahead) return false;
    if (!sa1_lead.held_back) sa1_lead.chain_met = sa1_lead.chain;
    sa1_lead.held_back = true;
    sa1_lead.chain = 0;  // This slice is the last.
    return true;
}

// Whether the SA-1 runs code in work RAM, which the main CPU writes without a word to the SA-1.
// A served block's code base may lie there too.
constexpr bool sa1_runs_work_ram(Position pc_base) {
    return pc_base - RAM_POSITION < RAM_SIZE;
}

// After a main-CPU instruction whose slice is still to run: whether the SA-1 may go ahead. After
// it has had to come back, it first runs some slices in step.
inline bool sa1_may_go_ahead(Position main_code) {
    if (sa1_lead.in_step != 0) {
        --sa1_lead.in_step;
        return false;
    }
    return !sa1_shares_code(main_code) && !sa1_runs_work_ram(sa1_state.pc_base);
}

// Runs this slice and up to SA1_LEAD_SLICES - 1 more, as far as nothing in them reaches the main
// CPU. Returns false, with nothing run, where already the first would.
bool sa1_run_ahead();
