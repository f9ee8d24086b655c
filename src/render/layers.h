// The drawers of whole layers. Each draws the lines of the present batch.
#pragma once

#include "render/render_state.h"

// A tile background of modes 0 to 6, which the mode must have.
void gfx_draw_bg(int mode, int bg, LayerDepths depths, const LayerTarget& target);

// With EXTBG, the top bit of a pixel is its priority.
void mode7_draw(bool extbg, LayerDepths depths, const LayerTarget& target);

void gfx_draw_sprites(const LayerTarget& target);

// To be called when OAM or OBSEL has changed.
void gfx_build_sprite_list();

// To be called when VRAM has changed.
void gfx_forget_bg_cells();
void gfx_forget_sprite_lines();
