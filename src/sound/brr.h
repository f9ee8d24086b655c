// BRR, the form of every sample in sound RAM: blocks of nine bytes, a header and sixteen 4-bit
// differences from what one of four filters predicts out of the two samples before.
#pragma once

#include <cstdint>

#include "sound/dsp.h"

constexpr uint32_t BRR_BLOCK_BYTES = 9;

// Decodes the block at the voice's `block_address` into `decoded`, and moves on to the next.
void brr_decode_block(DspVoice& voice);
