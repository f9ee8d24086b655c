// The picture renderer. It draws lazily: the frame driver only has each line's scroll values noted,
// and the lines are drawn in one batch when a register is about to change or the frame ends.
#pragma once

#include <array>
#include <cstdint>

#include "core/ppu.h"

constexpr int SCREEN_PIXELS = SCREEN_WIDTH * SCREEN_HEIGHT_OVERSCAN;

// The finished picture in RGB565, row after row.
extern std::array<uint16_t, SCREEN_PIXELS> gfx_screen;

// Before a game is started.
void gfx_init();

void gfx_start_frame();
void gfx_capture_line(int line);
void gfx_end_frame();

// Draws the pending lines.
void gfx_render_lines();

// To be called before anything changes that the pending lines must not see.
inline void gfx_flush_lines() {
    if (ppu_runtime.pending_start != ppu_runtime.pending_end) gfx_render_lines();
}

// Before window `window` (0 or 1) moves: whether the pending lines may wait to be drawn with those
// after them, in the batch in which the next register change or the frame's end draws them. They
// may while the move reaches only the colour window, and take note of the positions they were run
// with.
bool gfx_hold_lines_over_window_move(int window);

// Before a change that the renderer reads when it draws, but that does not have the pending lines
// drawn first (VRAM, SETINI, the first sprite): draws the lines held back over a move of the
// windows, which were run before the change and so must not see it. The lines after the last move
// stay pending, as they would without the hold.
void gfx_draw_held_lines();

// Forgets the window spans and the lines held back. Part of the picture unit's reset.
void clip_reset();

// VRAM, the palette and OAM are too large to compare from one frame to the next, so whatever
// changes a byte of them says so. Each batch takes note of it.
inline bool gfx_memory_changed = true;

inline void gfx_note_memory_change() {
    gfx_memory_changed = true;
}

// A frame that would come out as the picture on the screen is not drawn again. Whatever else
// writes the screen, or changes what the renderer draws from behind the register writes' back,
// must call this, so that the next frame is drawn in full.
void gfx_forget_picture();
