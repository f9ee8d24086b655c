// The SPC700's opcodes: what each costs in the sound CPU's own cycles, and what it does.
// A conditional branch costs two cycles more when it is taken.
#pragma once

#include <cstdint>

#include "sound/spc700_instructions.h"

namespace spc700 {

struct Opcode {
    int32_t cycles;
    void (*execute)(RunningSpc700&);
};

constexpr int32_t TAKEN_BRANCH_CYCLES = 2;
constexpr uint8_t OPCODE_BNE = 0xD0;
constexpr uint8_t OPCODE_BEQ = 0xF0;

constexpr Opcode opcodes[256] = {
    {2, op_nop},                          // 00 NOP
    {8, op_tcall<0>},                     // 01 TCALL 0
    {4, op_modify<SET1<0>, DP>},          // 02 SET1 d.0
    {5, op_branch_on_bit<0, true>},       // 03 BBS d.0,r
    {3, op_combine<OR, A, DP>},           // 04 OR A,d
    {4, op_combine<OR, A, ABS>},          // 05 OR A,!a
    {3, op_combine<OR, A, AT_X>},         // 06 OR A,(X)
    {6, op_combine<OR, A, PTR_X>},        // 07 OR A,[d+X]
    {2, op_combine<OR, A, IMM>},          // 08 OR A,#i
    {6, op_combine<OR, DP, DP>},          // 09 OR dd,ds
    {5, op_or1<false>},                   // 0A OR1 C,m.b
    {4, op_modify<ASL, DP>},              // 0B ASL d
    {5, op_modify<ASL, ABS>},             // 0C ASL !a
    {4, op_push_psw},                     // 0D PUSH PSW
    {6, op_modify<TSET1, ABS>},           // 0E TSET1 !a
    {8, op_brk},                          // 0F BRK
    {2, op_branch<PSW_NEGATIVE, false>},  // 10 BPL r
    {8, op_tcall<1>},                     // 11 TCALL 1
    {4, op_modify<CLR1<0>, DP>},          // 12 CLR1 d.0
    {5, op_branch_on_bit<0, false>},      // 13 BBC d.0,r
    {4, op_combine<OR, A, DP_X>},         // 14 OR A,d+X
    {5, op_combine<OR, A, ABS_X>},        // 15 OR A,!a+X
    {5, op_combine<OR, A, ABS_Y>},        // 16 OR A,!a+Y
    {6, op_combine<OR, A, PTR_Y>},        // 17 OR A,[d]+Y
    {5, op_combine<OR, DP, IMM>},         // 18 OR d,#i
    {5, op_combine<OR, AT_X, AT_Y>},      // 19 OR (X),(Y)
    {6, op_step_word<-1>},                // 1A DECW d
    {5, op_modify<ASL, DP_X>},            // 1B ASL d+X
    {2, op_modify<ASL, A>},               // 1C ASL A
    {2, op_modify<DEC, X>},               // 1D DEC X
    {4, op_cmp<X, ABS>},                  // 1E CMP X,!a
    {6, op_jmp_indexed},                  // 1F JMP [!a+X]
    {2, op_set_page<0>},                  // 20 CLRP
    {8, op_tcall<2>},                     // 21 TCALL 2
    {4, op_modify<SET1<1>, DP>},          // 22 SET1 d.1
    {5, op_branch_on_bit<1, true>},       // 23 BBS d.1,r
    {3, op_combine<AND, A, DP>},          // 24 AND A,d
    {4, op_combine<AND, A, ABS>},         // 25 AND A,!a
    {3, op_combine<AND, A, AT_X>},        // 26 AND A,(X)
    {6, op_combine<AND, A, PTR_X>},       // 27 AND A,[d+X]
    {2, op_combine<AND, A, IMM>},         // 28 AND A,#i
    {6, op_combine<AND, DP, DP>},         // 29 AND dd,ds
    {5, op_or1<true>},                    // 2A OR1 C,/m.b
    {4, op_modify<ROL, DP>},              // 2B ROL d
    {5, op_modify<ROL, ABS>},             // 2C ROL !a
    {4, op_push<A>},                      // 2D PUSH A
    {5, op_cbne<DP>},                     // 2E CBNE d,r
    {4, op_bra},                          // 2F BRA r
    {2, op_branch<PSW_NEGATIVE, true>},   // 30 BMI r
    {8, op_tcall<3>},                     // 31 TCALL 3
    {4, op_modify<CLR1<1>, DP>},          // 32 CLR1 d.1
    {5, op_branch_on_bit<1, false>},      // 33 BBC d.1,r
    {4, op_combine<AND, A, DP_X>},        // 34 AND A,d+X
    {5, op_combine<AND, A, ABS_X>},       // 35 AND A,!a+X
    {5, op_combine<AND, A, ABS_Y>},       // 36 AND A,!a+Y
    {6, op_combine<AND, A, PTR_Y>},       // 37 AND A,[d]+Y
    {5, op_combine<AND, DP, IMM>},        // 38 AND d,#i
    {5, op_combine<AND, AT_X, AT_Y>},     // 39 AND (X),(Y)
    {6, op_step_word<1>},                 // 3A INCW d
    {5, op_modify<ROL, DP_X>},            // 3B ROL d+X
    {2, op_modify<ROL, A>},               // 3C ROL A
    {2, op_modify<INC, X>},               // 3D INC X
    {3, op_cmp<X, DP>},                   // 3E CMP X,d
    {8, op_call},                         // 3F CALL !a
    {2, op_set_page<1>},                  // 40 SETP
    {8, op_tcall<4>},                     // 41 TCALL 4
    {4, op_modify<SET1<2>, DP>},          // 42 SET1 d.2
    {5, op_branch_on_bit<2, true>},       // 43 BBS d.2,r
    {3, op_combine<EOR, A, DP>},          // 44 EOR A,d
    {4, op_combine<EOR, A, ABS>},         // 45 EOR A,!a
    {3, op_combine<EOR, A, AT_X>},        // 46 EOR A,(X)
    {6, op_combine<EOR, A, PTR_X>},       // 47 EOR A,[d+X]
    {2, op_combine<EOR, A, IMM>},         // 48 EOR A,#i
    {6, op_combine<EOR, DP, DP>},         // 49 EOR dd,ds
    {4, op_and1<false>},                  // 4A AND1 C,m.b
    {4, op_modify<LSR, DP>},              // 4B LSR d
    {5, op_modify<LSR, ABS>},             // 4C LSR !a
    {4, op_push<X>},                      // 4D PUSH X
    {6, op_modify<TCLR1, ABS>},           // 4E TCLR1 !a
    {6, op_pcall},                        // 4F PCALL u
    {2, op_branch<PSW_OVERFLOW, false>},  // 50 BVC r
    {8, op_tcall<5>},                     // 51 TCALL 5
    {4, op_modify<CLR1<2>, DP>},          // 52 CLR1 d.2
    {5, op_branch_on_bit<2, false>},      // 53 BBC d.2,r
    {4, op_combine<EOR, A, DP_X>},        // 54 EOR A,d+X
    {5, op_combine<EOR, A, ABS_X>},       // 55 EOR A,!a+X
    {5, op_combine<EOR, A, ABS_Y>},       // 56 EOR A,!a+Y
    {6, op_combine<EOR, A, PTR_Y>},       // 57 EOR A,[d]+Y
    {5, op_combine<EOR, DP, IMM>},        // 58 EOR d,#i
    {5, op_combine<EOR, AT_X, AT_Y>},     // 59 EOR (X),(Y)
    {4, op_cmpw},                         // 5A CMPW YA,d
    {5, op_modify<LSR, DP_X>},            // 5B LSR d+X
    {2, op_modify<LSR, A>},               // 5C LSR A
    {2, op_mov<X, A>},                    // 5D MOV X,A
    {4, op_cmp<Y, ABS>},                  // 5E CMP Y,!a
    {3, op_jmp},                          // 5F JMP !a
    {2, op_set_carry<false>},             // 60 CLRC
    {8, op_tcall<6>},                     // 61 TCALL 6
    {4, op_modify<SET1<3>, DP>},          // 62 SET1 d.3
    {5, op_branch_on_bit<3, true>},       // 63 BBS d.3,r
    {3, op_cmp<A, DP>},                   // 64 CMP A,d
    {4, op_cmp<A, ABS>},                  // 65 CMP A,!a
    {3, op_cmp<A, AT_X>},                 // 66 CMP A,(X)
    {6, op_cmp<A, PTR_X>},                // 67 CMP A,[d+X]
    {2, op_cmp<A, IMM>},                  // 68 CMP A,#i
    {6, op_cmp<DP, DP>},                  // 69 CMP dd,ds
    {4, op_and1<true>},                   // 6A AND1 C,/m.b
    {4, op_modify<ROR, DP>},              // 6B ROR d
    {5, op_modify<ROR, ABS>},             // 6C ROR !a
    {4, op_push<Y>},                      // 6D PUSH Y
    {5, op_dbnz<DP>},                     // 6E DBNZ d,r
    {5, op_ret},                          // 6F RET
    {2, op_branch<PSW_OVERFLOW, true>},   // 70 BVS r
    {8, op_tcall<7>},                     // 71 TCALL 7
    {4, op_modify<CLR1<3>, DP>},          // 72 CLR1 d.3
    {5, op_branch_on_bit<3, false>},      // 73 BBC d.3,r
    {4, op_cmp<A, DP_X>},                 // 74 CMP A,d+X
    {5, op_cmp<A, ABS_X>},                // 75 CMP A,!a+X
    {5, op_cmp<A, ABS_Y>},                // 76 CMP A,!a+Y
    {6, op_cmp<A, PTR_Y>},                // 77 CMP A,[d]+Y
    {5, op_cmp<DP, IMM>},                 // 78 CMP d,#i
    {5, op_cmp<AT_X, AT_Y>},              // 79 CMP (X),(Y)
    {5, op_addw},                         // 7A ADDW YA,d
    {5, op_modify<ROR, DP_X>},            // 7B ROR d+X
    {2, op_modify<ROR, A>},               // 7C ROR A
    {2, op_mov<A, X>},                    // 7D MOV A,X
    {3, op_cmp<Y, DP>},                   // 7E CMP Y,d
    {6, op_reti},                         // 7F RETI
    {2, op_set_carry<true>},              // 80 SETC
    {8, op_tcall<8>},                     // 81 TCALL 8
    {4, op_modify<SET1<4>, DP>},          // 82 SET1 d.4
    {5, op_branch_on_bit<4, true>},       // 83 BBS d.4,r
    {3, op_combine<ADC, A, DP>},          // 84 ADC A,d
    {4, op_combine<ADC, A, ABS>},         // 85 ADC A,!a
    {3, op_combine<ADC, A, AT_X>},        // 86 ADC A,(X)
    {6, op_combine<ADC, A, PTR_X>},       // 87 ADC A,[d+X]
    {2, op_combine<ADC, A, IMM>},         // 88 ADC A,#i
    {6, op_combine<ADC, DP, DP>},         // 89 ADC dd,ds
    {5, op_eor1},                         // 8A EOR1 C,m.b
    {4, op_modify<DEC, DP>},              // 8B DEC d
    {5, op_modify<DEC, ABS>},             // 8C DEC !a
    {2, op_mov<Y, IMM>},                  // 8D MOV Y,#i
    {4, op_pop_psw},                      // 8E POP PSW
    {5, op_mov<DP, IMM>},                 // 8F MOV d,#i
    {2, op_branch<PSW_CARRY, false>},     // 90 BCC r
    {8, op_tcall<9>},                     // 91 TCALL 9
    {4, op_modify<CLR1<4>, DP>},          // 92 CLR1 d.4
    {5, op_branch_on_bit<4, false>},      // 93 BBC d.4,r
    {4, op_combine<ADC, A, DP_X>},        // 94 ADC A,d+X
    {5, op_combine<ADC, A, ABS_X>},       // 95 ADC A,!a+X
    {5, op_combine<ADC, A, ABS_Y>},       // 96 ADC A,!a+Y
    {6, op_combine<ADC, A, PTR_Y>},       // 97 ADC A,[d]+Y
    {5, op_combine<ADC, DP, IMM>},        // 98 ADC d,#i
    {5, op_combine<ADC, AT_X, AT_Y>},     // 99 ADC (X),(Y)
    {5, op_subw},                         // 9A SUBW YA,d
    {5, op_modify<DEC, DP_X>},            // 9B DEC d+X
    {2, op_modify<DEC, A>},               // 9C DEC A
    {2, op_mov<X, SP>},                   // 9D MOV X,SP
    {12, op_div},                         // 9E DIV YA,X
    {5, op_modify<XCN, A>},               // 9F XCN A
    {3, op_set_interrupt<true>},          // A0 EI
    {8, op_tcall<10>},                    // A1 TCALL 10
    {4, op_modify<SET1<5>, DP>},          // A2 SET1 d.5
    {5, op_branch_on_bit<5, true>},       // A3 BBS d.5,r
    {3, op_combine<SBC, A, DP>},          // A4 SBC A,d
    {4, op_combine<SBC, A, ABS>},         // A5 SBC A,!a
    {3, op_combine<SBC, A, AT_X>},        // A6 SBC A,(X)
    {6, op_combine<SBC, A, PTR_X>},       // A7 SBC A,[d+X]
    {2, op_combine<SBC, A, IMM>},         // A8 SBC A,#i
    {6, op_combine<SBC, DP, DP>},         // A9 SBC dd,ds
    {4, op_mov1_load},                    // AA MOV1 C,m.b
    {4, op_modify<INC, DP>},              // AB INC d
    {5, op_modify<INC, ABS>},             // AC INC !a
    {2, op_cmp<Y, IMM>},                  // AD CMP Y,#i
    {4, op_pop<A>},                       // AE POP A
    {4, op_mov<AT_X_INC, A>},             // AF MOV (X)+,A
    {2, op_branch<PSW_CARRY, true>},      // B0 BCS r
    {8, op_tcall<11>},                    // B1 TCALL 11
    {4, op_modify<CLR1<5>, DP>},          // B2 CLR1 d.5
    {5, op_branch_on_bit<5, false>},      // B3 BBC d.5,r
    {4, op_combine<SBC, A, DP_X>},        // B4 SBC A,d+X
    {5, op_combine<SBC, A, ABS_X>},       // B5 SBC A,!a+X
    {5, op_combine<SBC, A, ABS_Y>},       // B6 SBC A,!a+Y
    {6, op_combine<SBC, A, PTR_Y>},       // B7 SBC A,[d]+Y
    {5, op_combine<SBC, DP, IMM>},        // B8 SBC d,#i
    {5, op_combine<SBC, AT_X, AT_Y>},     // B9 SBC (X),(Y)
    {5, op_movw_load},                    // BA MOVW YA,d
    {5, op_modify<INC, DP_X>},            // BB INC d+X
    {2, op_modify<INC, A>},               // BC INC A
    {2, op_mov<SP, X>},                   // BD MOV SP,X
    {3, op_modify<DAS, A>},               // BE DAS A
    {4, op_mov<A, AT_X_INC>},             // BF MOV A,(X)+
    {3, op_set_interrupt<false>},         // C0 DI
    {8, op_tcall<12>},                    // C1 TCALL 12
    {4, op_modify<SET1<6>, DP>},          // C2 SET1 d.6
    {5, op_branch_on_bit<6, true>},       // C3 BBS d.6,r
    {4, op_mov<DP, A>},                   // C4 MOV d,A
    {5, op_mov<ABS, A>},                  // C5 MOV !a,A
    {4, op_mov<AT_X, A>},                 // C6 MOV (X),A
    {7, op_mov<PTR_X, A>},                // C7 MOV [d+X],A
    {2, op_cmp<X, IMM>},                  // C8 CMP X,#i
    {5, op_mov<ABS, X>},                  // C9 MOV !a,X
    {6, op_mov1_store},                   // CA MOV1 m.b,C
    {4, op_mov<DP, Y>},                   // CB MOV d,Y
    {5, op_mov<ABS, Y>},                  // CC MOV !a,Y
    {2, op_mov<X, IMM>},                  // CD MOV X,#i
    {4, op_pop<X>},                       // CE POP X
    {9, op_mul},                          // CF MUL YA
    {2, op_branch<PSW_ZERO, false>},      // D0 BNE r
    {8, op_tcall<13>},                    // D1 TCALL 13
    {4, op_modify<CLR1<6>, DP>},          // D2 CLR1 d.6
    {5, op_branch_on_bit<6, false>},      // D3 BBC d.6,r
    {5, op_mov<DP_X, A>},                 // D4 MOV d+X,A
    {6, op_mov<ABS_X, A>},                // D5 MOV !a+X,A
    {6, op_mov<ABS_Y, A>},                // D6 MOV !a+Y,A
    {7, op_mov<PTR_Y, A>},                // D7 MOV [d]+Y,A
    {4, op_mov<DP, X>},                   // D8 MOV d,X
    {5, op_mov<DP_Y, X>},                 // D9 MOV d+Y,X
    {4, op_movw_store},                   // DA MOVW d,YA
    {5, op_mov<DP_X, Y>},                 // DB MOV d+X,Y
    {2, op_modify<DEC, Y>},               // DC DEC Y
    {2, op_mov<A, Y>},                    // DD MOV A,Y
    {6, op_cbne<DP_X>},                   // DE CBNE d+X,r
    {3, op_modify<DAA, A>},               // DF DAA A
    {2, op_clrv},                         // E0 CLRV
    {8, op_tcall<14>},                    // E1 TCALL 14
    {4, op_modify<SET1<7>, DP>},          // E2 SET1 d.7
    {5, op_branch_on_bit<7, true>},       // E3 BBS d.7,r
    {3, op_mov<A, DP>},                   // E4 MOV A,d
    {4, op_mov<A, ABS>},                  // E5 MOV A,!a
    {3, op_mov<A, AT_X>},                 // E6 MOV A,(X)
    {6, op_mov<A, PTR_X>},                // E7 MOV A,[d+X]
    {2, op_mov<A, IMM>},                  // E8 MOV A,#i
    {4, op_mov<X, ABS>},                  // E9 MOV X,!a
    {5, op_not1},                         // EA NOT1 m.b
    {3, op_mov<Y, DP>},                   // EB MOV Y,d
    {4, op_mov<Y, ABS>},                  // EC MOV Y,!a
    {3, op_notc},                         // ED NOTC
    {4, op_pop<Y>},                       // EE POP Y
    {3, op_halt},                         // EF SLEEP
    {2, op_branch<PSW_ZERO, true>},       // F0 BEQ r
    {8, op_tcall<15>},                    // F1 TCALL 15
    {4, op_modify<CLR1<7>, DP>},          // F2 CLR1 d.7
    {5, op_branch_on_bit<7, false>},      // F3 BBC d.7,r
    {4, op_mov<A, DP_X>},                 // F4 MOV A,d+X
    {5, op_mov<A, ABS_X>},                // F5 MOV A,!a+X
    {5, op_mov<A, ABS_Y>},                // F6 MOV A,!a+Y
    {6, op_mov<A, PTR_Y>},                // F7 MOV A,[d]+Y
    {3, op_mov<X, DP>},                   // F8 MOV X,d
    {4, op_mov<X, DP_Y>},                 // F9 MOV X,d+Y
    {5, op_mov<DP, DP>},                  // FA MOV dd,ds
    {4, op_mov<Y, DP_X>},                 // FB MOV Y,d+X
    {2, op_modify<INC, Y>},               // FC INC Y
    {2, op_mov<Y, A>},                    // FD MOV Y,A
    {4, op_dbnz<Y>},                      // FE DBNZ Y,r
    {3, op_halt},                         // FF STOP
};

}  // namespace spc700
