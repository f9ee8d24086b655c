// The main CPU's run loop, and how it takes interrupts.
#include "core/cpu.h"

#include <utility>

#include "core/main_cpu.h"
#include "core/w65816/opcode_matrix.h"
#include "sa1/sa1_core.h"

namespace {

struct Interrupt {
    w65816::Vector vector;
    uint8_t sa1_switch;   // with this bit of SCNT set...
    uint16_t sa1_vector;  // ...the handler's address comes from this SA-1 register instead
};
constexpr Interrupt NMI{w65816::NMI_VECTOR, SCNT_REPLACE_NMI, SA1_SNV};
constexpr Interrupt IRQ{w65816::IRQ_VECTOR, SCNT_REPLACE_IRQ, SA1_SIV};

void leave_wai(MainCpu& cpu) {
    if (std::exchange(cpu_state.waiting_for_interrupt, false)) cpu.set_pc(cpu.pc() + 1);
}

void enter_interrupt(MainCpu& cpu, const Interrupt& interrupt) {
    leave_wai(cpu);
    w65816::push_interrupt_frame(cpu, cpu.pc());
    cpu.idle(cpu.r.p & FLAG_EMULATION ? 1 : 2);
    const bool replaced = settings.sa1 && (memory_map.io_image[SA1_SCNT] & interrupt.sa1_switch);
    cpu.jump_long(replaced ? load_le<uint16_t>(memory_map.io_image + interrupt.sa1_vector)
                           : cpu.read<uint16_t>(interrupt.vector.address(cpu.r)));
}

void serve_interrupts(MainCpu& cpu) {
    if ((cpu_state.flags & EVENT_NMI) && --cpu_state.nmi_delay == 0) {
        cpu_state.flags &= ~EVENT_NMI;
        enter_interrupt(cpu, NMI);
    }
    const bool masked_late = cpu_state.flags & EVENT_IRQ_MASK_LATE;
    cpu_state.flags &= ~EVENT_IRQ_MASK_LATE;
    if (!(cpu_state.flags & EVENT_IRQ)) return;

    if (cpu_state.irq_delay != 0) {
        --cpu_state.irq_delay;
        return;
    }
    leave_wai(cpu);
    if (cpu_state.irq_sources == 0 || settings.irqs_disabled) {
        cpu_state.flags &= ~EVENT_IRQ;
    } else if (bool(cpu.r.p & FLAG_IRQ_DISABLE) == masked_late) {
        enter_interrupt(cpu, IRQ);
    }
}

void run_slice(MainCpu& cpu) {
    if (sa1_may_go_ahead(cpu_state.pc_base + cpu.pc()) && sa1_run_ahead()) return;
    if (!cpu_state.waiting_for_interrupt) return sa1_run_slice();
    // The SA-1 may raise an IRQ, which steps the waiting CPU past its WAI.
    cpu_state.pc = cpu.pc();
    sa1_run_slice();
    cpu.set_pc(cpu_state.pc);
}

void run_sa1(MainCpu& cpu) {
    if (cpu.sa1_slice_has_run()) return;
    cpu.sa1_lead_count.hand_back();  // The SA-1 is level with the main CPU again.
    run_slice(cpu);
    cpu.sa1_lead_count.take_back();
}

}  // namespace

// With the sanitizers' checks in it, the flattened loop would take minutes to compile.
#ifdef NDEBUG
[[gnu::flatten]]
#endif
void cpu_run(int32_t target) {
    cpu_state.run_target = target;
    MainCpu cpu{};
    if (cpu.cycles >= target) return cpu.store();
    if (cpu_state.flags != 0) serve_interrupts(cpu);
    cpu.watch();
    for (;;) {
        // Between the instructions of this loop, only the one test.
        do {
            w65816::execute(cpu, cpu.fetch_opcode());
        } while (cpu.cycles < cpu.limit);
        if (cpu.cycles >= target) {
            if (sa1_state.executing) run_sa1(cpu);
            break;
        }
        // Beside the SA-1, with nothing pending, the slice after this instruction has mostly run
        // ahead of it already.
        if (cpu.limit == MainCpu::BESIDE_SA1 && cpu.sa1_slice_has_run()) continue;
        if (sa1_state.executing) {
            run_sa1(cpu);
        } else if (cpu_state.flags == 0) {
            cpu.limit = target;  // Nothing is pending and the SA-1 is idle: only the end remains.
        }
        if (cpu_state.flags != 0) serve_interrupts(cpu);
        if (cpu_state.flags == 0 && sa1_state.executing) cpu.limit = MainCpu::BESIDE_SA1;
    }
    cpu.store();
}

void cpu_reset() {
    constexpr uint32_t LASTING_FLAGS = 0x03;
    const uint16_t start = mem_read_word(w65816::RESET_VECTOR);
    cpu_state = {
        .flags = cpu_state.flags & LASTING_FLAGS,
        .run_target = settings.hblank_start,
        .fast_rom_speed = SLOW_CYCLES,
        .nmi_delay_reload = cpu_state.nmi_delay_reload,
    };
    w65816::reset_registers(cpu_registers, start);
    mem_set_pc_base(start);
}
