// What the screen shows, so that a batch that would draw the same lines again is left undone.
//
// A batch's lines follow from the picture unit's memories and registers, the settings that affect
// drawing, and the values noted for each line. The screen is kept only while every one of its lines
// was drawn from the same registers and memories as the batch would be, and the lines' noted values
// are those they were drawn with. A stale picture is far worse than a slow one, so anything in
// doubt is drawn.
#pragma once

// Set by `gfx_capture_line` when a line's noted values differ from those it had, which were the
// values of the last frame drawn. They are compared only in a frame that began with nothing else
// changed since the screen was drawn; in any other, they count as changed.
inline bool gfx_compare_line_values = false;
inline bool gfx_line_values_changed = true;

// Whether batches are compared at all: only while the screen may stay as it is, or the frame may
// come out whole.
inline bool gfx_compare_batches = true;

// For each frame that is drawn.
void shown_picture_begin_frame();
void shown_picture_end_frame();

// Takes note of the present batch, and tells whether its lines on the screen are as it would draw
// them. Lines of different window positions in one batch are never taken to be: their positions
// are not among the inputs compared, so neither their batch nor their frame is kept.
bool shown_picture_has_batch(bool windows_moved);
