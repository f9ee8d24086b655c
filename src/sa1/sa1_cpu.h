// The SA-1's own rules, for the instruction set of core/w65816.
//
// It is a plainer 65816 than the main CPU: nothing takes time, the stack and the direct page are on
// the bus like everything else, and emulation mode makes neither of them wrap. An `Sa1Cpu` lives
// for one instruction, and has the register widths in its type, so that no handler tests them. It
// holds the program counter, which a slice hands from one instruction to the next in a host
// register, and keeps `sa1_registers.pc` up to date only where other code may look: when the slice
// ends, and around the calls that leave the interpreter for a served block of the bus or the idle
// halt. A register that the SA-1 writes may reset it. It reaches the SA-1's records through the
// address that the handlers hand on, which the host keeps in a register of its own.
#pragma once

#include <cstdint>

#include "core/settings.h"
#include "core/w65816/control_operations.h"
#include "sa1/sa1_adder.h"
#include "sa1/sa1_bus.h"
#include "sa1/sa1_core.h"
#include "support/handheld_forms.h"

// The handheld keeps the program counter at the top of a word, where adding to it wraps within the
// bank by itself and an address's offset is one shift of the operand away. This host indexes the
// code quicker with the offset at the bottom.
#if BRINDLEFOX_HANDHELD_FORMS
constexpr int SA1_PC_SHIFT = 16;
#else
constexpr int SA1_PC_SHIFT = 0;
#endif

// The program counter, as a handler is given it, from its offset in the bank.
constexpr uint32_t sa1_pc_word(uint16_t pc) {
    return static_cast<uint32_t>(pc) << SA1_PC_SHIFT;
}

// The offset in the bank of a program counter held as a word.
constexpr uint16_t sa1_pc_offset(uint32_t pc_word) {
    return offset_of(pc_word >> SA1_PC_SHIFT);
}

template <int ACCUMULATOR_BITS, int INDEX_BITS>
struct Sa1Cpu {
    static constexpr bool PUSHES_BEFORE_READING_JUMP_TABLE = false;
    static constexpr bool READS_IMMEDIATE_ADDEND_AS_DATA = true;

    Sa1Records& records;
    Registers65816& r = records.registers;
    Sa1Flags& flags = records.flags;
    Sa1State& state = records.state;

    const uint8_t* operand;
    uint32_t program_counter;  // as `sa1_pc_word` has it, in the bank's 64 KB where it is looked at
    // What the next instruction runs from, which only jumps and changes of the widths change.
    const uint8_t* code;
    const Sa1OpTable* tables = flags.op_table;
    // The instruction may have stopped the SA-1: by a served write, which can reach its control
    // register, by WAI, or by the idle halt. Reading stops nothing.
    bool may_stop = false;

    void store() const { r.pc = pc(); }
    void reload() {
        program_counter = sa1_pc_word(r.pc);
        code = state.code;
        tables = flags.op_table;
    }

    // Before a call that may reset or stop the SA-1.
    void hand_over() {
        may_stop = true;
        store();
    }

    // Fetching.

    template <int BYTES>
    uint32_t fetch() {
        program_counter += BYTES << SA1_PC_SHIFT;
        return w65816::operand_at<BYTES>(operand);
    }

    uint16_t pc() const { return sa1_pc_offset(program_counter); }
    void repeat_instruction(int length) { program_counter -= length << SA1_PC_SHIFT; }
    static void idle(int /*operations*/ = 1) {}

    // Data.

    template <typename Word>
    Word read(uint32_t address) {
        Position position = 0;
        if (sa1_in_plain_memory<Word>(state.read_map, address, position)) [[likely]]
            return load_le<Word>(records.arena + position);
        store();
        const Word value = sizeof(Word) == 2 ? sa1_read_word(address) : sa1_read_byte(address);
        reload();
        return value;
    }

    template <typename Word>
    void write(Word value, uint32_t address) {
        if (sa1_write_memory(value, address, records)) [[likely]]
            return;
        hand_over();
        sizeof(Word) == 2 ? sa1_write_word(value, address)
                          : sa1_write_byte(low_byte(value), address);
        reload();
    }

    template <typename Word>
    Word read_direct(uint16_t address) {
        return read<Word>(address);
    }

