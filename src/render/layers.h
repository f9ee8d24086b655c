// The drawers of whole layers. Each draws the lines of the present batch.
#pragma once

#include "render/render_state.h"

// What the lines of a plane hold where a background is drawn.
enum class PlaneHolds : bool {
    ANYTHING,
    ONLY_WHAT_LIES_BEHIND,  // behind every pixel of the background: the backdrop, say
};

// Where there is no vector unit, a background's row in front of all that the plane holds is stored
// without a compare. With vectors a row costs no more to compare than to store, and each is.
constexpr bool BACKGROUNDS_STORE_IN_FRONT = !BRINDLEFOX_VECTOR_PIXELS;

// A tile background of modes 0 to 6, which the mode must have.
void gfx_draw_bg(int mode, int bg, LayerDepths depths, const LayerTarget& target,
                 PlaneHolds beneath);

// The backgrounds whose pixels depend on where a span of their region begins: a mosaic's blocks
// and the pieces of offset-per-tile start again at its left edge.
bool gfx_bg_is_mosaic(int bg);
bool gfx_has_offset_per_tile(int mode);

// BG1, or with EXTBG BG2, whose pixels have seven bits of colour and the top bit as their priority.
void mode7_draw(int bg, LayerDepths depths, const LayerTarget& target);

// Mode 7 takes eight pixels at a time where the processor has vectors, and one at a time where it
// has none. Either way gives the same picture.
inline bool mode7_pixel_by_pixel = !BRINDLEFOX_VECTOR_PIXELS;

void gfx_draw_sprites(const LayerTarget& target);

// To be called when OAM or OBSEL has changed.
void gfx_build_sprite_list();

// To be called when VRAM has changed.
void gfx_forget_bg_cells();
void gfx_forget_sprite_lines();
