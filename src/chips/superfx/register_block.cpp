/*
 * Moves the GSU's registers between the window that the main CPU sees and the record that a run
 * works on, and handles the main CPU's reads and writes of that window. A run begins with
 * `fx_registers_to_state` and ends with `fx_state_to_registers`, so a plain write only takes
 * effect when the next run loads it. Two writes try to start a run on the spot: the high byte of
 * R15, and a low status byte that turns G on.
 */
#include "chips/superfx/register_block.h"

#include "chips/superfx/plot.h"
#include "chips/superfx/run.h"
#include "chips/superfx/state.h"
#include "core/cpu.h"
#include "support/bytes.h"

namespace {

constexpr uint16_t SFR_UNPACKED =
    SFR_ZERO | SFR_CARRY | SFR_SIGN | SFR_OVERFLOW | SFR_ALT3 | SFR_WITH;

unsigned prefix_tables(const SuperFxState& fx, uint16_t sfr) {
    const bool special =
        fx_is_special_source(fx.prefix.src_reg) || fx_is_special_destination(fx.prefix.dest_reg);
    return fx_prefix_tables(FX_PREFIX_TABLES | (sfr & SFR_ALT3), special);
}

void unpack_status(SuperFxState& fx, uint16_t sfr) {
    fx.set_sign_and_zero((sfr & SFR_SIGN) != 0, (sfr & SFR_ZERO) != 0);
    fx.carry = (sfr & SFR_CARRY) != 0;
    fx.overflow_source = (sfr & SFR_OVERFLOW) ? FX_SIGN_BIT : 0;
    // What TO and FROM chose outlives a run, which can end inside a prefix.
    const FxPrefix prefix = fx_prefix(prefix_tables(fx, sfr), (sfr & SFR_WITH) != 0,
                                      fx.prefix.src_reg, fx.prefix.dest_reg);
    // The plain table's instructions work on R0 and clear no prefix, so it is chosen only when no
    // flag is set and both registers are 0. A lone choice of R3 must keep its prefix table.
    const bool none =
        (sfr & (SFR_ALT3 | SFR_WITH)) == 0 && prefix.src_reg == 0 && prefix.dest_reg == 0;
    fx.prefix = none ? FX_NO_PREFIX : prefix;
    fx.sfr = sfr & ~SFR_UNPACKED;
}

uint16_t packed_status(const SuperFxState& fx) {
    // The ALT bits are part of the table's offset: 0x600 gives 0x0200, which is ALT2, and the
    // plain table's 0 gives neither.
    const uint16_t alt = (fx.prefix.table << FX_ALT_SHIFT) & SFR_ALT3;
    uint16_t sfr = fx.sfr | alt | (fx.prefix.with ? SFR_WITH : 0);
    if (fx.zero()) sfr |= SFR_ZERO;
    if (fx.carry) sfr |= SFR_CARRY;
    if (fx.sign()) sfr |= SFR_SIGN;
    if (fx.overflow()) sfr |= SFR_OVERFLOW;
    return sfr;
}

void write_status_low(SuperFxState& fx, uint8_t value) {
    // Worked out before the store overwrites the old G. Writing G while it is already set starts
    // nothing.
    const bool go_changed = ((fx.register_block[FX_SFR] ^ value) & SFR_GO) != 0;
    fx.register_block[FX_SFR] = value;
    if (!go_changed) return;
    if (value & SFR_GO) {
        fx_start_from_cpu();
    } else {
        fx.cache_active = false;
    }
}

}  // namespace

void fx_registers_to_state(SuperFxState& fx) {
    const uint8_t* block = fx.register_block;
    fx.error_code = 0;
    for (unsigned n = 0; n < fx.r.size(); ++n) fx.r[n] = load_le<uint16_t>(block + FX_R0 + 2 * n);
    unpack_status(fx, load_le<uint16_t>(block + FX_SFR));
    fx.pbr = block[FX_PBR];
    fx.rombr = block[FX_ROMBR];
    // The mask keeps the bank within the four entries of `ram_bank_table`, which it indexes below.
    fx.rambr = block[FX_RAMBR] & FX_RAM_BANK_MASK;
    fx.cbr = load_le<uint16_t>(block + FX_CBR);

    fx.program_bank_pointer = fx.bank_table[fx.pbr];
    fx.rom_bank_pointer = fx.bank_table[fx.rombr];
    fx.ram_bank_pointer = fx.ram_bank_table[fx.rambr];
    fx_select_screen(fx, block[FX_SCMR], block[FX_SCBR]);
}

void fx_state_to_registers(SuperFxState& fx) {
    uint8_t* block = fx.register_block;
    for (unsigned n = 0; n < fx.r.size(); ++n) store_le(block + FX_R0 + 2 * n, fx.r[n]);
    store_le(block + FX_SFR, packed_status(fx));
    block[FX_PBR] = fx.pbr;
    block[FX_ROMBR] = fx.rombr;
    block[FX_RAMBR] = fx.rambr;
    store_le(block + FX_CBR, fx.cbr);
}

uint8_t fx_read_register(uint16_t address) {
    const unsigned offset = address - FX_REGISTERS_FIRST;
    uint8_t& stored = fx_state.register_block[offset];
    // Taken before the IRQ bit is cleared, so that the read which acknowledges the interrupt still
    // reports it.
    const uint8_t value = stored;
    if (offset == FX_SFR) cpu_note_polling();
    if (offset == FX_SFR_HIGH) {
        stored &= ~high_byte(SFR_IRQ);
        irq_clear(IRQ_SUPERFX);
    }
    return value;
}

void fx_write_register(uint8_t value, uint16_t address) {
    const unsigned offset = address - FX_REGISTERS_FIRST;
    uint8_t* block = fx_state.register_block;
    switch (offset) {
    // The run loads R15 from the window, so the low byte has to be written before this one.
    case FX_R15_HIGH:
        block[offset] = value;
        block[FX_SFR] |= SFR_GO;
        fx_start_from_cpu();
        break;
    case FX_SFR: write_status_low(fx_state, value); break;
    case FX_PBR:
    case FX_ROMBR: block[offset] = value & FX_BANK_MASK; break;
    case FX_VCR: break;
    default: block[offset] = value; break;
    }
}
