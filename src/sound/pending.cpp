/*
 * Lets the program run without sound: calls do nothing, and those with a result report success.
 */
#include "sound/apu.h"
#include "sound/dsp.h"
#include "sound/mixer.h"
bool apu_alloc_memory() {
    // Static storage starts zeroed and lasts as long as the program, so apu_free_memory has
    // nothing to release.
    static uint8_t ram[SOUND_RAM_SIZE];
    sound_cpu.ram = ram;
    return true;
}
void apu_free_memory() {}
void apu_reset() {}
void apu_catch_up(int32_t) {}
void apu_tick_timers(int) {}
void apu_store_registers() {}
void apu_load_registers() {}
bool sound_init(int, bool) {
    return true;
}
void sound_set_output_rate(int) {}
void sound_mix_buffer(std::span<uint8_t>) {}
bool sound_open_output(int, bool) {
    return true;
}
void apu_write_timer_target(uint16_t, uint8_t) {}
void dsp_write_register(uint8_t) {}
void dsp_prepare_save() {}
void dsp_restore_after_load() {}
