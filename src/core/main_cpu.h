// The main CPU's own rules, for the instruction set of core/w65816.
//
// A `MainCpu` lives for one call of `cpu_run` and holds what every instruction touches, the
// registers included. As its address is never given away, the compiler keeps all of it in host
// registers, and no store to emulated memory makes it load them again.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>

#include "core/bus.h"
#include "core/bus_access.h"
#include "core/cpu.h"
#include "core/cpu_arithmetic.h"
#include "core/io_registers.h"
#include "core/settings.h"
#include "core/w65816/control_operations.h"
#include "sound/apu.h"
#include "support/diagnostics.h"
#include "support/handheld_forms.h"

#if BRINDLEFOX_HANDHELD_FORMS
constexpr int MAIN_CPU_PC_SHIFT = 16;
#else
constexpr int MAIN_CPU_PC_SHIFT = 0;
#endif

struct MainCpu : BusMaster {
    Registers65816 r = cpu_registers;
    static constexpr bool PUSHES_BEFORE_READING_JUMP_TABLE = true;
    static constexpr bool READS_IMMEDIATE_ADDEND_AS_DATA = false;

    // The program counter wraps round its bank. An ARM has no 16-bit arithmetic, and would trim a
    // 16-bit counter at every step, so there it lies in the upper half of a word and wraps by
    // itself; a host with 16-bit arithmetic keeps it as it is.
    static constexpr int PC_SHIFT = MAIN_CPU_PC_SHIFT;
    using PcWord = std::conditional_t<PC_SHIFT == 0, uint16_t, uint32_t>;
    static constexpr PcWord PC_STEP = 1 << PC_SHIFT;
    PcWord pc_word = static_cast<PcWord>(cpu_state.pc << PC_SHIFT);

    // N and Z are seldom looked at, so the last result is kept in their place: N is bit 15, and Z
    // is set when the low byte is 0. The other flags stay in `r.p`.
    uint16_t nz = nz_of_status(r.p);

    // Hands everything back to the records.
    void store() const {
        Registers65816 registers = r;
        registers.p = (r.p & FLAG_EMULATION) | status();
        registers.pc = cpu_state.pc = pc();
        cpu_registers = registers;
        publish();
        sa1_lead_count.hand_back();
    }

    // Fetching, and the time that passes without a bus access.

    uint8_t fetch_opcode() {
        cycles += cpu_state.mem_speed;
        opcode_pc = cpu_state.pc_base + pc();
        pc_word += PC_STEP;
        return arena[opcode_pc];
    }

    // An instruction takes its whole operand in one call.
    template <int BYTES>
    uint32_t fetch() {
        cycles += BYTES == 2 ? cpu_state.mem_speed_x2 : BYTES * cpu_state.mem_speed;
        const PcWord first = pc_word;
        pc_word += BYTES * PC_STEP;
        if (runs_past_bank_end<BYTES>(first)) [[unlikely]]
            return fetch_across_bank_end(first >> PC_SHIFT, BYTES);
        return w65816::operand_at<BYTES>(arena + opcode_pc + 1);
    }

    // Whether the operand that started at `first` runs past bank:FFFF: whether the opcode lay
    // within BYTES of it, or, as an ARM finds it more cheaply, whether the counter has since
    // wrapped to 1 to BYTES.
    template <int BYTES>
    bool runs_past_bank_end(PcWord first) const {
        if constexpr (PC_SHIFT == 0) return static_cast<PcWord>(first - 1) > 0xFFFF - BYTES;
        return pc_word - PC_STEP < BYTES * PC_STEP;
    }

    // Like the program counter, an operand that runs past bank:FFFF goes on at bank:0000.
    uint32_t fetch_across_bank_end(uint16_t first, int bytes) const {
        uint32_t operand = 0;
        for (int i = 0; i < bytes; ++i) {
            operand |= arena[cpu_state.pc_base + offset_of(first + i)] << 8 * i;
        }
        return operand;
    }

    uint16_t pc() const { return pc_word >> PC_SHIFT; }
    void set_pc(uint16_t pc) { pc_word = static_cast<PcWord>(pc << PC_SHIFT); }
    void repeat_instruction(int length) { pc_word -= length * PC_STEP; }
    void idle(int operations = 1) { cycles += operations * FAST_CYCLES; }

    // Data.

    // Pointers and indexed data in bank 0. In work RAM they bypass the bus, and so do not count as
    // polling.
    template <typename Word>
    Word read_direct(uint16_t address) {
        if (address >= LOW_RAM_SIZE) return read<Word>(address);
        cycles += cycles_for<Word>(FAST_CYCLES);
        return load_le<Word>(ram() + address);
    }

