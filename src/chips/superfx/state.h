// The GSU while it runs. No save state holds this record: one that is loaded finds it as a reset
// leaves it.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "chips/superfx/register_block.h"

// The general registers to which some instruction gives a meaning.
enum FxRegisterRole : unsigned {
    R_PLOT_X = 1,
    R_PLOT_Y = 2,
    R_PRODUCT_LOW = 4,
    R_MULTIPLIER = 6,
    R_MERGE_HIGH = 7,
    R_MERGE_LOW = 8,
    R_LINK = 11,
    R_LOOP_COUNT = 12,
    R_LOOP_START = 13,
    R_ROM_ADDRESS = 14,
    R_PC = 15,
};

// The GSU's own address space, by bank.
constexpr unsigned FX_BANK_LINEAR_ROM = 0x40;  // below: 32 KB of ROM a bank, seen twice
constexpr unsigned FX_BANK_UNMAPPED = 0x60;
constexpr unsigned FX_BANK_RAM = 0x70;
constexpr unsigned FX_RAM_BANK_COUNT = 4;

constexpr uint8_t FX_OPCODE_NOP = 0x01;
constexpr uint16_t FX_SIGN_BIT = 0x8000;

// What the prefix instructions have chosen for the next one, laid out so that clearing it is a
// single store. A 64-bit host stores eight bytes as cheaply as four, and saves a shift at every
// dispatch when the table's offset is kept whole; a 32-bit processor needs the whole prefix in one
// word.
constexpr bool FX_WIDE_PREFIX = sizeof(void*) >= 8;
constexpr unsigned FX_ALT_SHIFT = FX_WIDE_PREFIX ? 0 : 8;

// Which of the handler tables the next opcode is looked up in. With no prefix in force, it is the
// first, whose instructions know that they work on R0 alone and have no prefix to clear, which is
// what most of them do. After a prefix it is one of four, by the ALT bits, in one of two sets. In
// the second, the prefix has chosen R15 to read, or R14 or R15 to write, and the instructions see
// R15 in its host register and the ROM buffer follow R14. In the first, whose instructions need not
// look, it has chosen neither.
constexpr unsigned FX_TABLE_SIZE = 256;
constexpr unsigned FX_PLAIN_TABLE = 0;
constexpr unsigned FX_PREFIX_TABLES = 0x400;
constexpr unsigned FX_SPECIAL_PREFIX_TABLES = 0x800;

constexpr bool fx_is_special_source(unsigned n) {
    return n == R_PC;
}

constexpr bool fx_is_special_destination(unsigned n) {
    return n >= R_ROM_ADDRESS;
}

// The tables of a prefix in `tables`, after it has chosen a register that may be special.
constexpr unsigned fx_prefix_tables(unsigned tables, bool special) {
    return special ? FX_SPECIAL_PREFIX_TABLES | (tables & SFR_ALT3) : tables;
}

struct FxPrefix {
    // The table's offset, moved down by `FX_ALT_SHIFT`.
    std::conditional_t<FX_WIDE_PREFIX, uint32_t, uint8_t> table;
    std::conditional_t<FX_WIDE_PREFIX, uint16_t, bool> with;  // SFR_WITH
    uint8_t src_reg, dest_reg;
};
static_assert(sizeof(FxPrefix) == (FX_WIDE_PREFIX ? 8 : 4));

constexpr FxPrefix fx_prefix(unsigned table, bool with, uint8_t src_reg, uint8_t dest_reg) {
    return {static_cast<decltype(FxPrefix::table)>(table >> FX_ALT_SHIFT), with, src_reg, dest_reg};
}

constexpr FxPrefix FX_NO_PREFIX = fx_prefix(FX_PLAIN_TABLE, false, 0, 0);

struct FxScreenTables;

