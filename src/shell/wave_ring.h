// The sound output: a ring of twelve buffers, one for each frame. Once all twelve are with the
// device, a frame cannot end until one comes back, and so the device sets the emulation's pace.
// `wave_open` and `wave_submit_frame` are declared in core/host.h.
#pragma once

// All of these may be called while no device is open.
void wave_close();
void wave_pause();
void wave_restart();

// What the sound output has had to do with the frame that has just ended.
enum class SoundPace {
    NONE,     // nothing: sound is off or not in step, or the device is missing or has stopped
    FLOWING,  // the frame's buffer went in without a wait
    WAITED,   // the device held the frame up
};

// To be asked once after each frame.
SoundPace wave_take_pace();
