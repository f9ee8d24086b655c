// The GSU's opcode map.
#include <type_traits>

#include "chips/superfx/arithmetic_instructions.h"
#include "chips/superfx/flow_instructions.h"
#include "chips/superfx/memory_instructions.h"
#include "chips/superfx/plot.h"

namespace {

// What one opcode does with no prefix, and after one with no ALT bits, ALT1, ALT2 and ALT3, in
// each set of prefix tables.
struct Forms {
    // ALT bits come only from a prefix, so this is always the form without them.
    FxStep plain;
    // Indexed by the ALT bits as a number from 0 to 3.
    std::array<FxStep, 4> after_prefix, after_special_prefix;
};

template <typename A0, typename A1, typename A2, typename A3>
constexpr Forms forms(A0, A1, A2, A3) {
    // The arguments matter only for their types, since fx_step constructs the instruction anew;
    // that requires lambdas without captures. The last `true` selects turns that check for R14 and
    // R15 at run time.
    return {fx_step<A0, false>,
            {fx_step<A0, true>, fx_step<A1, true>, fx_step<A2, true>, fx_step<A3, true>},
            {fx_step<A0, true, true>, fx_step<A1, true, true>, fx_step<A2, true, true>,
             fx_step<A3, true, true>}};
}

// Only ALT1 decides here: ALT2 behaves like no ALT bits, and ALT3 like ALT1.
constexpr Forms forms(auto even, auto odd) {
    return forms(even, odd, even, odd);
}

constexpr Forms forms(auto always) {
    return forms(always, always);
}

struct OpcodeMap {
    // An opcode that the map leaves out keeps its value-initialised entry. 0x4C is the only one.
    FxHandlerTable handlers{};

    constexpr void one(unsigned opcode, Forms forms) {
        // Each opcode fills nine entries: one plain and four in each set of prefix tables. With
        // ALT2, 0x9F lands 0x29F behind the start of a set. Steps find it again with `table |
        // pipe`, so a table's base must leave the low eight bits clear.
        handlers[FX_PLAIN_TABLE + opcode] = forms.plain;
        for (unsigned alt = 0; alt < 4; ++alt) {
            handlers[FX_PREFIX_TABLES + (alt << 8) + opcode] = forms.after_prefix[alt];
            handlers[FX_SPECIAL_PREFIX_TABLES + (alt << 8) + opcode] =
                forms.after_special_prefix[alt];
        }
    }