// What PLOT draws into a character row, worked out again only when COLR, POR or the colour mode
// has changed. Dither makes it differ between even and odd lines.
struct FxPlotColours {
    // By y % 2: each pair of planes, its two bytes as they lie in memory.
    std::array<std::array<uint16_t, 4>, 2> pairs;
    std::array<uint8_t, 2> drawn;  // by y % 2: the pixels that are not transparent
    bool valid;
};

// The bitmap that PLOT and RPIX work on.
struct FxScreen {
    uint32_t colour_mode;
    uint32_t scmr_height;    // an index into the four heights
    uint32_t screen_height;  // in lines; the plot options can overrule SCMR
    uint8_t* screen_base;
    const FxScreenTables* tables;
};

// An instruction with its fetch and the passing on to the next. The countdown of instructions left
// in the burst, the current one included, and R15 travel in host registers from one to the next
// rather than through the record. R15 is kept in the top half of its word, where it wraps at the
// end of its bank by itself.
using FxStep = void (*)(SuperFxState&, uint32_t countdown, uint32_t pc);

// The table for no prefix, and the two sets of four for the ALT bits of SFR, indexed by them and
// the opcode.
using FxHandlerTable = std::array<FxStep, FX_SPECIAL_PREFIX_TABLES + SFR_ALT3 + FX_TABLE_SIZE>;
extern const FxHandlerTable fx_handler_table;

struct SuperFxState {
    std::array<uint16_t, 16> r;  // R15 only where a burst ends; it runs in a host register
    FxPrefix prefix;
    uint8_t pipe;        // the next opcode, fetched while its predecessor runs; between bursts
    uint8_t rom_buffer;  // the byte at ROMBR:R14
    uint8_t colr;        // the plot colour
    uint8_t por;         // the plot options
    FxPlotColours plot_colours;

    // The flags are left as the values they follow from, and worked out only when asked for.
    uint32_t sign_zero_source;  // the last result; see `set_sign_and_zero`
    uint16_t overflow_source;   // OV is its top bit
    bool carry;
    uint16_t sfr;  // the bits that are neither above nor in `prefix`

    uint8_t pbr, rombr, rambr;
    const uint8_t* program_bank_pointer;
    const uint8_t* rom_bank_pointer;
    uint8_t* ram_bank_pointer;
    uint16_t ram_address;  // of the last load or store, for SBK

    // Code is never run from the cache; it only makes a start legal where none would be.
    uint16_t cbr;
    bool cache_active;

    uint32_t countdown_at_stop;  // 0 until STOP cuts a burst short
    uint32_t reserve;            // what runs without a budget may still execute
    bool held_over;              // the last run was cut short for want of that

    // A developer's breakpoints. Nothing in the application sets them.
    bool stop_mode;
    uint16_t stop_address, stop_address2;
    int32_t error_code;

    FxScreen screen;

    SuperFxRegisterBlock register_block;
    uint8_t* ram;
    uint32_t ram_banks;
    std::array<uint8_t*, FX_RAM_BANK_COUNT> ram_bank_table;
    std::array<const uint8_t*, 256> bank_table;  // each with a whole 64 KB behind it
    FxHandlerTable handler_table;  // a copy, with the PLOT and RPIX of the colour mode

    bool sign() const { return sign_zero_source >= FX_SIGN_BIT; }
    bool zero() const { return static_cast<uint16_t>(sign_zero_source) == 0; }
    bool overflow() const { return (overflow_source & FX_SIGN_BIT) != 0; }

    // No result is both negative and zero, but the flags can say so. Bit 16 then stands for S.
    void set_sign_and_zero(bool s, bool z) { sign_zero_source = s << 16 | !z; }
};
inline SuperFxState fx_state;

// What a cartridge gives the chip to work with.
struct SuperFxSetup {
    SuperFxRegisterBlock register_block;
    uint32_t ram_banks;  // of 64 KB
    uint8_t* ram;
    uint32_t rom_banks;  // of 32 KB
    const uint8_t* rom;  // the whole ROM area, with the doubled view in it
};

void fx_init(const SuperFxSetup& setup);
