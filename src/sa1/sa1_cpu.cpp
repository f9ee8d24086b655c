// The SA-1's opcode tables, its slice of three instructions, and how it starts and is interrupted.
#include "sa1/sa1_cpu.h"

#include <tuple>
#include <utility>

#include "core/w65816/opcode_matrix.h"
#include "sa1/register_file.h"

namespace {

// An instruction's place in its slice picks the handler: the table for the present widths, of the
// four for that place. The program counter wraps within the bank's 64 KB, and goes on to the
// handler in the form that needs no more wrapping.
template <int PLACE>
void run_instruction(const uint8_t* code, uint32_t pc, const Sa1OpTable* tables,
                     Sa1RecordsArgument records) {
    const uint16_t at = sa1_pc_offset(pc);
    tables[PLACE * SA1_WIDTHS][code[at]](code, SA1_PC_SHIFT == 0 ? at : pc, tables, records);
}

void run_instruction_at_pc(int place) {
    const auto run = place == 0 ? run_instruction<0> : run_instruction<SA1_SLICE_LENGTH - 1>;
    run(sa1_state.code, sa1_pc_word(sa1_registers.pc), sa1_flags.op_table,
        Sa1RecordsArgument{&sa1_records});
}

// Each handler goes on to the next instruction of the slice itself, handing over the program
// counter, the code and the tables in host registers. So each has a jump of its own to the next
// handler, which the host can predict from the instruction before: the SA-1's programs mostly go
// round in loops. One jump for all would see the instructions as the slices cut them up. Only an
// instruction that may have stopped the SA-1 looks whether it still executes. While the SA-1 runs
// ahead of the main CPU, the last of a slice goes on to the next slice in the same way, as long as
// the chain lasts.
//
// With the sanitizers' checks in them, the twelve flattened tables would take minutes to compile.
template <typename Cpu, size_t OPCODE, int PLACE>
#ifdef NDEBUG
[[gnu::flatten]]
#endif
void sa1_op(const uint8_t* code, size_t pc, const Sa1OpTable* tables,
            Sa1RecordsArgument records) {
    constexpr auto handler = w65816::opcode_matrix<Cpu>[OPCODE];
    Cpu cpu{.records = *records,
            .operand = code + (pc >> SA1_PC_SHIFT) + 1,
            .program_counter = static_cast<uint32_t>(pc + sa1_pc_word(1)),
            .code = code,
            .tables = tables};
    handler(cpu);
    if (!cpu.may_stop || cpu.state.executing) {
        if constexpr (PLACE + 1 < SA1_SLICE_LENGTH) {
            return run_instruction<PLACE + 1>(cpu.code, cpu.program_counter, cpu.tables, records);
        } else if (--cpu.records.lead.chain >= 0) {
            return run_instruction<0>(cpu.code, cpu.program_counter, cpu.tables, records);
        }
    }
    cpu.store();
}

// In the order of the widths' tables.
using CpuAtWidths = std::tuple<Sa1Cpu<8, 8>, Sa1Cpu<8, 16>, Sa1Cpu<16, 16>, Sa1Cpu<16, 8>>;
static_assert(std::tuple_size_v<CpuAtWidths> == SA1_WIDTHS);

template <size_t TABLE, size_t... OPCODES>
constexpr Sa1OpTable op_table(std::index_sequence<OPCODES...> /*all*/) {
    using Cpu = std::tuple_element_t<TABLE % SA1_WIDTHS, CpuAtWidths>;
    return {{sa1_op<Cpu, OPCODES, TABLE / SA1_WIDTHS>...}};
}

constexpr auto ALL_OPCODES = std::make_index_sequence<256>{};

template <size_t... TABLES>
constexpr std::array<Sa1OpTable, sizeof...(TABLES)> op_tables(std::index_sequence<TABLES...>) {
    return {op_table<TABLES>(ALL_OPCODES)...};
}

// In step, what a slice writes is never undone, so each begins the undo log again.
void begin_slice(int32_t more) {
    if (!sa1_lead.ahead) sa1_lead.undo_end = sa1_undo_log.data();
    sa1_lead.chain = more;
}

// The main CPU supplies the vector. The frame is the same at every register width.
void sa1_irq_entry() {
    Sa1Cpu<8, 8> cpu{.records = sa1_records,
                     .operand = nullptr,
                     .program_counter = sa1_pc_word(sa1_registers.pc),
                     .code = nullptr};
    w65816::push_interrupt_frame(cpu, cpu.pc());
    cpu.jump_long(sa1_register_word(SA1_CIV));
    cpu.store();
}

// The event stays pending until its sources are cleared. A masked one still ends a WAI.
[[gnu::noinline]] void serve_interrupt() {
    if (sa1_state.irq_sources == 0) {
        sa1_state.flags &= ~SA1_EVENT_IRQ;
        return;
    }
    if (std::exchange(sa1_state.waiting_for_interrupt, false)) ++sa1_registers.pc;
    if (!(sa1_registers.p & FLAG_IRQ_DISABLE)) sa1_irq_entry();
}

}  // namespace

Sa1Records sa1_records;

constexpr std::array<Sa1OpTable, SA1_OP_TABLES> sa1_op_tables =
    op_tables(std::make_index_sequence<SA1_OP_TABLES>{});

void sa1_run_slice(int32_t more) {
    begin_slice(more);
    if (sa1_state.flags & SA1_EVENT_IRQ) [[unlikely]] {
        serve_interrupt();
        if (!sa1_state.executing) return;  // Its stack may lie on the control register.
    }
    run_instruction_at_pc(0);
}

// As the last of a slice.
void sa1_run_instruction() {
    begin_slice(0);
    run_instruction_at_pc(SA1_SLICE_LENGTH - 1);
}

void sa1_cpu_reset() {
    w65816::reset_registers(sa1_registers, sa1_register_word(SA1_CRV));
    sa1_set_pc_base(sa1_registers.pc);
    sa1_unpack_p();
    sa1_select_op_table();
    sa1_state.waiting_for_interrupt = false;
    sa1_state.executing = true;

    // The window moves back, but if it showed pixels it goes on showing them.
    sa1_state.bwram_window = SRAM_POSITION;
    sa1_forget_code_block();
    sa1_register(SA1_BMAP) = 0;
}