    // `forms_for` is given the low nibble of each opcode, as a compile-time constant.
    template <unsigned first, unsigned last>
    constexpr void family(auto forms_for) {
        // The constant's type carries the value, so the lambda can use it as a template argument,
        // which an ordinary parameter could not be. For 0x98 it is 8, hence JMP R8.
        one(first, forms_for(std::integral_constant<unsigned, first % 16>{}));
        // `last` is included; the recursion stops after it.
        if constexpr (first < last) family<first + 1, last>(forms_for);
    }
};

// clang-format off
constexpr auto build_handler_table() {
    OpcodeMap map;
    map.one(0x00, forms(fx_op_stop));
    map.one(0x01, forms(fx_op_nop));
    map.one(0x02, forms(fx_op_cache));
    map.one(0x03, forms(fx_op_lsr));
    map.one(0x04, forms(fx_op_rol));
    // In this row the low nibble is the whole opcode, so it matches the FxBranch values directly,
    // from 5 for BRA.
    map.family<0x05, 0x0F>([](auto n) { return forms(fx_op_branch<n>); });
    map.family<0x10, 0x1F>([](auto n) { return forms(fx_op_to<n>); });
    map.family<0x20, 0x2F>([](auto n) { return forms(fx_op_with<n>); });
    map.family<0x30, 0x3B>([](auto n) { return forms(fx_op_stw<n>, fx_op_stb<n>); });
    map.one(0x3C, forms(fx_op_loop));
    map.one(0x3D, forms(fx_op_alt<SFR_ALT1>));
    map.one(0x3E, forms(fx_op_alt<SFR_ALT2>));
    map.one(0x3F, forms(fx_op_alt<SFR_ALT3>));
    map.family<0x40, 0x4B>([](auto n) { return forms(fx_op_ldw<n>, fx_op_ldb<n>); });
    // 0x4C is PLOT and RPIX. Every start puts its colour mode's routines there.
    map.one(0x4D, forms(fx_op_swap));
    map.one(0x4E, forms(fx_op_color, fx_op_cmode));
    map.one(0x4F, forms(fx_op_not));
    map.family<0x50, 0x5F>([](auto n) { return forms(fx_op_add<FxReg<n>>, fx_op_adc<FxReg<n>>,
                                                     fx_op_add<FxImm<n>>, fx_op_adc<FxImm<n>>); });
    // ALT3 breaks the pattern of ADD: it compares with a register, and there is no subtraction of
    // a constant with borrow.
    map.family<0x60, 0x6F>([](auto n) { return forms(fx_op_sub<FxReg<n>>, fx_op_sbc<FxReg<n>>,
                                                     fx_op_sub<FxImm<n>>, fx_op_cmp<FxReg<n>>); });
    map.one(0x70, forms(fx_op_merge));
    // The family starts at 1 because 0x70 is MERGE, so neither R0 nor the constant 0 can be the
    // operand.
    map.family<0x71, 0x7F>([](auto n) { return forms(fx_op_and<FxReg<n>>, fx_op_bic<FxReg<n>>,
                                                     fx_op_and<FxImm<n>>, fx_op_bic<FxImm<n>>); });
    map.family<0x80, 0x8F>([](auto n) { return forms(fx_op_mult<FxReg<n>>, fx_op_umult<FxReg<n>>,
                                                     fx_op_mult<FxImm<n>>, fx_op_umult<FxImm<n>>); });
    map.one(0x90, forms(fx_op_sbk));
    // Here the nibble is no register but the distance, 1 to 4, added to R15 for the return
    // address.
    map.family<0x91, 0x94>([](auto n) { return forms(fx_op_link<n>); });
    map.one(0x95, forms(fx_op_sex));
    map.one(0x96, forms(fx_op_asr, fx_op_div2));
    map.one(0x97, forms(fx_op_ror));
    map.family<0x98, 0x9D>([](auto n) { return forms(fx_op_jmp<n>, fx_op_ljmp<n>); });
    map.one(0x9E, forms(fx_op_lob));
    map.one(0x9F, forms(fx_op_fmult, fx_op_lmult));
    map.family<0xA0, 0xAF>([](auto n) { return forms(fx_op_ibt<n>, fx_op_lms<n>,
                                                     fx_op_sms<n>, fx_op_lms<n>); });
    map.family<0xB0, 0xBF>([](auto n) { return forms(fx_op_from<n>); });
    map.one(0xC0, forms(fx_op_hib));
    map.family<0xC1, 0xCF>([](auto n) { return forms(fx_op_or<FxReg<n>>, fx_op_xor<FxReg<n>>,
                                                     fx_op_or<FxImm<n>>, fx_op_xor<FxImm<n>>); });
    // This stops at R14. fx_count reads the record directly, and the record's R15 is stale during
    // a burst.
    map.family<0xD0, 0xDE>([](auto n) { return forms(fx_op_inc<n>); });
    // All four are spelled out because ALT2 and ALT3 select different bank registers, which the
    // even and odd form cannot express.
    map.one(0xDF, forms(fx_op_getc, fx_op_getc, fx_op_ramb, fx_op_romb));
    map.family<0xE0, 0xEE>([](auto n) { return forms(fx_op_dec<n>); });
    map.one(0xEF, forms(fx_op_getb, fx_op_getbh, fx_op_getbl, fx_op_getbs));
    map.family<0xF0, 0xFF>([](auto n) { return forms(fx_op_iwt<n>, fx_op_lm<n>,
                                                     fx_op_sm<n>, fx_op_lm<n>); });
    return map.handlers;
}
// clang-format on

}  // namespace

// Being constexpr, the whole table is computed during compilation and needs no setup at run time.
constexpr FxHandlerTable fx_handler_table = build_handler_table();
