// Text over the finished picture, white with a black outline so that it reads on anything.
#pragma once

#include <string_view>

// Up to five rows near the bottom of the screen.
void osd_draw_message(std::string_view text);

// The frames drawn in the last second, and how many there were: "58/60".
void osd_draw_frame_rate();
