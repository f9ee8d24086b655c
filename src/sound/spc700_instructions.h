// The SPC700's instructions. Each starts with the PC just past its opcode and its base cost paid.
// Where there are two operands the source comes first in memory, and is taken first.
#pragma once

#include <cstdint>

#include "sound/spc700.h"
#include "sound/spc700_arithmetic.h"
#include "sound/spc700_operands.h"

namespace spc700 {

// Drivers spend most of their time reading a timer or a port and branching back. Neither changes
// during a catch-up, except that a timer's count is gone once it has been read.
template <Mode mode, Mode other>
void after_plain_read(RunningSpc700& cpu, uint16_t address, uint8_t value) {
    if constexpr ((mode == DP || mode == ABS) && (is_register(other) || other == IMM)) {
        // The opcode and its address byte make two bytes; an absolute address and an immediate
        // each add one. A branch takes two more, and its offset counts from its own end, so after
        // a two-byte MOV A,d the offset back to the start is -4, or 0xFC.
        constexpr int length = 2 + (mode == ABS) + (other == IMM);
        constexpr uint8_t branch_back = low_byte(-(length + 2));
        if (cpu.ram[static_cast<uint16_t>(cpu.pc + 1)] != branch_back) return;
        // A nonzero timer count was used up by this read, so the next read would differ; a zero
        // may repeat.
        if (value == 0 || !is_timer_output(address))
            spc700_skip_polling(cpu, cpu.pc - length, address, value);
    }
}

// Moves and arithmetic.

template <Mode to, Mode from>
void op_mov(RunningSpc700& cpu) {
    const uint16_t address = locate<from>(cpu);
    const uint8_t value = read<from>(cpu, address);
    write<to>(cpu, locate<to>(cpu), value);
    // Loads of A, X and Y set N and Z. Stores and MOV SP,X leave the flags alone.
    if constexpr (to == A || to == X || to == Y) {
        result(cpu, value);
        after_plain_read<from, to>(cpu, address, value);
    }
}

template <Mode left_mode, Mode right_mode>
void op_cmp(RunningSpc700& cpu) {
    const uint16_t right_address = locate<right_mode>(cpu);
    const uint8_t right = read<right_mode>(cpu, right_address);
    const uint16_t left_address = locate<left_mode>(cpu);
    const uint8_t left = read<left_mode>(cpu, left_address);
    // Carry means that nothing was borrowed: 0x10 against 0x20 clears C and leaves 0xF0, which
    // sets N. V and H stay as they were.
    cpu.carry = left >= right;
    result(cpu, left - right);
    // The polled operand may be on either side, as in CMP A,d and CMP d,#i. At most one of these
    // two calls does anything.
    after_plain_read<right_mode, left_mode>(cpu, right_address, right);
    after_plain_read<left_mode, right_mode>(cpu, left_address, left);
}

template <BinaryOperation operation, Mode to, Mode from>
void op_combine(RunningSpc700& cpu) {
    const uint8_t value = load<from>(cpu);
    // Located once for both the read and the write, since locating takes the operand bytes from
    // the program.
    const uint16_t address = locate<to>(cpu);
    write<to>(cpu, address, operation(cpu, read<to>(cpu, address), value));
}

template <UnaryOperation operation, Mode mode>
void op_modify(RunningSpc700& cpu) {
    const uint16_t address = locate<mode>(cpu);
    write<mode>(cpu, address, operation(cpu, read<mode>(cpu, address)));
}

inline void op_movw_load(RunningSpc700& cpu) {
    // N comes from bit 15 and Z from the whole word, so 0x0100 is not zero although its low byte
    // is.
    set_ya(cpu, word_result(cpu, read_direct_word(cpu, fetch(cpu))));
}

inline void op_movw_store(RunningSpc700& cpu) {
    write_direct_word(cpu, fetch(cpu), ya(cpu));
}

// The carry and single bits of memory. OR1 and AND1 read the bit only when it can matter.

template <bool inverted>
void op_or1(RunningSpc700& cpu) {
    // Fetched even when the bit goes unread, so that the PC still passes the operand.
    const BitOperand bit = fetch_bit_operand(cpu);
    cpu.carry = cpu.carry || bit.is_set(cpu) != inverted;
}

template <bool inverted>
void op_and1(RunningSpc700& cpu) {
    const BitOperand bit = fetch_bit_operand(cpu);
    cpu.carry = cpu.carry && bit.is_set(cpu) != inverted;
}

inline void op_eor1(RunningSpc700& cpu) {
    cpu.carry = cpu.carry != fetch_bit_operand(cpu).is_set(cpu);
}

inline void op_mov1_load(RunningSpc700& cpu) {
    cpu.carry = fetch_bit_operand(cpu).is_set(cpu);
}

inline void op_mov1_store(RunningSpc700& cpu) {
    const BitOperand bit = fetch_bit_operand(cpu);
    const uint8_t others = read_byte(cpu, bit.address) & ~bit.mask;
    write_byte(cpu, bit.address, cpu.carry ? others | bit.mask : others);
}

inline void op_not1(RunningSpc700& cpu) {
    const BitOperand bit = fetch_bit_operand(cpu);
    write_byte(cpu, bit.address, read_byte(cpu, bit.address) ^ bit.mask);
}

// Flags.

template <bool set>
void op_set_carry(RunningSpc700& cpu) {
    cpu.carry = set;
}

inline void op_notc(RunningSpc700& cpu) {
    cpu.carry = !cpu.carry;
}

// Clears H along with V; the two are kept in different places.
inline void op_clrv(RunningSpc700& cpu) {
    cpu.overflow = false;
    set_psw_bit(cpu, PSW_HALF_CARRY, false);
}

template <bool set>
void op_set_interrupt(RunningSpc700& cpu) {
    set_psw_bit(cpu, PSW_INTERRUPT, set);
}

template <unsigned page>
void op_set_page(RunningSpc700& cpu) {
    set_psw_bit(cpu, PSW_PAGE_1, page == 1);
    // The page is held both here, for addressing, and in the PSW, for pushing; the two must change
    // together.
    cpu.direct_page = page << 8;
}

// The stack.

template <Mode mode>
void op_push(RunningSpc700& cpu) {
    push(cpu, reg<mode>(cpu));
}

template <Mode mode>
void op_pop(RunningSpc700& cpu) {
    // Unlike a MOV to the same register, a pop leaves N and Z alone.
    reg<mode>(cpu) = pop(cpu);
}

inline void op_push_psw(RunningSpc700& cpu) {
    push(cpu, spc700_pack_psw(cpu));
}

inline void op_pop_psw(RunningSpc700& cpu) {
    spc700_unpack_psw(cpu, pop(cpu));
}

// Branches.

inline void op_bra(RunningSpc700& cpu) {
    const auto offset = static_cast<int8_t>(fetch(cpu));
    // The offset counts from the byte after it, so the fetch must come first. An offset of 0xFE,
    // or -2, makes BRA jump to itself.
    cpu.pc += offset;
}

inline void branch_if(RunningSpc700& cpu, bool taken) {
    if (taken) {
        op_bra(cpu);
        cpu.cycles += cpu.branch_cycles;
    } else {
        // Steps over the offset byte, which is not needed.
        ++cpu.pc;
    }
}

template <uint8_t flag, bool set>
void op_branch(RunningSpc700& cpu) {
    if constexpr (flag == PSW_NEGATIVE) branch_if(cpu, (cpu.nz_result >= 0x80) == set);
    if constexpr (flag == PSW_ZERO) branch_if(cpu, (cpu.nz_result == 0) == set);
    if constexpr (flag == PSW_OVERFLOW) branch_if(cpu, cpu.overflow == set);
    if constexpr (flag == PSW_CARRY) branch_if(cpu, cpu.carry == set);
}

template <unsigned bit, bool set>
void op_branch_on_bit(RunningSpc700& cpu) {
    branch_if(cpu, (load<DP>(cpu) >> bit & 1) == set);
}

template <Mode mode>
void op_cbne(RunningSpc700& cpu) {
    branch_if(cpu, load<mode>(cpu) != reg<A>(cpu));
}

template <Mode mode>
void op_dbnz(RunningSpc700& cpu) {
    const uint16_t address = locate<mode>(cpu);
    // Sets no flags. A count of 0 wraps to 255 and branches, so a loop entered with 0 runs 256
    // times.
    const uint8_t value = read<mode>(cpu, address) - 1;
    write<mode>(cpu, address, value);
    branch_if(cpu, value != 0);
}

// Jumps and calls.

inline void op_jmp(RunningSpc700& cpu) {
    cpu.pc = fetch_word(cpu);
}

inline void op_jmp_indexed(RunningSpc700& cpu) {
    const uint16_t address = locate<ABS_X>(cpu);
    const uint8_t low = read_byte(cpu, address);
    cpu.pc = low | read_byte(cpu, address + 1) << 8;
}

inline void call(RunningSpc700& cpu, uint16_t address) {
    // The PC must already be past the call's operands, as it becomes the return address. The high
    // byte goes first because op_ret pops the low one first.
    push(cpu, high_byte(cpu.pc));
    push(cpu, low_byte(cpu.pc));
    cpu.pc = address;
}

inline void op_call(RunningSpc700& cpu) {
    call(cpu, fetch_word(cpu));
}

inline void op_pcall(RunningSpc700& cpu) {
    call(cpu, 0xFF00 | fetch(cpu));
}

// The vectors are the RAM's even while the boot ROM covers them.
template <unsigned number>
void op_tcall(RunningSpc700& cpu) {
    // The vectors run downwards, from 0xFFDE for TCALL 0 to 0xFFC0 for TCALL 15.
    constexpr uint16_t vector = 0xFFDE - 2 * number;
    call(cpu, sound_ram_word(sound_io.boot_shadow.data(), vector - BOOT_ROM_ADDRESS));
}

inline void op_brk(RunningSpc700& cpu) {
    op_tcall<0>(cpu);
    op_push_psw(cpu);
    set_psw_bit(cpu, PSW_BREAK, true);
    set_psw_bit(cpu, PSW_INTERRUPT, false);
}

inline void op_ret(RunningSpc700& cpu) {
    // Popped in a statement of its own, because C++ does not fix the order in which the operands
    // of | are evaluated.
    const uint8_t low = pop(cpu);
    cpu.pc = low | pop(cpu) << 8;
}

inline void op_reti(RunningSpc700& cpu) {
    op_pop_psw(cpu);
    op_ret(cpu);
}

inline void op_nop(RunningSpc700&) {}

// SLEEP and STOP. The catch-up ends here, and the CPU waits until something starts it again.
inline void op_halt(RunningSpc700& cpu) {
    sound_cpu.running = false;
    // The cycles already include this instruction's own cost.
    cpu.target = cpu.cycles;
}

}  // namespace spc700
