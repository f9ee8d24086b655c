// The SA-1's own rules, for the instruction set of core/w65816.
//
// It is a plainer 65816 than the main CPU: nothing takes time, the stack and the direct page are on
// the bus like everything else, and emulation mode makes neither of them wrap. An `Sa1Cpu` lives
// for one instruction, and has the register widths in its type, so that no handler tests them.
#pragma once

#include <cstdint>

#include "core/settings.h"
#include "core/w65816/control_operations.h"
#include "sa1/sa1_adder.h"
#include "sa1/sa1_bus.h"
#include "sa1/sa1_core.h"

template <int ACCUMULATOR_BITS, int INDEX_BITS>
struct Sa1Cpu {
    static constexpr Registers65816& r = sa1_registers;
    static constexpr bool PUSHES_BEFORE_READING_JUMP_TABLE = false;
    static constexpr bool READS_IMMEDIATE_ADDEND_AS_DATA = true;

    const uint8_t* operand;

    // Fetching.

    template <int BYTES>
    uint32_t fetch() const {
        r.pc += BYTES;
        return w65816::operand_at<BYTES>(operand);
    }

    static uint16_t pc() { return r.pc; }
    static void repeat_instruction(int length) { r.pc -= length; }
    static void idle(int /*operations*/ = 1) {}

    // Data.

    template <typename Word>
    static Word read(uint32_t address) {
        return sa1_read<Word>(address);
    }

    template <typename Word>
    static void write(Word value, uint32_t address) {
        sa1_write(value, address);
    }

    template <typename Word>
    static Word read_direct(uint16_t address) {
        return read<Word>(address);
    }

    uint32_t read_direct_long(uint16_t address) {
        return w65816::read_long_pointer(*this, address);
    }

    static uint16_t direct_indexed(uint8_t offset, uint16_t index) { return r.d + offset + index; }
    static uint16_t block_move_index_mask() { return (1U << INDEX_BITS) - 1; }

    // The stack. S wraps, but the second byte of a word on it does not.

    static void push(uint8_t value) { write(value, r.s--); }

    static void push(uint16_t value) {
        const uint32_t top = r.s;
        r.s -= 2;
        if (sa1_write_memory(value, top - 1)) return;
        sa1_write_byte(high_byte(value), top);
        sa1_write_byte(low_byte(value), top - 1);
    }

    template <typename Word>
    static Word pull() {
        const uint32_t above = r.s + 1;
        r.s += sizeof(Word);
        return read<Word>(sizeof(Word) == 2 ? above : offset_of(above));
    }

    static void push_indirect(uint16_t value) { push(value); }
    static void after_status_pulled() {}

    // Flags.

    static constexpr bool accumulator_8() { return ACCUMULATOR_BITS == 8; }
    static constexpr bool index_8() { return INDEX_BITS == 8; }
    static bool carry() { return sa1_flags.carry; }
    static bool overflow() { return sa1_flags.overflow; }
    static bool zero() { return sa1_flags.not_zero == 0; }
    static bool negative() { return sa1_flags.negative & FLAG_NEGATIVE; }
    static uint8_t status() { return sa1_pack_p(); }

    static void set_carry(bool set) { sa1_flags.carry = set; }
    static void set_overflow(bool set) { sa1_flags.overflow = set; }
    static void set_zero(bool set) { sa1_flags.not_zero = !set; }

    template <typename Word>
    static void set_nz(Word result) {
        sa1_flags.not_zero = result;
        sa1_flags.negative = sizeof(Word) == 2 ? high_byte(result) : result;
    }

    static void set_status(uint8_t p) {
        set_byte(r.p, 0, p);
        sa1_unpack_p();
        w65816::apply_register_widths(r);
        sa1_select_op_table();
    }

    template <typename Word>
    static Word add(Word a, Word addend, bool subtract) {
        return sa1_adc_sbc(a, addend, subtract);
    }

    // Jumps.

    static void jump(uint16_t destination) { sa1_set_pc_base(long_address(r.pb, destination)); }

    static void jump_long(uint32_t address) {
        r.pb = address >> 16;
        sa1_set_pc_base(address);
    }

    static void branch_if(bool condition, int8_t displacement) {
        if (condition) branch(displacement);
    }

    static void branch(int8_t displacement) {
        r.pc += displacement;
        check_for_wait_loop();
    }

    // Waiting.

    static void check_for_wait_loop() {
        if (sa1_state.pc_base + r.pc == sa1_state.wait_address) [[unlikely]]
            sa1_note_wait_loop();
    }

    static void note_absolute_jump() { check_for_wait_loop(); }

    // A program that counts may be timing its wait, and is never halted again.
    static void note_count() { sa1_state.wait_address = NOWHERE; }

    static void wait_for_interrupt() {
        if (sa1_state.irq_sources != 0) return;
        repeat_instruction(1);
        sa1_state.waiting_for_interrupt = true;
        if (settings.idle_loop_skip) sa1_state.executing = false;
    }

    static void stop() {
        repeat_instruction(1);
        sa1_state.flags |= SA1_EVENT_STP;
    }

    static void note_trap(bool /*is_brk*/) {}
    static void note_return_from_interrupt() {}
};
