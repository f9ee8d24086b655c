// The SA-1: a second 65816 on the cartridge, with a DMA, a character converter, an arithmetic unit
// and a bit-stream reader. It keeps no time of its own, but runs up to three instructions after
// each of the main CPU's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/cpu.h"
#include "core/dma.h"
#include "core/memory_map.h"
#include "support/handheld_forms.h"

constexpr uint16_t SA1_REGISTERS_FIRST = 0x2200;
constexpr uint16_t SA1_REGISTERS_LAST = 0x23FE;
constexpr uint16_t SA1_IRAM = 0x3000;  // in the register image
constexpr uint32_t SA1_IRAM_SIZE = 0x800;

// The write protection, which is shut after a reset until a program opens it.
constexpr uint16_t SA1_SBWE = 0x2226;  // bit 7 opens the protected start of BW-RAM...
constexpr uint16_t SA1_CBWE = 0x2227;  // ...and so does this one, to both CPUs
constexpr uint16_t SA1_BWPA = 0x2228;  // that start: 256 << bits 0-3 bytes, at most 256 << 10
constexpr uint16_t SA1_SIWP = 0x2229;  // bit k opens I-RAM's part k of 256 bytes to the main CPU
constexpr uint16_t SA1_CIWP = 0x222A;  // and to the SA-1

// SCNT lets the SA-1 replace the main CPU's interrupt vectors with SNV and SIV.
constexpr uint16_t SA1_SCNT = 0x2209;
constexpr uint16_t SA1_SNV = 0x220C;
constexpr uint16_t SA1_SIV = 0x220E;
constexpr uint8_t SCNT_REPLACE_NMI = 0x20;
constexpr uint8_t SCNT_REPLACE_IRQ = 0x40;

using Sa1CpuRegisters = Registers65816;

enum Sa1Event : uint32_t {
    SA1_EVENT_STP = 0x001,
    SA1_EVENT_IRQ = 0x800,
};

struct Sa1State {
    uint32_t flags;  // Sa1Event bits
    uint8_t spare;
    uint8_t irq_sources;
    bool waiting_for_interrupt;
    bool executing;
    bool stopped;  // the main CPU holds it in reset or wait
    Position pc_base;
    const uint8_t* code;  // the arena at `pc_base`, so that a fetch is one addition
    uint32_t code_block;  // the block whose memory `pc_base` is, while the maps show it so

    // The idle halt: a game's known wait loop, and the bytes whose change can end it.
    Position known_wait_address;
    Position wait_address;  // the same, until the SA-1 is seen to count
    uint32_t wait_count;
    Position wake_address_1, wake_address_2;

    uint8_t switched_rom_slots;  // bit n: the game has written the bank register of slot n
    Position bwram_window;
    uint32_t bwram_guarded;   // the bytes at the start of BW-RAM that refuse writes now
    bool sa1_writes_guarded;  // some of BW-RAM or I-RAM refuses the SA-1's writes
    uint8_t bitmap_format;    // bits per pixel of the pixel views: 2 or 4

    int16_t math_a, math_b;
    uint32_t math_mode;
    int64_t math_result;
    bool math_overflow;

    uint32_t conv_count;      // conversion type 1: 1 while armed; type 2: the pairs of rows held
    uint8_t bitport_pending;  // bits already taken of the word at the bit port's address

    // Last, as only register writes change them, and the SA-1 makes none of those while it is
    // ahead of the main CPU.
    BlockMap read_map, write_map;
};

struct Sa1Undo;

// The SA-1 runs some slices ahead of the main CPU at a time, while nothing that it does can reach
// the main CPU, so that each CPU's instructions follow one another on the host. The main CPU
// counts off the slices that were run for its instructions. Before it looks at anything that the
// SA-1 may have changed, the SA-1 goes back to where it was when the slices began, and runs again
// only those slices that the main CPU has reached. So each CPU sees the other as if the SA-1 had
// run its slice after every instruction of the main CPU.
struct Sa1Lead {
    uint32_t run;       // slices run since the SA-1 was last level with the main CPU
    int32_t unreached;  // of those, the ones whose instruction of the main CPU is still to come
    uint32_t in_step;   // slices to run one at a time before the SA-1 goes ahead again

    // While slices are run ahead: their effects are undone if need be.
    bool ahead;
    int32_t chain;      // slices that the handlers may still go on to, one after another
    bool held_back;     // one of them met what would reach the main CPU...
    int32_t chain_met;  // ...while `chain` was this
    Sa1Undo* undo_end;  // past the last write noted in the undo log
};

