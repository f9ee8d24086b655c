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
void after_plain_read(uint16_t address, uint8_t value) {
    if constexpr ((mode == DP || mode == ABS) && (is_register(other) || other == IMM)) {
        constexpr int length = 2 + (mode == ABS) + (other == IMM);
        constexpr uint8_t branch_back = low_byte(-(length + 2));
        if (sound_cpu.ram[static_cast<uint16_t>(sound_cpu.pc + 1)] != branch_back) return;
        if (value == 0 || !is_timer_output(address)) spc700_skip_polling(sound_cpu.pc - length);
    }
}

// Moves and arithmetic.

template <Mode to, Mode from>
void op_mov() {
    const uint16_t address = locate<from>();
    const uint8_t value = read<from>(address);
    write<to>(locate<to>(), value);
    if constexpr (to == A || to == X || to == Y) {
        result(value);
        after_plain_read<from, to>(address, value);
    }
}

template <Mode left_mode, Mode right_mode>
void op_cmp() {
    const uint16_t right_address = locate<right_mode>();
    const uint8_t right = read<right_mode>(right_address);
    const uint16_t left_address = locate<left_mode>();
    const uint8_t left = read<left_mode>(left_address);
    sound_cpu.carry = left >= right;
    result(left - right);
    after_plain_read<right_mode, left_mode>(right_address, right);
    after_plain_read<left_mode, right_mode>(left_address, left);
}

template <BinaryOperation operation, Mode to, Mode from>
void op_combine() {
    const uint8_t value = load<from>();
    const uint16_t address = locate<to>();
    write<to>(address, operation(read<to>(address), value));
}

template <UnaryOperation operation, Mode mode>
void op_modify() {
    const uint16_t address = locate<mode>();
    write<mode>(address, operation(read<mode>(address)));
}

inline void op_movw_load() {
    set_ya(word_result(read_direct_word(fetch())));
}

inline void op_movw_store() {
    write_direct_word(fetch(), ya());
}

// The carry and single bits of memory. OR1 and AND1 read the bit only when it can matter.

template <bool inverted>
void op_or1() {
    const BitOperand bit = fetch_bit_operand();
    sound_cpu.carry = sound_cpu.carry || bit.is_set() != inverted;
}

template <bool inverted>
void op_and1() {
    const BitOperand bit = fetch_bit_operand();
    sound_cpu.carry = sound_cpu.carry && bit.is_set() != inverted;
}

inline void op_eor1() {
    sound_cpu.carry = sound_cpu.carry != fetch_bit_operand().is_set();
}

inline void op_mov1_load() {
    sound_cpu.carry = fetch_bit_operand().is_set();
}

inline void op_mov1_store() {
    const BitOperand bit = fetch_bit_operand();
    const uint8_t others = apu_read_byte(bit.address) & ~bit.mask;
    apu_write_byte(bit.address, sound_cpu.carry ? others | bit.mask : others);
}

inline void op_not1() {
    const BitOperand bit = fetch_bit_operand();
    apu_write_byte(bit.address, apu_read_byte(bit.address) ^ bit.mask);
}

// Flags.

template <bool set>
void op_set_carry() {
    sound_cpu.carry = set;
}

inline void op_notc() {
    sound_cpu.carry = !sound_cpu.carry;
}

inline void op_clrv() {
    sound_cpu.overflow = false;
    set_psw_bit(PSW_HALF_CARRY, false);
}

template <bool set>
void op_set_interrupt() {
    set_psw_bit(PSW_INTERRUPT, set);
}

template <unsigned page>
void op_set_page() {
    set_psw_bit(PSW_PAGE_1, page == 1);
    sound_cpu.direct_page = page << 8;
}

// The stack.

template <Mode mode>
void op_push() {
    push(reg<mode>());
}

template <Mode mode>
void op_pop() {
    reg<mode>() = pop();
}

inline void op_push_psw() {
    push(spc700_pack_psw());
}

inline void op_pop_psw() {
    spc700_unpack_psw(pop());
}

// Branches.

inline void op_bra() {
    const auto offset = static_cast<int8_t>(fetch());
    sound_cpu.pc += offset;
}

inline void branch_if(bool taken) {
    if (taken) {
        op_bra();
        sound_io.cycles += sound_cpu.branch_cycles;
    } else {
        ++sound_cpu.pc;
    }
}

template <uint8_t flag, bool set>
void op_branch() {
    if constexpr (flag == PSW_NEGATIVE) branch_if((sound_cpu.nz_result >= 0x80) == set);
    if constexpr (flag == PSW_ZERO) branch_if((sound_cpu.nz_result == 0) == set);
    if constexpr (flag == PSW_OVERFLOW) branch_if(sound_cpu.overflow == set);
    if constexpr (flag == PSW_CARRY) branch_if(sound_cpu.carry == set);
}

template <unsigned bit, bool set>
void op_branch_on_bit() {
    branch_if((load<DP>() >> bit & 1) == set);
}

template <Mode mode>
void op_cbne() {
    branch_if(load<mode>() != reg<A>());
}

template <Mode mode>
void op_dbnz() {
    const uint16_t address = locate<mode>();
    const uint8_t value = read<mode>(address) - 1;
    write<mode>(address, value);
    branch_if(value != 0);
}

// Jumps and calls.

inline void op_jmp() {
    sound_cpu.pc = fetch_word();
}

inline void op_jmp_indexed() {
    const uint16_t address = locate<ABS_X>();
    const uint8_t low = apu_read_byte(address);
    sound_cpu.pc = low | apu_read_byte(address + 1) << 8;
}

inline void call(uint16_t address) {
    push(high_byte(sound_cpu.pc));
    push(low_byte(sound_cpu.pc));
    sound_cpu.pc = address;
}

inline void op_call() {
    call(fetch_word());
}

inline void op_pcall() {
    call(0xFF00 | fetch());
}

// The vectors are the RAM's even while the boot ROM covers them.
template <unsigned number>
void op_tcall() {
    constexpr uint16_t vector = 0xFFDE - 2 * number;
    call(load_le<uint16_t>(&sound_io.boot_shadow[vector - BOOT_ROM_ADDRESS]));
}

inline void op_brk() {
    op_tcall<0>();
    op_push_psw();
    set_psw_bit(PSW_BREAK, true);
    set_psw_bit(PSW_INTERRUPT, false);
}

inline void op_ret() {
    const uint8_t low = pop();
    sound_cpu.pc = low | pop() << 8;
}

inline void op_reti() {
    op_pop_psw();
    op_ret();
}

inline void op_nop() {}

// SLEEP and STOP.
inline void op_halt() {
    sound_cpu.running = false;
}

}  // namespace spc700
