// The 65816's status, branch, jump and interrupt instructions.
#pragma once

#include <cstdint>

#include "core/w65816/data_operations.h"

namespace w65816 {

// What a change of the status register does to the other registers.
inline void apply_register_widths(Registers65816& r) {
    if (r.p & FLAG_EMULATION) r.p |= FLAG_MEMORY_8 | FLAG_INDEX_8;
    if (r.p & FLAG_INDEX_8) {
        r.x &= 0xFF;
        r.y &= 0xFF;
    }
}

// A reset leaves A, and the low bytes of X and Y, as they were.
inline void reset_registers(Registers65816& r, uint16_t start) {
    r = {.pc = start, .p = STATUS_AT_RESET, .a = r.a, .s = 0x01FF, .x = r.x, .y = r.y};
    apply_register_widths(r);
}

// CLC, SEC, CLI, SEI, CLD, SED and CLV.
template <StatusFlag flag, bool set, typename Cpu>
void op_flag(Cpu& cpu) {
    cpu.idle();
    if constexpr (flag == FLAG_CARRY) {
        cpu.set_carry(set);
    } else if constexpr (flag == FLAG_OVERFLOW) {
        cpu.set_overflow(set);
    } else if constexpr (flag == FLAG_IRQ_DISABLE) {
        cpu.set_irq_disable(set);
    } else {
        cpu.r.p = set ? cpu.r.p | flag : cpu.r.p & ~flag;
    }
}

template <typename Cpu>
void op_rep(Cpu& cpu) {
    cpu.idle();
    cpu.set_status(cpu.status() & ~cpu.template fetch<1>());
}

template <typename Cpu>
void op_sep(Cpu& cpu) {
    cpu.idle();
    cpu.set_status(cpu.status() | cpu.template fetch<1>());
}

template <typename Cpu>
void op_xce(Cpu& cpu) {
    cpu.idle();
    const bool was_emulating = cpu.r.p & FLAG_EMULATION;
    cpu.r.p = (cpu.r.p & ~FLAG_EMULATION) | (cpu.carry() ? FLAG_EMULATION : 0);
    cpu.set_carry(was_emulating);
    cpu.set_status(cpu.status());
    confine_stack(cpu.r);
}

template <typename Cpu>
void op_php(Cpu& cpu) {
    cpu.idle();
    cpu.push(cpu.status());
}

template <typename Cpu>
void op_plp(Cpu& cpu) {
    cpu.idle(2);
    cpu.set_status(cpu.template pull<uint8_t>());
    cpu.after_status_pulled();
}

template <StatusFlag flag, bool when_set, typename Cpu>
void op_branch(Cpu& cpu) {
    const bool set = flag == FLAG_NEGATIVE   ? cpu.negative()
                     : flag == FLAG_OVERFLOW ? cpu.overflow()
                     : flag == FLAG_CARRY    ? cpu.carry()
                                             : cpu.zero();
    cpu.branch_if(set == when_set, static_cast<int8_t>(cpu.template fetch<1>()));
}

template <typename Cpu>
void op_bra(Cpu& cpu) {
    cpu.branch(static_cast<int8_t>(cpu.template fetch<1>()));
}

template <typename Cpu>
void op_brl(Cpu& cpu) {
    const uint16_t displacement = cpu.template fetch<2>();
    cpu.idle();
    cpu.jump(cpu.pc() + displacement);
}

template <typename Cpu>
void op_jmp(Cpu& cpu) {
    cpu.jump(cpu.template fetch<2>());
    cpu.note_absolute_jump();
}

template <typename Cpu>
void op_jmp_indirect(Cpu& cpu) {
    cpu.jump(cpu.template read<uint16_t>(cpu.template fetch<2>()));
}

// The jump tables of JMP (a,x) and JSR (a,x) lie in the program bank.
template <typename Cpu>
uint32_t jump_table_entry(Cpu& cpu) {
    return long_address(cpu.r.pb, offset_of(cpu.template fetch<2>() + cpu.r.x));
}

template <typename Cpu>
void op_jmp_indexed(Cpu& cpu) {
    cpu.jump(cpu.template read<uint16_t>(jump_table_entry(cpu)));
}

template <typename Cpu>
void op_jml(Cpu& cpu) {
    cpu.jump_long(cpu.template fetch<3>());
}

template <typename Cpu>
void op_jml_indirect(Cpu& cpu) {
    const uint32_t target = read_long_pointer(cpu, cpu.template fetch<2>());
    cpu.idle(2);
    cpu.jump_long(target);
}

// A call pushes the address of its own last byte.
template <typename Cpu>
void push_return_address(Cpu& cpu) {
    cpu.push(offset_of(cpu.pc() - 1));
}

template <typename Cpu>
void op_jsr(Cpu& cpu) {
    const uint16_t target = cpu.template fetch<2>();
    cpu.idle();
    push_return_address(cpu);
    cpu.jump(target);
}

template <typename Cpu>
void op_jsr_indexed(Cpu& cpu) {
    const uint32_t entry = jump_table_entry(cpu);
    if constexpr (Cpu::PUSHES_BEFORE_READING_JUMP_TABLE) push_return_address(cpu);
    const auto target = cpu.template read<uint16_t>(entry);
    if constexpr (!Cpu::PUSHES_BEFORE_READING_JUMP_TABLE) push_return_address(cpu);
    cpu.idle();
    cpu.jump(target);
}

template <typename Cpu>
void op_jsl(Cpu& cpu) {
    const uint32_t target = cpu.template fetch<3>();
    cpu.push(cpu.r.pb);
    push_return_address(cpu);
    cpu.jump_long(target);
}

template <typename Cpu>
void op_rts(Cpu& cpu) {
    cpu.idle(3);
    cpu.jump(cpu.template pull<uint16_t>() + 1);
}

template <typename Cpu>
void op_rtl(Cpu& cpu) {
    cpu.idle(2);
    const uint16_t offset = cpu.template pull<uint16_t>() + 1;
    cpu.jump_long(long_address(cpu.template pull<uint8_t>(), offset));
}

// Where an interrupt finds its handler's address, in bank 0.
struct Vector {
    uint16_t native, emulation;

