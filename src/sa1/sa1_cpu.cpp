// The SA-1's opcode tables, its slice of three instructions, and how it starts and is interrupted.
#include "sa1/sa1_cpu.h"

#include <utility>

#include "core/w65816/opcode_matrix.h"
#include "sa1/register_file.h"

namespace {

template <typename Cpu, size_t OPCODE>
[[gnu::flatten]] void sa1_op(const uint8_t* instruction) {
    constexpr auto handler = w65816::opcode_matrix<Cpu>[OPCODE];
    Cpu cpu{.operand = instruction + 1};
    ++sa1_registers.pc;
    handler(cpu);
}

template <typename Cpu, size_t... OPCODES>
constexpr Sa1OpTable op_table(std::index_sequence<OPCODES...> /*all*/) {
    return {sa1_op<Cpu, OPCODES>...};
}

constexpr auto ALL_OPCODES = std::make_index_sequence<256>{};

// The main CPU supplies the vector. The frame is the same at every register width.
void sa1_irq_entry() {
    Sa1Cpu<8, 8> cpu{};
    w65816::push_interrupt_frame(cpu, cpu.pc());
    cpu.jump_long(sa1_register_word(SA1_CIV));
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

inline void execute_instruction() {
    const uint8_t* instruction = memory_map.arena + (sa1_state.pc_base + sa1_registers.pc);
    (*sa1_flags.op_table)[*instruction](instruction);
}

}  // namespace

constexpr std::array<Sa1OpTable, 4> sa1_op_tables = {
    op_table<Sa1Cpu<8, 8>>(ALL_OPCODES),
    op_table<Sa1Cpu<8, 16>>(ALL_OPCODES),
    op_table<Sa1Cpu<16, 16>>(ALL_OPCODES),
    op_table<Sa1Cpu<16, 8>>(ALL_OPCODES),
};

void sa1_run_slice() {
    if (sa1_state.flags & SA1_EVENT_IRQ) [[unlikely]] {
        serve_interrupt();
        if (!sa1_state.executing) return;  // Its stack may lie on the control register.
    }
    execute_instruction();
    if (sa1_state.executing) execute_instruction();
    if (sa1_state.executing) execute_instruction();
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
    sa1_register(SA1_BMAP) = 0;
}
