// The data sheet's opcode matrix: for each opcode, an operation and its addressing mode.
#pragma once

#include <array>

#include "core/w65816/control_operations.h"
#include "core/w65816/data_operations.h"

namespace w65816 {

// The one shape that every operation comes down to. Its registers, addressing mode and flags are
// template arguments, fixed when the table is built, so at run time a handler needs nothing but
// the `Cpu` and fetches its own operand bytes. The table's entries leave out the `Cpu` argument,
// which is deduced from this type. The two forms of `op_count` are told apart in the same table by
// their first argument: a `Mode` such as ACC or DP picks the one that goes through `modify`, and a
// `Register` such as X or Y picks the one that loads an index register.
template <typename Cpu>
using Handler = void (*)(Cpu&);

// These make the second argument of two operations readable. For `op_flag` it is the value that
// the flag receives, so FLAG_CARRY with SET is SEC. For `op_branch` it is the state in which the
// branch is taken, so FLAG_ZERO with CLEAR is BNE, which jumps while Z is 0.
constexpr bool CLEAR = false, SET = true;
// The argument of `op_trap`, which picks the vector and is passed on to `note_trap`. In the table
// below, position alone ties an entry to its opcode: the number at the start of a line belongs to
// the left entry, and the right entry is one higher, so 0x69 is the neighbour of 0x68. An entry
// added or dropped in the middle would shift every opcode after it.
constexpr bool COP = false, BRK = true;

// clang-format off
template <typename Cpu>
constexpr std::array<Handler<Cpu>, 256> opcode_matrix = {
    /* 00 */ op_trap<BRK>,                         op_ora<DP_X_IND>,
    /* 02 */ op_trap<COP>,                         op_ora<SR>,
    /* 04 */ op_tsb<DP>,                           op_ora<DP>,
    /* 06 */ op_asl<DP>,                           op_ora<DP_LONG>,
    /* 08 */ op_php,                               op_ora<IMM>,
    /* 0A */ op_asl<ACC>,                          op_push_fixed<D>,
    /* 0C */ op_tsb<ABS>,                          op_ora<ABS>,
    /* 0E */ op_asl<ABS>,                          op_ora<LONG>,

    /* 10 */ op_branch<FLAG_NEGATIVE, CLEAR>,      op_ora<DP_IND_Y>,
    /* 12 */ op_ora<DP_IND>,                       op_ora<SR_IND_Y>,
    /* 14 */ op_trb<DP>,                           op_ora<DP_X>,
    /* 16 */ op_asl<DP_X>,                         op_ora<DP_LONG_Y>,
    /* 18 */ op_flag<FLAG_CARRY, CLEAR>,           op_ora<ABS_Y>,
    /* 1A */ op_count<ACC, +1>,                    op_transfer_to_s<A>,
    /* 1C */ op_trb<ABS>,                          op_ora<ABS_X>,
    /* 1E */ op_asl<ABS_X>,                        op_ora<LONG_X>,

    /* 20 */ op_jsr,                               op_and<DP_X_IND>,
    /* 22 */ op_jsl,                               op_and<SR>,
    /* 24 */ op_bit<DP>,                           op_and<DP>,
    /* 26 */ op_rol<DP>,                           op_and<DP_LONG>,
    /* 28 */ op_plp,                               op_and<IMM>,
    /* 2A */ op_rol<ACC>,                          op_pull_fixed<D>,
    /* 2C */ op_bit<ABS>,                          op_and<ABS>,
    /* 2E */ op_rol<ABS>,                          op_and<LONG>,

    /* 30 */ op_branch<FLAG_NEGATIVE, SET>,        op_and<DP_IND_Y>,
    /* 32 */ op_and<DP_IND>,                       op_and<SR_IND_Y>,
    /* 34 */ op_bit<DP_X>,                         op_and<DP_X>,
    /* 36 */ op_rol<DP_X>,                         op_and<DP_LONG_Y>,
    /* 38 */ op_flag<FLAG_CARRY, SET>,             op_and<ABS_Y>,
    /* 3A */ op_count<ACC, -1>,                    op_tsc,
    /* 3C */ op_bit<ABS_X>,                        op_and<ABS_X>,
    /* 3E */ op_rol<ABS_X>,                        op_and<LONG_X>,

    /* 40 */ op_rti,                               op_eor<DP_X_IND>,
    /* 42 */ op_wdm,                               op_eor<SR>,
    /* 44 */ op_move<-1>,                          op_eor<DP>,
    /* 46 */ op_lsr<DP>,                           op_eor<DP_LONG>,
    /* 48 */ op_push<A>,                           op_eor<IMM>,
    /* 4A */ op_lsr<ACC>,                          op_push_fixed<PB>,
    /* 4C */ op_jmp,                               op_eor<ABS>,
    /* 4E */ op_lsr<ABS>,                          op_eor<LONG>,

    /* 50 */ op_branch<FLAG_OVERFLOW, CLEAR>,      op_eor<DP_IND_Y>,
    /* 52 */ op_eor<DP_IND>,                       op_eor<SR_IND_Y>,
    /* 54 */ op_move<+1>,                          op_eor<DP_X>,
    /* 56 */ op_lsr<DP_X>,                         op_eor<DP_LONG_Y>,
    /* 58 */ op_flag<FLAG_IRQ_DISABLE, CLEAR>,     op_eor<ABS_Y>,
    /* 5A */ op_push<Y>,                           op_tcd,
    /* 5C */ op_jml,                               op_eor<ABS_X>,
    /* 5E */ op_lsr<ABS_X>,                        op_eor<LONG_X>,

    /* 60 */ op_rts,                               op_adc<DP_X_IND>,
    /* 62 */ op_per,                               op_adc<SR>,
    /* 64 */ op_stz<DP>,                           op_adc<DP>,
    /* 66 */ op_ror<DP>,                           op_adc<DP_LONG>,
    /* 68 */ op_pull<A>,                           op_adc<IMM>,
    /* 6A */ op_ror<ACC>,                          op_rtl,
    /* 6C */ op_jmp_indirect,                      op_adc<ABS>,
    /* 6E */ op_ror<ABS>,                          op_adc<LONG>,

    /* 70 */ op_branch<FLAG_OVERFLOW, SET>,        op_adc<DP_IND_Y>,
    /* 72 */ op_adc<DP_IND>,                       op_adc<SR_IND_Y>,
    /* 74 */ op_stz<DP_X>,                         op_adc<DP_X>,
    /* 76 */ op_ror<DP_X>,                         op_adc<DP_LONG_Y>,
    /* 78 */ op_flag<FLAG_IRQ_DISABLE, SET>,       op_adc<ABS_Y>,
    /* 7A */ op_pull<Y>,                           op_tdc,
    /* 7C */ op_jmp_indexed,                       op_adc<ABS_X>,
    /* 7E */ op_ror<ABS_X>,                        op_adc<LONG_X>,

    /* 80 */ op_bra,                               op_st<A, DP_X_IND>,
    /* 82 */ op_brl,                               op_st<A, SR>,
    /* 84 */ op_st<Y, DP>,                         op_st<A, DP>,
    /* 86 */ op_st<X, DP>,                         op_st<A, DP_LONG>,
    /* 88 */ op_count<Y, -1>,                      op_bit<IMM>,
    /* 8A */ op_transfer<X, A>,                    op_push_fixed<DB>,
    /* 8C */ op_st<Y, ABS>,                        op_st<A, ABS>,
    /* 8E */ op_st<X, ABS>,                        op_st<A, LONG>,

    /* 90 */ op_branch<FLAG_CARRY, CLEAR>,         op_st<A, DP_IND_Y>,
    /* 92 */ op_st<A, DP_IND>,                     op_st<A, SR_IND_Y>,
    /* 94 */ op_st<Y, DP_X>,                       op_st<A, DP_X>,
    /* 96 */ op_st<X, DP_Y>,                       op_st<A, DP_LONG_Y>,
    /* 98 */ op_transfer<Y, A>,                    op_st<A, ABS_Y>,
    /* 9A */ op_transfer_to_s<X>,                  op_transfer<X, Y>,
    /* 9C */ op_stz<ABS>,                          op_st<A, ABS_X>,
    /* 9E */ op_stz<ABS_X>,                        op_st<A, LONG_X>,

    /* A0 */ op_ld<Y, IMM>,                        op_ld<A, DP_X_IND>,
    /* A2 */ op_ld<X, IMM>,                        op_ld<A, SR>,
    /* A4 */ op_ld<Y, DP>,                         op_ld<A, DP>,
    /* A6 */ op_ld<X, DP>,                         op_ld<A, DP_LONG>,
    /* A8 */ op_transfer<A, Y>,                    op_ld<A, IMM>,
    /* AA */ op_transfer<A, X>,                    op_pull_fixed<DB>,
    /* AC */ op_ld<Y, ABS>,                        op_ld<A, ABS>,
    /* AE */ op_ld<X, ABS>,                        op_ld<A, LONG>,

    /* B0 */ op_branch<FLAG_CARRY, SET>,           op_ld<A, DP_IND_Y>,
    /* B2 */ op_ld<A, DP_IND>,                     op_ld<A, SR_IND_Y>,
    /* B4 */ op_ld<Y, DP_X>,                       op_ld<A, DP_X>,
    /* B6 */ op_ld<X, DP_Y>,                       op_ld<A, DP_LONG_Y>,
    /* B8 */ op_flag<FLAG_OVERFLOW, CLEAR>,        op_ld<A, ABS_Y>,
    /* BA */ op_tsx,                               op_transfer<Y, X>,
    /* BC */ op_ld<Y, ABS_X>,                      op_ld<A, ABS_X>,
    /* BE */ op_ld<X, ABS_Y>,                      op_ld<A, LONG_X>,

    /* C0 */ op_cp<Y, IMM>,                        op_cp<A, DP_X_IND>,
    /* C2 */ op_rep,                               op_cp<A, SR>,
    /* C4 */ op_cp<Y, DP>,                         op_cp<A, DP>,
    /* C6 */ op_count<DP, -1>,                     op_cp<A, DP_LONG>,
    /* C8 */ op_count<Y, +1>,                      op_cp<A, IMM>,
    /* CA */ op_count<X, -1>,                      op_wai,
    /* CC */ op_cp<Y, ABS>,                        op_cp<A, ABS>,
    /* CE */ op_count<ABS, -1>,                    op_cp<A, LONG>,

    /* D0 */ op_branch<FLAG_ZERO, CLEAR>,          op_cp<A, DP_IND_Y>,
    /* D2 */ op_cp<A, DP_IND>,                     op_cp<A, SR_IND_Y>,
    /* D4 */ op_pei,                               op_cp<A, DP_X>,
    /* D6 */ op_count<DP_X, -1>,                   op_cp<A, DP_LONG_Y>,
    /* D8 */ op_flag<FLAG_DECIMAL, CLEAR>,         op_cp<A, ABS_Y>,
    /* DA */ op_push<X>,                           op_stp,
    /* DC */ op_jml_indirect,                      op_cp<A, ABS_X>,
    /* DE */ op_count<ABS_X, -1>,                  op_cp<A, LONG_X>,

    /* E0 */ op_cp<X, IMM>,                        op_sbc<DP_X_IND>,
    /* E2 */ op_sep,                               op_sbc<SR>,
    /* E4 */ op_cp<X, DP>,                         op_sbc<DP>,
    /* E6 */ op_count<DP, +1>,                     op_sbc<DP_LONG>,
    /* E8 */ op_count<X, +1>,                      op_sbc<IMM>,
    /* EA */ op_nop,                               op_xba,
    /* EC */ op_cp<X, ABS>,                        op_sbc<ABS>,
    /* EE */ op_count<ABS, +1>,                    op_sbc<LONG>,

    /* F0 */ op_branch<FLAG_ZERO, SET>,            op_sbc<DP_IND_Y>,
    /* F2 */ op_sbc<DP_IND>,                       op_sbc<SR_IND_Y>,
    /* F4 */ op_pea,                               op_sbc<DP_X>,
    /* F6 */ op_count<DP_X, +1>,                   op_sbc<DP_LONG_Y>,
    /* F8 */ op_flag<FLAG_DECIMAL, SET>,           op_sbc<ABS_Y>,
    /* FA */ op_pull<X>,                           op_xce,
    /* FC */ op_jsr_indexed,                       op_sbc<ABS_X>,
    /* FE */ op_count<ABS_X, +1>,                  op_sbc<LONG_X>,
};

// Takes the handler as a template argument instead of a function argument, so each table entry
// gets an instance of its own in which the target is a constant. That is what lets the compiler
// see through the pointer and inline the handler. It works only because `opcode_matrix` is
// constexpr: an entry of a table filled at run time could not be a template argument.
template <auto handler, typename Cpu>
void run_handler(Cpu& cpu) {
    handler(cpu);
}

// The matrix as a switch, so that every handler is inlined into the interpreter's loop. Calling
// through the table would force the `Cpu` out of the host's registers.
#define W65816_CASE(n) case n: return run_handler<opcode_matrix<Cpu>[n]>(cpu);
// Pastes a last hexadecimal digit onto `high` to make the sixteen labels of one row.
// `W65816_ROW(0x4)` yields 0x40 to 0x4F, and its 0x4C case returns `run_handler` on entry 0x4C,
// which is `op_jmp`. The argument has to be written as 0x and a single digit, since the pasting
// works on the text and not on a number. Each case returns, so none falls into the next.
#define W65816_ROW(high)                                                                \
    W65816_CASE(high##0) W65816_CASE(high##1) W65816_CASE(high##2) W65816_CASE(high##3) \
    W65816_CASE(high##4) W65816_CASE(high##5) W65816_CASE(high##6) W65816_CASE(high##7) \
    W65816_CASE(high##8) W65816_CASE(high##9) W65816_CASE(high##A) W65816_CASE(high##B) \
    W65816_CASE(high##C) W65816_CASE(high##D) W65816_CASE(high##E) W65816_CASE(high##F)

// Runs one instruction. The opcode byte must have been fetched already, with the program counter
// on the byte after it, because the handlers fetch their operands from there and `read_addend`
// takes that position as the operand's address. For example, 0x69 reaches `op_adc<IMM>`, which
// picks the accumulator's width, reads one or two bytes, adds them and loads A. A block move
// returns after each byte and relies on being executed again.
template <typename Cpu>
void execute(Cpu& cpu, uint8_t opcode) {
    // Sixteen rows of sixteen cases name every value that a uint8_t can hold, so no opcode goes
    // past the switch. The ARM branch at the end depends on this: if a row were taken out,
    // reaching its default would be undefined behaviour, while on other hosts the opcode would
    // silently do nothing.
    switch (opcode) {
        // The labels are constants, so the order of the rows has no effect on which handler an
        // opcode reaches.
        W65816_ROW(0x0) W65816_ROW(0x1) W65816_ROW(0x2) W65816_ROW(0x3)
        W65816_ROW(0x4) W65816_ROW(0x5) W65816_ROW(0x6) W65816_ROW(0x7)
        W65816_ROW(0x8) W65816_ROW(0x9) W65816_ROW(0xA) W65816_ROW(0xB)
        W65816_ROW(0xC) W65816_ROW(0xD) W65816_ROW(0xE) W65816_ROW(0xF)
#ifdef __arm__
        // Told that no byte is left over, an ARM compiler peels no case off the table.
        default: __builtin_unreachable();
#endif
    }
}
#undef W65816_ROW
#undef W65816_CASE
// clang-format on

}  // namespace w65816