    // Most pointers lie in one block, and need only one look-up for their three bytes.
    uint32_t read_direct_long(uint16_t address) {
        const MapEntry entry = state.read_map[block_of(address)];
        if (is_memory(entry) && address % BLOCK_SIZE <= BLOCK_SIZE - 3) [[likely]]
            return load_le24(records.arena + (entry + address));
        return w65816::read_long_pointer(*this, address);
    }

    uint16_t direct_indexed(uint8_t offset, uint16_t index) const { return r.d + offset + index; }
    static uint16_t block_move_index_mask() { return (1U << INDEX_BITS) - 1; }

    // The stack. S wraps, but the second byte of a word on it does not.

    void push(uint8_t value) { write(value, r.s--); }

    void push(uint16_t value) {
        const uint32_t top = r.s;
        r.s -= 2;
        if (sa1_write_memory(value, top - 1, records)) [[likely]]
            return;
        hand_over();
        sa1_write_byte(high_byte(value), top);
        sa1_write_byte(low_byte(value), top - 1);
        reload();
    }

    template <typename Word>
    Word pull() {
        const uint32_t above = r.s + 1;
        r.s += sizeof(Word);
        return read<Word>(sizeof(Word) == 2 ? above : offset_of(above));
    }

    void push_indirect(uint16_t value) { push(value); }
    static void after_status_pulled() {}
    static void irq_mask_takes_effect() {}
    void set_irq_disable(bool set) { r.p = set ? r.p | FLAG_IRQ_DISABLE : r.p & ~FLAG_IRQ_DISABLE; }

    // Flags.

    static constexpr bool accumulator_8() { return ACCUMULATOR_BITS == 8; }
    static constexpr bool index_8() { return INDEX_BITS == 8; }
    bool carry() const { return flags.carry; }
    bool overflow() const { return flags.overflow; }
    bool zero() const { return flags.not_zero == 0; }
    bool negative() const { return flags.negative & FLAG_NEGATIVE; }
    uint8_t status() const { return sa1_pack_p(records); }

    void set_carry(bool set) { flags.carry = set; }
    void set_overflow(bool set) { flags.overflow = set; }
    void set_zero(bool set) { flags.not_zero = !set; }

    template <typename Word>
    void set_nz(Word result) {
        flags.not_zero = result;
        flags.negative = sizeof(Word) == 2 ? high_byte(result) : result;
    }

    void set_status(uint8_t p) {
        set_byte(r.p, 0, p);
        sa1_unpack_p(records);
        w65816::apply_register_widths(r);
        sa1_select_op_table(records);
        tables = flags.op_table;
    }

    template <typename Word>
    Word add(Word a, Word addend, bool subtract) {
        return sa1_adc_sbc(a, addend, subtract, records);
    }

    // Jumps.

    void jump(uint16_t destination) { go_to(long_address(r.pb, destination)); }

    void jump_long(uint32_t address) {
        r.pb = address >> 16;
        go_to(address);
    }

    void go_to(uint32_t address) {
        program_counter = sa1_pc_word(offset_of(address));
        sa1_set_code_base(address, records);
        code = state.code;
    }

    void branch_if(bool condition, int8_t displacement) {
        if (condition) branch(displacement);
    }

    void branch(int8_t displacement) {
        program_counter += static_cast<uint32_t>(displacement) << SA1_PC_SHIFT;
        check_for_wait_loop();
    }

    // Waiting.

    void check_for_wait_loop() {
        if (state.pc_base + pc() == state.wait_address) [[unlikely]] {
            hand_over();
            sa1_note_wait_loop();
            reload();
        }
    }

    void note_absolute_jump() { check_for_wait_loop(); }

    // A program that counts may be timing its wait, and is never halted again.
    void note_count() { state.wait_address = NOWHERE; }

    void wait_for_interrupt() {
        if (state.irq_sources != 0) return;
        repeat_instruction(1);
        may_stop = true;
        state.waiting_for_interrupt = true;
        if (settings.idle_loop_skip) state.executing = false;
    }

    void stop() {
        repeat_instruction(1);
        state.flags |= SA1_EVENT_STP;
    }

    static void note_trap(bool /*is_brk*/) {}
    static void note_return_from_interrupt() {}
};