    uint16_t address(const Registers65816& r) const {
        return r.p & FLAG_EMULATION ? emulation : native;
    }
};
constexpr Vector COP_VECTOR{0xFFE4, 0xFFF4};
constexpr Vector BRK_VECTOR{0xFFE6, 0xFFFE};
constexpr Vector NMI_VECTOR{0xFFEA, 0xFFFA};
constexpr Vector IRQ_VECTOR{0xFFEE, 0xFFFE};
constexpr uint16_t RESET_VECTOR = 0xFFFC;

// The first half of every interrupt, from outside or by instruction.
template <typename Cpu>
void push_interrupt_frame(Cpu& cpu, uint16_t return_address) {
    if (!(cpu.r.p & FLAG_EMULATION)) cpu.push(cpu.r.pb);
    cpu.push(return_address);
    cpu.push(cpu.status());
    cpu.r.p = (cpu.r.p & ~FLAG_DECIMAL) | FLAG_IRQ_DISABLE;
    cpu.irq_mask_takes_effect();
}

// BRK and COP skip the signature byte that follows them.
template <bool is_brk, typename Cpu>
void op_trap(Cpu& cpu) {
    cpu.note_trap(is_brk);
    push_interrupt_frame(cpu, cpu.pc() + 1);
    const auto handler =
        cpu.template read<uint16_t>((is_brk ? BRK_VECTOR : COP_VECTOR).address(cpu.r));
    cpu.idle(cpu.r.p & FLAG_EMULATION ? 1 : 2);
    cpu.jump_long(handler);
}

template <typename Cpu>
void op_rti(Cpu& cpu) {
    cpu.note_return_from_interrupt();
    cpu.idle(2);
    cpu.set_status(cpu.template pull<uint8_t>());
    const auto offset = cpu.template pull<uint16_t>();
    const uint8_t bank = cpu.r.p & FLAG_EMULATION ? cpu.r.pb : cpu.template pull<uint8_t>();
    cpu.after_status_pulled();
    cpu.irq_mask_takes_effect();
    cpu.jump_long(long_address(bank, offset));
}

template <typename Cpu>
void op_wai(Cpu& cpu) {
    cpu.wait_for_interrupt();
}

template <typename Cpu>
void op_stp(Cpu& cpu) {
    cpu.stop();
}

template <typename Cpu>
void op_nop(Cpu& cpu) {
    cpu.idle();
}

// The data sheet gives WDM an operand. Here it has none, and the next byte is an opcode.
template <typename Cpu>
void op_wdm(Cpu& /*cpu*/) {}

}  // namespace w65816
