// The GSU draws into its RAM in the picture unit's own planar character format, so that the main
// CPU can copy the result to VRAM as it is.
#pragma once

#include <cstdint>

#include "chips/superfx/state.h"

// The plot options, set by CMODE.
constexpr uint8_t POR_OPAQUE = 0x01;       // colour 0 is drawn too
constexpr uint8_t POR_DITHER = 0x02;       // the two nibbles of COLR alternate like a chessboard
constexpr uint8_t POR_HIGH_NIBBLE = 0x04;  // a new colour comes from the high nibble of its byte
constexpr uint8_t POR_FREEZE_HIGH = 0x08;  // a new colour leaves the high nibble of COLR alone
constexpr uint8_t POR_OBJ = 0x10;          // characters are laid out as sprites need them

// Takes up the colour mode, height and base that the main CPU has chosen.
void fx_select_screen(SuperFxState& fx, uint8_t scmr, uint8_t scbr);

void fx_set_colour(SuperFxState& fx, uint8_t colour);

void fx_op_color(SuperFxState& fx);
void fx_op_cmode(SuperFxState& fx);
void fx_plot_4col(SuperFxState& fx);
void fx_rpix_4col(SuperFxState& fx);
