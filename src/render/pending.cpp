/*
 * Defines the picture buffer and gives the renderer's functions empty bodies.
 */
#include "render/renderer.h"
std::array<uint16_t, 2 * SCREEN_PIXELS> gfx_screen;
void gfx_init() {}
void gfx_start_frame() {}
void gfx_capture_line(int) {}
void gfx_end_frame() {}
void gfx_render_lines() {}
void clip_reset() {}