    uint32_t read_direct_long(uint16_t address) {
        if (address >= LOW_RAM_SIZE) return w65816::read_long_pointer(*this, address);
        cycles += 3 * FAST_CYCLES;
        return load_le24(ram() + address);
    }

    // Like a 6502's, the index wraps within a page-aligned direct page in emulation mode.
    uint16_t direct_indexed(uint8_t offset, uint16_t index) {
        if ((r.p & FLAG_EMULATION) && low_byte(r.d) == 0) return r.d + low_byte(offset + index);
        return r.d + offset + index;
    }

    // MVN and MVP step X and Y in their width, as every other instruction does.
    uint16_t block_move_index_mask() const { return index_8() ? 0xFF : 0xFFFF; }

    // The stack is always in work RAM, wherever S points.

    template <typename Word>
    void push(Word value) {
        uint16_t s = r.s;
        if constexpr (sizeof(Word) == 2) ram()[s--] = high_byte(value);
        ram()[s--] = low_byte(value);
        r.s = s;
        cycles += cycles_for<Word>(FAST_CYCLES);
    }

    template <typename Word>
    Word pull() {
        cycles += cycles_for<Word>(FAST_CYCLES);
        const uint8_t low = ram()[++r.s];
        return sizeof(Word) == 2 ? low | ram()[++r.s] << 8 : low;
    }

    // But for PEI, with which games that point S at the DMA registers load them quickly.
    void push_indirect(uint16_t value) {
        constexpr uint16_t CPU_REGISTERS = 0x4000;
        if (r.s <= CPU_REGISTERS) return push(value);
        const uint16_t top = r.s;
        r.s -= 2;
        call_out([value, top] {
            io_write_cpu(high_byte(value), top);
            io_write_cpu(low_byte(value), top - 1);
        });
        cycles += 2 * FAST_CYCLES;
    }

    void after_status_pulled() { w65816::confine_stack(r); }

    // The CPU looks at I for an IRQ before CLI, SEI, REP, SEP and PLP have changed it, so the I
    // that they leave masks the IRQ only from the boundary after the next.
    void note_irq_mask_change(uint16_t p) {
        if ((r.p ^ p) & FLAG_IRQ_DISABLE) {
            cpu_state.flags |= EVENT_IRQ_MASK_LATE;
            watch();
        }
    }

    void set_irq_disable(bool set) {
        note_irq_mask_change(set ? FLAG_IRQ_DISABLE : 0);
        r.p = set ? r.p | FLAG_IRQ_DISABLE : r.p & ~FLAG_IRQ_DISABLE;
    }

    // But an interrupt's entry and RTI set or pull I in time.
    static void irq_mask_takes_effect() { cpu_state.flags &= ~EVENT_IRQ_MASK_LATE; }

    // Flags.

    bool accumulator_8() const { return r.p & FLAG_MEMORY_8; }
    bool index_8() const { return r.p & FLAG_INDEX_8; }
    bool carry() const { return r.p & FLAG_CARRY; }
    bool overflow() const { return r.p & FLAG_OVERFLOW; }
    bool zero() const { return low_byte(nz) == 0; }
    bool negative() const { return nz & 0x8000; }

    void set_carry(bool set) { r.p = (r.p & ~FLAG_CARRY) | (set ? FLAG_CARRY : 0); }
    void set_overflow(bool set) { r.p = (r.p & ~FLAG_OVERFLOW) | (set ? FLAG_OVERFLOW : 0); }
    void set_zero(bool set) { nz = (nz & 0x8000) | !set; }
    void set_nz(uint8_t result) { nz = result * 0x101; }
    void set_nz(uint16_t result) { nz = result | result >> 8; }

    static uint16_t nz_of_status(uint16_t p) { return (p & FLAG_NEGATIVE) << 8 | (~p & FLAG_ZERO); }

    uint8_t status() const {
        return (r.p & ~(FLAG_NEGATIVE | FLAG_ZERO)) | (high_byte(nz) & FLAG_NEGATIVE) |
               (zero() ? FLAG_ZERO : 0);
    }

    void set_status(uint8_t p) {
        note_irq_mask_change(p);
        r.p = (r.p & FLAG_EMULATION) | p;
        nz = nz_of_status(p);
        w65816::apply_register_widths(r);
    }

    template <typename Word>
    Word add(Word a, Word operand, bool subtract) {
        const Sum<Word> sum = cpu_adc_sbc(a, operand, r.p, subtract);
        set_carry(sum.carry);
        set_overflow(sum.overflow);
        return sum.value;
    }

    // Jumps.

