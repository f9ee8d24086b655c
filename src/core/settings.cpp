/*
 * Sets the start-up defaults and the line timing, with the H-blank start always derived from the
 * line length.
 */
#include "core/settings.h"

void settings_set_startup_values(int32_t cycles_percent, bool sound_emulation, bool sixteen_bit) {
    settings.cycles_percent = cycles_percent;
    // At 90 percent this is 1368 * 90 / 100 = 1231, rounded down.
    settings_set_cycles_per_line(cycles_percent * MASTER_CYCLES_PER_LINE / 100);
    settings.sound_emulation = settings.sound_emulation_requested = sound_emulation;
    settings.master_volume_max = !sound_emulation;
    settings.sixteen_bit_sound = sixteen_bit;
    settings.idle_loop_skip = settings.idle_loop_skip_default = true;
    settings.frame_time_pal = 20000;
    settings.frame_time = settings.frame_time_ntsc = 16667;
    settings.sixteen_bit_screen = true;
}

void settings_set_cycles_per_line(int32_t cycles) {
    settings.cycles_per_line = cycles;
    // For 1368 cycles, H-blank starts at cycle 1024.
    settings.hblank_start = cycles * VISIBLE_DOTS / DOTS_PER_LINE;
}
