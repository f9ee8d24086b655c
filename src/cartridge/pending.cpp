/*
 * Stands in for reset and bus: reads give 0, writes vanish.
 */
#include "core/bus.h"
#include "core/machine.h"
void system_reset() {}
uint8_t mem_read_byte(uint32_t) {
    return 0;
}
void mem_write_byte(uint8_t, uint32_t) {}
