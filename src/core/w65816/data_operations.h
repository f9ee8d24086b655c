// The 65816's loads, stores, arithmetic, transfers and stack instructions, each written once for
// both register widths and every addressing mode.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/w65816/addressing.h"

namespace w65816 {

// The registers whose width changes.
enum Register { A, X, Y };

// 0x80 for a byte, 0x8000 for a word.
template <typename Word>
constexpr Word SIGN_BIT = Word{1} << (8 * sizeof(Word) - 1);

template <Register name>
uint16_t& select(Registers65816& r) {
    // The reference is to the whole 16-bit register whatever its current width, so a caller has to
    // do its own narrowing.
    return name == A ? r.a : name == X ? r.x : r.y;
}

// Calls `operation` with the register's value, as a uint8_t or a uint16_t according to its width.
template <Register name, typename Cpu, typename Operation>
void with(Cpu& cpu, Operation operation) {
    const uint16_t value = select<name>(cpu.r);
    // The width is tested once, here, and both versions of `operation` are compiled. An operation
    // that needs only the width takes `Word` from the argument's type and ignores its value.
    if (name == A ? cpu.accumulator_8() : cpu.index_8()) {
        operation(static_cast<uint8_t>(value));
    } else {
        operation(value);
    }
}

// An 8-bit accumulator keeps its hidden high byte; an 8-bit index has none.
template <Register name, typename Word, typename Cpu>
void assign(Cpu& cpu, Word value) {
    const bool keep_high = name == A && sizeof(Word) == 1;
    // With A at 0x1234, an 8-bit load of 0x56 leaves 0x1256. The same load into X leaves 0x0056.
    select<name>(cpu.r) = keep_high ? (cpu.r.a & 0xFF00) | value : value;
}

template <Register name, typename Word, typename Cpu>
void load(Cpu& cpu, Word value) {
    assign<name>(cpu, value);
    cpu.set_nz(value);
}

template <Register name, Mode mode, typename Word, typename Cpu>
Word operand_for(Cpu& cpu) {
    // The accumulator may take the direct page's short cut in d,x mode. The index registers must
    // not, so they have a reader of their own.
    return name == A ? read_operand<mode, Word>(cpu) : read_index_operand<mode, Word>(cpu);
}

template <Register name, Mode mode, typename Cpu>
void op_ld(Cpu& cpu) {
    with<name>(cpu,
               [&]<typename Word>(Word) { load<name>(cpu, operand_for<name, mode, Word>(cpu)); });
}

template <Register name, Mode mode, typename Cpu>
void op_st(Cpu& cpu) {
    with<name>(cpu, [&](auto value) { cpu.write(value, effective_address<mode>(cpu)); });
}

template <Mode mode, typename Cpu>
void op_stz(Cpu& cpu) {
    // STZ has no register, but it stores as many bytes as the accumulator is wide.
    with<A>(cpu, [&]<typename Word>(Word) { cpu.write(Word{0}, effective_address<mode>(cpu)); });
}

// A := combine(A, operand).
template <Mode mode, typename Cpu, typename Combine>
void accumulate(Cpu& cpu, Combine combine) {
    with<A>(cpu, [&]<typename Word>(Word a) {
        // `combine` works on integers promoted to int, so `Word` is named outright to bring the
        // result back to the register's width before the flags are set.
        load<A, Word>(cpu, combine(a, read_operand<mode, Word>(cpu)));
    });
}

template <Mode mode, typename Cpu>
void op_ora(Cpu& cpu) {
    accumulate<mode>(cpu, [](auto a, auto operand) { return a | operand; });
}

template <Mode mode, typename Cpu>
void op_and(Cpu& cpu) {
    accumulate<mode>(cpu, [](auto a, auto operand) { return a & operand; });
}

template <Mode mode, typename Cpu>
void op_eor(Cpu& cpu) {
    accumulate<mode>(cpu, [](auto a, auto operand) { return a ^ operand; });
}

template <Mode mode, typename Word, typename Cpu>
Word read_addend(Cpu& cpu) {
    if constexpr (mode == IMM && Cpu::READS_IMMEDIATE_ADDEND_AS_DATA) {
        // The address has to be taken before the fetch, which moves the program counter past the
        // operand. The fetched value is dropped and the same bytes are read again as data.
        const uint32_t address = long_address(cpu.r.pb, cpu.pc());
        cpu.template fetch<sizeof(Word)>();
        return cpu.template read<Word>(address);
    } else {
        return read_operand<mode, Word>(cpu);
    }
}

template <Mode mode, typename Cpu>
void add_or_subtract(Cpu& cpu, bool subtract) {
    with<A>(cpu, [&]<typename Word>(Word a) {
        // `load` sets only N and Z. Carry and overflow are left to `cpu.add`, which also learns
        // from `subtract` which way to go.
        load<A, Word>(cpu, cpu.add(a, read_addend<mode, Word>(cpu), subtract));
    });
}

template <Mode mode, typename Cpu>
void op_adc(Cpu& cpu) {
    add_or_subtract<mode>(cpu, false);
}

template <Mode mode, typename Cpu>
void op_sbc(Cpu& cpu) {
    add_or_subtract<mode>(cpu, true);
}

template <Register name, Mode mode, typename Cpu>
void op_cp(Cpu& cpu) {
    with<name>(cpu, [&]<typename Word>(Word value) {
        const Word operand = operand_for<name, mode, Word>(cpu);
        // Carry means that no borrow was needed. Comparing 0x10 with 0x20 clears it, and the 8-bit
        // difference 0xF0 sets N. The register itself is not changed.
        cpu.set_carry(value >= operand);
        cpu.set_nz(static_cast<Word>(value - operand));
    });
}

template <Mode mode, typename Cpu>
void op_bit(Cpu& cpu) {
    with<A>(cpu, [&]<typename Word>(Word a) {
        const Word operand = read_operand<mode, Word>(cpu);
        // With an immediate operand BIT changes Z alone. Otherwise N and V are copies of the
        // operand's top two bits, untouched by A.
        if constexpr (mode != IMM) {
            cpu.set_nz(operand);
            cpu.set_overflow(operand & (SIGN_BIT<Word> >> 1));
        }
        // This has to follow `set_nz`, which has just set Z from the operand alone.
        cpu.set_zero((a & operand) == 0);
    });
}

// Replaces the accumulator or a memory operand by `change` of it.
template <Mode mode, typename Cpu, typename Change>
void modify(Cpu& cpu, Change change) {
    with<A>(cpu, [&]<typename Word>([[maybe_unused]] Word a) {
        if constexpr (mode == ACC) {
            cpu.idle();
            assign<A, Word>(cpu, change(a));
        } else {
            // Working out the address fetches the operand bytes, so it is done once and kept for
            // both the read and the write.
            const uint32_t address = effective_address<mode>(cpu);
            const Word result = change(read_data<mode, Word>(cpu, address));
            cpu.idle();
            cpu.write(result, address);
        }
    });
}

template <typename Word, typename Cpu>
Word with_flags(Cpu& cpu, Word result) {
    cpu.set_nz(result);
    return result;
}

template <Mode mode, typename Cpu>
void shift_left(Cpu& cpu, bool incoming) {
    modify<mode>(cpu, [&]<typename Word>(Word value) {
        cpu.set_carry(value & SIGN_BIT<Word>);
        // The return to `Word` drops the bit that went into carry: 0x81 shifted left as a byte is
        // 0x102, stored as 0x02 with carry set.
        return with_flags<Word>(cpu, value << 1 | incoming);
    });
}

template <Mode mode, typename Cpu>
void shift_right(Cpu& cpu, bool incoming) {
    modify<mode>(cpu, [&]<typename Word>(Word value) {
        cpu.set_carry(value & 1);
        return with_flags<Word>(cpu, value >> 1 | (incoming ? SIGN_BIT<Word> : 0));
    });
}

template <Mode mode, typename Cpu>
void op_asl(Cpu& cpu) {
    shift_left<mode>(cpu, false);
}

template <Mode mode, typename Cpu>
void op_rol(Cpu& cpu) {
    // The old carry is passed by value, before the shift overwrites the flag with the bit that
    // falls out.
    shift_left<mode>(cpu, cpu.carry());
}

template <Mode mode, typename Cpu>
void op_lsr(Cpu& cpu) {
    shift_right<mode>(cpu, false);
}

template <Mode mode, typename Cpu>
void op_ror(Cpu& cpu) {
    shift_right<mode>(cpu, cpu.carry());
}

// INC and DEC.
template <Mode mode, int step, typename Cpu>
void op_count(Cpu& cpu) {
    cpu.note_count();
    // The count wraps at the operand's width, so a byte of 0 less 1 is 0xFF, and carry is left
    // alone.
    modify<mode>(cpu,
                 [&]<typename Word>(Word value) { return with_flags<Word>(cpu, value + step); });
}

// INX, INY, DEX and DEY.
template <Register name, int step, typename Cpu>
void op_count(Cpu& cpu) {
    cpu.note_count();
    cpu.idle();
    with<name>(cpu, [&]<typename Word>(Word value) { load<name, Word>(cpu, value + step); });
}

template <Mode mode, typename Cpu>
void test_and_change_bits(Cpu& cpu, bool set) {
    modify<mode>(cpu, [&](auto value) {
        // Z reports the bits that A and the old value share, so it is set before the change. A's
        // hidden high byte does no harm to a byte operand: the AND cannot see it, and `modify`
        // cuts the result to `Word`.
        cpu.set_zero((value & cpu.r.a) == 0);
        return set ? value | cpu.r.a : value & ~cpu.r.a;
    });
}

template <Mode mode, typename Cpu>
void op_tsb(Cpu& cpu) {
    test_and_change_bits<mode>(cpu, true);
}

template <Mode mode, typename Cpu>
void op_trb(Cpu& cpu) {
    test_and_change_bits<mode>(cpu, false);
}

// A transfer has the width of its destination.
template <Register to, typename Cpu>
void transfer(Cpu& cpu, uint16_t value) {
    cpu.idle();
    // `value` is cut to the destination's width on its way into `load`. A 16-bit X of 0x1234
    // changes only the low byte of an 8-bit A, while a 16-bit X receives A's hidden high byte too.
    with<to>(cpu, [&]<typename Word>(Word) { load<to, Word>(cpu, value); });
}

template <Register from, Register to, typename Cpu>
void op_transfer(Cpu& cpu) {
    transfer<to>(cpu, select<from>(cpu.r));
}

template <typename Cpu>
void op_tsx(Cpu& cpu) {
    transfer<X>(cpu, cpu.r.s);
}

// Emulation mode holds the stack in page 1, though only a few instructions see to it.
inline void confine_stack(Registers65816& r) {
    if (r.p & FLAG_EMULATION) r.s = 0x100 | (r.s & 0xFF);
}

// TCS and TXS.
template <Register from, typename Cpu>
void op_transfer_to_s(Cpu& cpu) {
    cpu.idle();
    // All 16 bits are copied even from an 8-bit accumulator, and no flag changes.
    cpu.r.s = select<from>(cpu.r);
    confine_stack(cpu.r);
}

template <typename Cpu>
void op_tsc(Cpu& cpu) {
    cpu.idle();
    // `Word` is deduced from S itself, so all of A is replaced and the flags are those of 16 bits,
    // whatever A's width.
    load<A>(cpu, cpu.r.s);
}

template <typename Cpu>
void op_tdc(Cpu& cpu) {
    cpu.idle();
    load<A>(cpu, cpu.r.d);
}

template <typename Cpu>
void op_tcd(Cpu& cpu) {
    cpu.idle();
    cpu.r.d = with_flags(cpu, cpu.r.a);
}

template <typename Cpu>
void op_xba(Cpu& cpu) {
    cpu.idle(2);
    cpu.r.a = cpu.r.a << 8 | cpu.r.a >> 8;
    // The flags follow the new low byte even when A is 16 bits wide: 0x8012 becomes 0x1280, and N
    // is set.
    cpu.set_nz(static_cast<uint8_t>(cpu.r.a));
}

template <Register name, typename Cpu>
void op_push(Cpu& cpu) {
    cpu.idle();
    with<name>(cpu, [&](auto value) { cpu.push(value); });
}

template <Register name, typename Cpu>
void op_pull(Cpu& cpu) {
    cpu.idle(2);
    with<name>(cpu, [&]<typename Word>(Word) { load<name>(cpu, cpu.template pull<Word>()); });
}

// The registers of fixed width.
constexpr auto D = &Registers65816::d;
constexpr auto DB = &Registers65816::db;
constexpr auto PB = &Registers65816::pb;

template <auto field, typename Cpu>
void op_push_fixed(Cpu& cpu) {
    cpu.idle();
    cpu.push(cpu.r.*field);
}

template <auto field, typename Cpu>
void op_pull_fixed(Cpu& cpu) {
    cpu.idle(2);
    using Word = std::remove_reference_t<decltype(cpu.r.*field)>;
    // The field's own type decides how many bytes are pulled.
    cpu.r.*field = with_flags(cpu, cpu.template pull<Word>());
}

template <typename Cpu>
void op_pea(Cpu& cpu) {
    cpu.push(static_cast<uint16_t>(cpu.template fetch<2>()));
}

template <typename Cpu>
void op_pei(Cpu& cpu) {
    cpu.push_indirect(cpu.template read<uint16_t>(effective_address<DP>(cpu)));
}

template <typename Cpu>
void op_per(Cpu& cpu) {
    const uint16_t displacement = cpu.template fetch<2>();
    cpu.idle();
    // The program counter is already past this three-byte instruction. At 0x8000, a displacement
    // of 0x0010 pushes 0x8013.
    cpu.push(offset_of(cpu.pc() + displacement));
}

// MVN and MVP move one byte and stay on their opcode until A has counted past zero.
template <int step, typename Cpu>
void op_move(Cpu& cpu) {
    Registers65816& r = cpu.r;
    const uint16_t banks = cpu.template fetch<2>();
    cpu.idle(2);
    // The first operand byte is the destination bank and the second the source. DB keeps the
    // destination after the move.
    r.db = banks & 0xFF;
    cpu.write(cpu.template read<uint8_t>(long_address(banks >> 8, r.x)), long_address(r.db, r.y));
    r.x = (r.x + step) & cpu.block_move_index_mask();
    r.y = (r.y + step) & cpu.block_move_index_mask();
    // All 16 bits of A count, even when it is 8 bits wide, and the test sees the value before the
    // decrement. A starting at 2 moves three bytes and ends at 0xFFFF. The 3 is the instruction's
    // length, so the operand is fetched again for each byte.
    if (r.a-- != 0) cpu.repeat_instruction(3);
}

}  // namespace w65816
