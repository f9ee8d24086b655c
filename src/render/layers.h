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

// Whether a layer's pixels are the same in any region that holds them, as a sprite's are. A
// mosaic's blocks and the pieces of offset-per-tile begin again at a span's left edge, and mode 7's
// horizontal flip mirrors each span within itself.
bool gfx_drawn_alike_in_any_region(int layer);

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