    // A bank's upper half is one memory throughout. Its lower half holds work RAM, the registers
    // and the cartridge's windows side by side, 8 KB each.
    void jump(uint16_t destination) {
        constexpr uint16_t UPPER_HALF = 0x8000, REGION = 0xE000;
        const uint16_t moved = destination ^ (opcode_pc - cpu_state.pc_base);
        if (moved & UPPER_HALF || (moved & REGION && !(destination & UPPER_HALF))) {
            sa1_lead_count.hand_back();  // The SA-1 comes back if it shares the code there.
            cpu_state.pc_base = mem_code_base(long_address(r.pb, destination));
            sa1_lead_count.take_back();
        }
        set_pc(destination);
    }

    void jump_long(uint32_t address) {
        r.pb = address >> 16;
        sa1_lead_count.hand_back();
        cpu_state.pc_base = mem_block_base_speed(address);
        sa1_lead_count.take_back();
        set_pc(offset_of(address));
    }

    void branch_if(bool condition, int8_t displacement) {
        if (cpu_state.branch_skip) [[unlikely]] {
            cpu_state.branch_skip = false;
            if (displacement < 0) return;
        }
        if (condition) branch(displacement);
    }

    void branch(int8_t displacement) {
        idle();
        pc_word += displacement * PC_STEP;
        if (cpu_state.pc_base + pc() == cpu_state.wait_address) note_polling_loop();
    }

    // Waiting.

    // A loop that has come round to the same poll again and again, without writing anything, can
    // only be ended from outside. Nothing outside happens before the slice is over.
    void note_polling_loop() {
        if (!settings.idle_loop_skip) return;
        uint32_t& turns = cpu_state.wait_counter;
        if (turns >= 2) {
            turns = 1;
        } else if (turns == 1 || (cpu_state.flags & (EVENT_NMI | EVENT_IRQ))) {
            --turns;
        } else {
            cpu_state.wait_address = NOWHERE;
            cycles = target;
            apu_catch_up(std::max(target, sound_io.cycles + 1));
        }
    }

    // WAI executes over and over. While nothing can interrupt it, all those turns are taken at
    // once.
    void wait_for_interrupt() {
        cpu_state.waiting_for_interrupt = true;
        idle(WAI_OPERATIONS);
        repeat_instruction(1);
        if (cpu_state.flags == 0 && !sa1_state.executing && cycles < target) {
            const auto fetch_speed = static_cast<uint8_t>(cpu_state.mem_speed);
            const int32_t turn = fetch_speed + WAI_OPERATIONS * FAST_CYCLES;
            cycles += wai_turns(fetch_speed, target - cycles + turn - 1) * turn;
        }
    }

    // How many turns of WAI fit in `span` cycles. The handheld has no divide instruction, so this
    // multiplies by the turn's reciprocal, rounded up, in 32 bits of fraction: exact for spans
    // below 2^32 / 267, some 16 million cycles, where a span lies within a scan line or two.
    static constexpr int32_t WAI_OPERATIONS = 2;
    static constexpr std::array<uint32_t, 256> WAI_TURN_RECIPROCALS = [] {
        std::array<uint32_t, 256> reciprocals{};
        for (uint32_t speed = 0; speed < reciprocals.size(); ++speed) {
            const uint64_t turn = speed + WAI_OPERATIONS * FAST_CYCLES;
            reciprocals[speed] = static_cast<uint32_t>(((uint64_t{1} << 32) + turn - 1) / turn);
        }
        return reciprocals;
    }();
    static_assert(4 * MASTER_CYCLES_PER_LINE < (uint64_t{1} << 32) / 267);

    static int32_t wai_turns(uint8_t fetch_speed, int32_t span) {
        const uint64_t product =
            uint64_t{static_cast<uint32_t>(span)} * WAI_TURN_RECIPROCALS[fetch_speed];
        return static_cast<int32_t>(product >> 32);
    }

    void stop() {
        diagnostic_print(diagnostic_streams.error, "STP: some one wants to shutdown the cpu\n");
        repeat_instruction(1);
    }

    // In emulation mode, these instructions usually mean that the program has crashed.

    void note_trap(bool is_brk) {
        cpu_state.brk_taken |= is_brk;
        if (!(r.p & FLAG_EMULATION)) return;
        diagnostic_print(diagnostic_streams.error, "FATAL: %s in emu mode\n",
                         is_brk ? "BRK" : "COP");
        r.db = 0;
    }

    void note_return_from_interrupt() const {
        if (r.p & FLAG_EMULATION) {
            diagnostic_print(diagnostic_streams.error, "FATAL: RTI in emu mode\n");
        }
    }

    // Only the SA-1's idle halt looks at these.
    static void note_count() {}
    static void note_absolute_jump() {}
};
