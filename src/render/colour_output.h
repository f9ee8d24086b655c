// From the layer planes to the finished lines of the batch in `gfx_screen`.
#pragma once

#include <cstdint>

#include "render/clip_windows.h"

// What the main screen is combined with.
enum class MathsOperand : uint8_t {
    FIXED_COLOUR,
    EMPTY_SUB_SCREEN,  // the sub screen is chosen but has no layers, and its plane is not drawn
    SUB_SCREEN,
};

void output_black_lines();

// Before the rest of a batch's output, which may go a run of lines at a time: what its pixels may
// show. Only the form without vectors keeps colours from one run to the next.
#if BRINDLEFOX_VECTOR_PIXELS
inline void output_begin_batch() {}
#else
void output_begin_batch();
#endif

// The colours of the main plane. Those of the pixels in `maths_region` that have PIXEL_MATHS are
// combined with `operand` by the operation that CGADSUB chooses. A sub screen must be drawn first.
void output_main_screen(ClipRegion maths_region = 0,
                        MathsOperand operand = MathsOperand::FIXED_COLOUR);

// Where the colour window takes the main screen away there is black, or just the second operand.
void output_black(ClipRegion region);
void output_operand(ClipRegion region, MathsOperand operand);
