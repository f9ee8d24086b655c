// Starting the GSU, and the loop that runs it.
#pragma once

#include <cstdint>

#include "chips/superfx/state.h"

// A run holds up the whole application, so even one without a budget is cut off in the end: at a
// count that would keep the real chip busy for the better part of a second.
constexpr uint32_t FX_RUN_CAP = 8'000'000;

// A program could still start such a run thousands of times in a frame. So all runs draw on one
// reserve, which each frame tops up with over ten times what the real chip could execute in it.
// A run that finds too little there goes on at the end of the frame. The main CPU sees a chip that
// is busy for a while, as the real one would have been.
constexpr uint32_t FX_FULL_RESERVE = 4 * FX_RUN_CAP;
constexpr uint32_t FX_RESERVE_PER_FRAME = 4'000'000;

// The main CPU has set G.
void fx_start_from_cpu();

// Whether the GSU can fetch the instruction that its loaded registers point at.
bool fx_may_start(const SuperFxState& fx);

// Runs until STOP, or for `budget` instructions. Returns how many were executed, which is 0 when
// the start is refused, or `error_code` after a breakpoint.
int32_t fx_execute(uint32_t budget);

// The run loops. Each returns the number of instructions that it executed.
uint32_t fx_interpret_count(uint32_t budget, SuperFxState& fx);
uint32_t fx_interpret_to_stop(uint32_t budget, SuperFxState& fx);
uint32_t fx_interpret_to_stops(uint32_t budget, SuperFxState& fx);
