// What the SA-1 does for a save state.
//
// The file's SA-1 blocks and the registers do not say everything that the chip needs to go on as it
// was. The rest travels as a memo in the register image, at addresses where no register lies. Files
// from elsewhere have zeros there, so zero always stands for the ordinary case.
#include <algorithm>

#include "core/w65816/control_operations.h"
#include "sa1/register_file.h"
#include "sa1/sa1_bus.h"
#include "sa1/sa1_core.h"
#include "sa1/sa1_maps.h"
#include "sa1/units.h"

namespace {

enum Memo : uint16_t {
    MEMO_START = 0x1F00,
    MEMO_SLOTS_SET_TO_DEFAULT = MEMO_START,  // bit n: ROM slot n was switched to megabyte n
    MEMO_CONDITIONS,
    MEMO_BITPORT_PENDING,
    MEMO_CONV_COUNT,
    MEMO_PENDING_ROWS = 0x1F10,
    MEMO_END = 0x1F40,
};

enum Condition : uint8_t {
    IDLE_HALT_DISARMED = 0x01,
    PIXEL_WINDOW_OUTLIVED_RESET = 0x02,
};

uint8_t& memo(Memo field) {
    return memory_map.io_image[field];
}

void clear_memo() {
    std::fill_n(&memo(MEMO_START), MEMO_END - MEMO_START, 0);
}

// A bank register that holds its value from the reset may or may not have been written, and the ROM
// layout depends on which.
bool slot_has_default(unsigned slot) {
    return sa1_register(SA1_CXB + slot) == slot;
}

uint8_t slots_set_to_default() {
    uint8_t slots = 0;
    for (unsigned slot = 0; slot < ROM_SLOT_COUNT; ++slot) slots |= slot_has_default(slot) << slot;
    return slots & sa1_state.switched_rom_slots;
}

uint8_t conditions() {
    const bool pixels_selected = sa1_register(SA1_BMAP) & BMAP_PIXELS;
    return (sa1_state.wait_address != sa1_state.known_wait_address ? IDLE_HALT_DISARMED : 0) |
           (sa1_window_shows_pixels() && !pixels_selected ? PIXEL_WINDOW_OUTLIVED_RESET : 0);
}

bool saved_with(Condition condition) {
    return memo(MEMO_CONDITIONS) & condition;
}

void restore_maps() {
    sa1_reset_maps();
    for (unsigned slot = 0; slot < ROM_SLOT_COUNT; ++slot) {
        if (!slot_has_default(slot) || (memo(MEMO_SLOTS_SET_TO_DEFAULT) >> slot & 1)) {
            sa1_map_rom_bank(slot, sa1_register(SA1_CXB + slot));
        }
    }
    sa1_map_main_bwram_bank(sa1_register(SA1_BMAPS));
    const uint8_t bmap = sa1_register(SA1_BMAP);
    sa1_map_bwram_bank(bmap == 0 && saved_with(PIXEL_WINDOW_OUTLIVED_RESET) ? BMAP_PIXELS : bmap);
    sa1_set_bitmap_format(sa1_register(SA1_BBF));
    sa1_map_vector_block();
    sa1_update_write_protection();
}

void restore_cpu() {
    sa1_set_pc_base(long_address(sa1_registers.pb, sa1_registers.pc));
    w65816::apply_register_widths(sa1_registers);
    sa1_unpack_p();
    sa1_select_op_table();

    // One that was idle runs too, and soon halts again by itself.
    const uint8_t ccnt = sa1_register(SA1_CCNT);
    sa1_state.stopped = ccnt_stops(ccnt);
    sa1_state.executing = !sa1_state.stopped;
    if (saved_with(IDLE_HALT_DISARMED)) sa1_state.wait_address = NOWHERE;

    // Only an SA-1 that has never been out of reset lacks a stack. No write may wake that one.
    if ((ccnt & CCNT_RESET) && sa1_registers.s == 0) sa1_flags.op_table = nullptr;
}

void restore_units() {
    sa1_state.bitport_pending = memo(MEMO_BITPORT_PENDING) % BITPORT_WORD_BITS;
    sa1_state.conv_count = memo(MEMO_CONV_COUNT) % CONV_COUNT_LIMIT;
    sa1_char_conv_clear();
    const std::span rows = sa1_char_conv_pending_rows();
    std::copy_n(&memo(MEMO_PENDING_ROWS), rows.size(), rows.begin());
}

}  // namespace

void sa1_store_registers() {
    sa1_settle();
    set_byte(sa1_registers.p, 0, sa1_pack_p());

    clear_memo();
    memo(MEMO_SLOTS_SET_TO_DEFAULT) = slots_set_to_default();
    memo(MEMO_CONDITIONS) = conditions();
    memo(MEMO_BITPORT_PENDING) = sa1_state.bitport_pending;
    memo(MEMO_CONV_COUNT) = sa1_state.conv_count;
    std::ranges::copy(sa1_char_conv_pending_rows(), &memo(MEMO_PENDING_ROWS));
}

void sa1_restore_after_load() {
    restore_maps();
    restore_cpu();
    restore_units();
    clear_memo();
}
