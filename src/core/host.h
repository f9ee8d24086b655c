// Everything the engine asks of the program around it. Two hosts supply these at link time: the
// handheld's shell, and the headless host of the tools and tests.
#pragma once

#include <cstdint>

enum JoypadButton : uint16_t {
    BUTTON_R = 0x0010,
    BUTTON_L = 0x0020,
    BUTTON_X = 0x0040,
    BUTTON_A = 0x0080,
    BUTTON_RIGHT = 0x0100,
    BUTTON_LEFT = 0x0200,
    BUTTON_DOWN = 0x0400,
    BUTTON_UP = 0x0800,
    BUTTON_START = 0x1000,
    BUTTON_SELECT = 0x2000,
    BUTTON_Y = 0x4000,
    BUTTON_B = 0x8000,
};

// The buttons held now. The host writes it; the console samples it once a frame.
inline uint32_t shell_joypad_word = 0;

// A drawn frame stands complete in the main screen.
void host_show_frame();

// Opens the sound output, setting its format with `sound_set_output_rate`.
bool wave_open(int rate_index, bool stereo);

// The frame is over: have `sound_mix_buffer` fill one buffer and play it. May wait for the device.
void wave_submit_frame();

// Between two frames: decide whether the next one is drawn, and wait if it is not yet due.
void shell_pace_frame();

// The automatic save of the battery RAM has fallen due.
void shell_save_sram();

// Milliseconds since some fixed moment.
uint32_t host_tick_count();

// The file that the SA-1's halts and restarts are appended to, or null for none.
const char* host_sa1_log_path();