struct Sa1Records;

// How the handlers find `sa1_records`. The handheld's code reaches a record quicker through a
// register than from its own address, so there the handlers hand its address on to one another.
// This host reaches it from the code's address at no cost, and hands on nothing.
struct Sa1RecordsAtAddress {
    explicit Sa1RecordsAtAddress(Sa1Records* /*always sa1_records*/) {}
    Sa1Records& operator*() const;
};
#if BRINDLEFOX_HANDHELD_FORMS
using Sa1RecordsArgument = Sa1Records*;
#else
using Sa1RecordsArgument = Sa1RecordsAtAddress;
#endif

// Executes the instruction at the program counter `pc` of the code at `code`, and goes on to the
// next while its slice lasts. The program counter comes as a whole word of the host, in the form
// that `sa1_pc_word` gives it, which needs no widening or wrapping to index the code. `tables` are
// the handlers for the present register widths, as `Sa1Flags.op_table` has them: the handlers hand
// these over to one another in host registers, and look them up again only where they change.
struct Sa1OpTable;
using Sa1Handler = void (*)(const uint8_t* code, size_t pc, const Sa1OpTable* tables,
                            Sa1RecordsArgument records);
struct Sa1OpTable : std::array<Sa1Handler, 256> {};

// N, V, Z and C in `sa1_registers.p` are stale.
struct Sa1Flags {
    const Sa1OpTable* op_table;  // null until the SA-1 is first started
    bool carry, overflow;
    uint16_t not_zero;  // the last result
    uint8_t negative;   // and its top byte
};

// The SA-1 runs up to three instructions after each of the main CPU's.
constexpr int SA1_SLICE_LENGTH = 3;

// The most slices that the SA-1 runs ahead of the main CPU at a time.
constexpr uint32_t SA1_LEAD_SLICES = 128;

// What the SA-1 has written to memory while it ran ahead: the two bytes at each place that it
// wrote, as they were before. Undone from the last, a byte write's neighbour in the same memory
// comes back as it was.
struct Sa1Undo {
    Position position;
    uint16_t bytes;
};

// No instruction writes more than four bytes, and an interrupt's entry as many, so a slice makes
// at most this many notes: a word is noted once, or as its two bytes.
constexpr uint32_t SA1_SLICE_WRITES = 4 * (SA1_SLICE_LENGTH + 1);

// A write need not ask whether the SA-1 runs ahead. Ahead, the log is cleared when the lead begins,
// and has room for all of its writes; in step, what it notes is never read, and each slice begins
// it again.
using Sa1UndoLog = std::array<Sa1Undo, SA1_LEAD_SLICES * SA1_SLICE_WRITES>;

// All that the SA-1's instructions use, in one record, so that a handler finds all of it from one
// address: on the handheld, each record of its own would cost the loads of another address. The
// fields that the handlers use most come first, where the handheld's loads reach them from that
// address alone.
struct Sa1Records {
    Sa1CpuRegisters registers;
    Sa1Flags flags;
    Sa1Lead lead;
    uint8_t* arena;  // `memory_map.arena`, from the cartridge's loading on
    Sa1State state;
    Sa1UndoLog undo_log;
};
// Defined once, not inline, and hidden, so that code built to run from any address reaches it from
// the code's own address, where an inline or visible one would first be looked up in a table.
[[gnu::visibility("hidden")]] extern Sa1Records sa1_records;

inline Sa1Records& Sa1RecordsAtAddress::operator*() const {
    return sa1_records;
}

inline constexpr Sa1CpuRegisters& sa1_registers = sa1_records.registers;
inline constexpr Sa1Flags& sa1_flags = sa1_records.flags;
inline constexpr Sa1Lead& sa1_lead = sa1_records.lead;
inline constexpr Sa1State& sa1_state = sa1_records.state;
inline constexpr Sa1UndoLog& sa1_undo_log = sa1_records.undo_log;

inline bool sa1_is_ahead() {
    return sa1_lead.unreached > 0;
}

// Brings the SA-1 back to the main CPU.
void sa1_fall_back();

// Before the main CPU reads or writes anything that the SA-1 shares with it.
inline void sa1_settle() {
    if (sa1_is_ahead()) [[unlikely]]
        sa1_fall_back();
}

