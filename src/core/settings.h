// The switches and values that every part of the emulator reads.
#pragma once

#include <cstdint>

constexpr int32_t MASTER_CYCLES_PER_LINE = 1368;
constexpr int32_t DOTS_PER_LINE = 342;
constexpr int32_t VISIBLE_DOTS = 256;

struct EmulatorSettings {
    // The player's options.
    bool sound_emulation;            // the sound CPU and the DSP are emulated now
    bool sound_emulation_requested;  // what `sound_emulation` becomes at the next reset
    int32_t sound_quality;           // index of the playback rate; 0 is no output
    bool stereo;
    bool reverse_stereo;
    bool sixteen_bit_sound;
    bool envelope_height_reading;
    bool disable_echo;
    bool master_volume_max;
    bool sound_sync;  // a buffer is mixed after every frame, and the output sets the pace
    bool interpolated_sound;
    bool alt_sample_decode;  // kept for the registry; nothing acts on it
    bool fix_frequency;
    bool display_frame_rate;
    bool transparency;
    bool sixteen_bit_screen;

    // Timing, in master cycles and microseconds.
    int32_t cycles_percent;  // the Cycles option: how much of a real scan line the CPU gets
    int32_t cycles_per_line;
    int32_t hblank_start;
    int32_t frame_time;
    int32_t frame_time_pal;
    int32_t frame_time_ntsc;

    // The cartridge, set by every load.
    bool pal;
    bool superfx, dsp1, sa1, c4, sdd1, srtc;
    bool idle_loop_skip, idle_loop_skip_default;
    bool allow_mode0, allow_mode0_default;  // the controller modes that the game can live with
    bool allow_modes23, allow_modes23_default;
    bool allow_mode4, allow_mode4_default;

    // Per-game values.
    int32_t opt_line_offset;  // subtracted from the scroll of columns that offset-per-tile skips
    bool superfx_budget;      // the SuperFX runs a few hundred instructions at a time
    bool mode7_wrap_2048;
    bool mode2_plain_bg;  // mode 2 is drawn without offset-per-tile
    uint8_t sound_ram_fill_byte;

    // Developers' switches. They have no control in the application and stay 0 there.
    uint8_t sound_off_port_mode;
    int32_t controller_option;
    int32_t auto_save_seconds;
    bool irqs_disabled, hdma_disabled, windows_disabled;
    bool swap_joypads;
    bool apply_cheats;
    bool hirom_ram_banks;
    bool force_pal, force_ntsc;
    bool force_lorom, force_hirom;
    bool force_header, force_no_header;
    bool force_interleaved, force_interleaved2, force_not_interleaved;
    bool force_superfx, force_no_superfx;
    bool force_dsp1, force_no_dsp1;
    bool force_sa1, force_no_sa1;
    bool force_c4, force_no_c4;
    bool force_sdd1, force_no_sdd1;
};
inline EmulatorSettings settings;

// Scan lines in a frame, by the television system.
constexpr int32_t NTSC_LINES = 262;
constexpr int32_t PAL_LINES = 312;

inline int32_t settings_lines_per_frame() {
    return settings.pal ? PAL_LINES : NTSC_LINES;
}

// Per-game behaviour of the registers, set afresh by every load.
struct GameFixFlags {
    bool hv_latch_phase_reset = false;  // latching the counters rewinds OPVCT to its low byte
    bool ignore_late_virq = false;      // a V-timer past line 208 cannot be enabled
    bool random_ports_line0 = false;    // the sound ports read as noise during line 0
    bool read_4200_as_4212 = false;
    uint8_t stat77 = 0;                 // what 0x213E reads
    bool joypad_trailing_ones = false;  // serial reads beyond the sixteenth bit give 1
    bool envelope_height_reading = false;
    uint8_t sram_fill = 0x60;  // battery RAM that no file has filled
};
inline GameFixFlags game_fixes;

// Completes a cleared record, into which the player's options have been read, for start-up.
void settings_set_startup_values(int32_t cycles_percent, bool sound_emulation, bool sixteen_bit);

// Sets the length of a scan line, and the start of H-blank with it.
void settings_set_cycles_per_line(int32_t cycles);
