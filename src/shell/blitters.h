// Copying the console's picture to the display, whose pixels may lie in memory in any direction.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/display.h"
#include "platform/pictures.h"

// The rows of a frame that are shown. In portrait the skin has the rest of the display.
constexpr int SHOWN_ROWS = 224;

inline GXDisplayProperties blit_display_props;
inline uint16_t* blit_frame_pointer;
inline bool blit_begin_each_frame;

void blit_read_display_properties();

// To be called around all drawing. Nothing may be drawn when the first returns false, as it does
// for a display that is too small or has not got 16 bits to a pixel.
[[nodiscard]] bool blit_begin();
void blit_end();

inline uint16_t* display_pixel(int x, int y) {
    return blit_frame_pointer + ptrdiff_t{x} * (blit_display_props.cbxPitch >> 1) +
           ptrdiff_t{y} * (blit_display_props.cbyPitch >> 1);
}

// Shows the main screen in the orientation that the options ask for.
void blit_frame();

// What the portrait display shows of the main screen.
Bitmap blit_snapshot();
