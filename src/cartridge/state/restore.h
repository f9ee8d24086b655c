// The steps that loading a state has in every format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Bits of `cpu_state.flags` that are not the console's. Loading our own format keeps them.
constexpr uint32_t CPU_FLAGS_KEPT_BY_LOAD = 0x207;

// A short image fills the start of the memory. What a long one has too much is dropped.
void state_restore_memory(uint8_t* memory, size_t size, std::span<const uint8_t> image);

// Brings the records of the main CPU, the picture unit and the DMA within what the console itself
// can produce. The sound unit and the SA-1 see to their own.
void state_limit_values();

// The last step, once the records and memories are in: rebuilds all that follows from them.
// A state without the sound unit turns sound off until the next reset.
void state_resume(bool with_sound);