// Whether the arena holds what the SA-1 may change, its registers, I-RAM or BW-RAM, in any of the
// `length` bytes from `first`.
constexpr bool sa1_shares(Position first, uint32_t length = 1) {
    constexpr Position REGISTERS = IO_IMAGE_POSITION + SA1_REGISTERS_FIRST;
    constexpr Position IRAM_BLOCK_END = IO_IMAGE_POSITION + SA1_IRAM + BLOCK_SIZE;
    const auto meets = [&](Position start, Position end) {
        return first < end && first + length > start;
    };
    return length != 0 &&
           (meets(REGISTERS, IRAM_BLOCK_END) || meets(SRAM_POSITION, SRAM_POSITION + SRAM_SIZE));
}

// Before the main CPU or a DMA reads or writes the arena there without the bus.
inline void sa1_settle_at(Position first, uint32_t length = 1) {
    if (sa1_is_ahead() && sa1_shares(first, length)) [[unlikely]]
        sa1_fall_back();
}

// Whether the main CPU's code at `position` may fetch what the SA-1 shares, where its fetches do
// not pass the bus: code in BW-RAM, or in the register image up to the CPU's own registers, from
// where a branch or running on reaches I-RAM. Nor may it run into BW-RAM within a lead.
constexpr bool sa1_shares_code(Position position) {
    constexpr uint32_t FETCHES_IN_LEAD = 4 * SA1_LEAD_SLICES;
    constexpr Position CPU_PORTS_END = IO_IMAGE_POSITION + CARTRIDGE_WINDOW_START;
    return (position >= IO_IMAGE_POSITION && position < CPU_PORTS_END) ||
           (position >= SRAM_POSITION - FETCHES_IN_LEAD && position < SRAM_POSITION + SRAM_SIZE);
}

// Where the main CPU's fetches are to go on: the SA-1 must be where it is, and stays in step.
inline void sa1_settle_for_code(Position position) {
    if (sa1_is_ahead() && sa1_shares_code(position)) [[unlikely]]
        sa1_fall_back();
}

// Whether the write protection refuses a write of the arena at `position`, by a CPU to which
// `iram_parts` (SIWP or CIWP) open I-RAM.
inline bool sa1_refuses_write(Position position, uint8_t iram_parts) {
    constexpr uint32_t IRAM_PART = 0x100;
    if (position - SRAM_POSITION < sa1_state.bwram_guarded) return true;
    const uint32_t iram = position - (IO_IMAGE_POSITION + SA1_IRAM);
    return iram < SA1_IRAM_SIZE && !(iram_parts >> iram / IRAM_PART & 1);
}

inline bool sa1_refuses_main_cpu(Position position) {
    return sa1_refuses_write(position, memory_map.io_image[SA1_SIWP]);
}

inline bool sa1_refuses_sa1(Position position) {
    return sa1_refuses_write(position, memory_map.io_image[SA1_CIWP]);
}

// After a write of SBWE to CIWP, a reset, or a state.
void sa1_update_write_protection();

// Forgets all of the previous cartridge and derives the SA-1's maps from the main CPU's.
void sa1_build_maps();

// Undoes all bank switching. A reset begins with this, as its vector is read from switched ROM.
void sa1_reset_maps();

// While SCNT replaces a vector of the main CPU's, the SA-1 answers every read of it, not only the
// interrupt's: 00:FFEA-00:FFEB give SNV and 00:FFEE-00:FFEF give SIV. The main CPU's map then has
// BLOCK_SA1_VECTORS for that ROM.
void sa1_map_vector_block();
uint8_t sa1_read_vector_block(uint16_t offset);
Position sa1_vector_block_rom();
// The bus serves a general DMA's reads of these vectors in the same way. So a transfer from bank 0
// that reads the bank's ROM at `base` reads this copy of it, or null while nothing is replaced.
const uint8_t* sa1_dma_view_of_bank_0(Position base);

void sa1_reset_registers();
uint8_t sa1_read_register(uint16_t address);
void sa1_write_register(uint8_t value, uint16_t address);

// The main CPU is writing one of the two wake addresses.
void sa1_wake();

// The main CPU has written a BLOCK_BWRAM_WAKE or BLOCK_SRAM_WAKE block.
void sa1_wake_unless_stopped();

// Turns the bitmap that a DMA to VRAM is about to read into tiles, and returns 64 KB that
// begin with them.
const uint8_t* sa1_char_conv_type1(const DmaChannel& channel);

// Before a state is written: brings `sa1_registers` and the register image up to date.
void sa1_store_registers();

// After a state is read: rebuilds what `sa1_registers` and the register image imply.
void sa1_restore_after_load();
