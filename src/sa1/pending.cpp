/*
 * Gives the SA-1's entry points empty bodies: register reads return 0, writes change nothing, no
 * slice runs.
 */
#include "sa1/sa1.h"
void sa1_build_maps() {}
void sa1_reset_registers() {}
uint8_t sa1_read_register(uint16_t) {
    return 0;
}
void sa1_write_register(uint8_t, uint16_t) {}
void sa1_run_slice() {}
void sa1_wake() {}
void sa1_wake_unless_stopped() {}
Position sa1_char_conv_type1(const DmaChannel&) {
    return ROM_POSITION;
}
void sa1_store_registers() {}
void sa1_restore_after_load() {}
