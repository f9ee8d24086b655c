// The GSU draws into its RAM in the picture unit's own planar character format, so that the main
// CPU can copy the result to VRAM as it is.
#pragma once

#include <cstdint>

#include "chips/superfx/instruction_steps.h"
#include "support/bytes.h"

// The plot options, set by CMODE.
constexpr uint8_t POR_OPAQUE = 0x01;       // colour 0 is drawn too
constexpr uint8_t POR_DITHER = 0x02;       // the two nibbles of COLR alternate like a chessboard
constexpr uint8_t POR_HIGH_NIBBLE = 0x04;  // a new colour comes from the high nibble of its byte
constexpr uint8_t POR_FREEZE_HIGH = 0x08;  // a new colour leaves the high nibble of COLR alone
constexpr uint8_t POR_OBJ = 0x10;          // characters are laid out as sprites need them

constexpr uint8_t COLR_LOW = 0x0F;
constexpr uint8_t COLR_HIGH = 0xF0;

// Takes up the colour mode, height and base that the main CPU has chosen.
void fx_select_screen(SuperFxState& fx, uint8_t scmr, uint8_t scbr);

inline void fx_set_colour(SuperFxState& fx, uint8_t colour) {
    if (fx.por & POR_HIGH_NIBBLE) colour = (colour & COLR_HIGH) | colour >> 4;
    if (fx.por & POR_FREEZE_HIGH) colour = (fx.colr & COLR_HIGH) | (colour & COLR_LOW);
    fx.colr = colour;
    fx.plot_colours.valid = false;
}

constexpr auto fx_op_color = fx_fetch_after([](auto& turn) {
    fx_set_colour(turn.fx, low_byte(turn.source()));
    turn.finish();
});

// Takes up new plot options.
void fx_set_options(SuperFxState& fx, uint8_t options);

constexpr auto fx_op_cmode = fx_fetch_after([](auto& turn) {
    fx_set_options(turn.fx, low_byte(turn.source()));
    turn.finish();
});
