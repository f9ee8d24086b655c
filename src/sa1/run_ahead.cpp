// The SA-1's lead over the main CPU: how it goes ahead, and how it comes back.
#include <cstddef>
#include <cstring>

#include "sa1/register_file.h"
#include "sa1/sa1_bus.h"
#include "sa1/sa1_core.h"

namespace {

// After the SA-1 has had to come back, the main CPU is likely to look again soon: at a variable
// that it polls, or at the rest of a transfer.
constexpr uint32_t IN_STEP_SLICES = 64;

// All that the SA-1 changes as it runs, but for the memory that the undo log restores. The maps
// lie at the end of its state and stay as they are.
constexpr size_t RUNNING_STATE_SIZE = offsetof(Sa1State, read_map);

struct Checkpoint {
    Sa1CpuRegisters registers;
    Sa1Flags flags;
    std::byte state[RUNNING_STATE_SIZE];
    uint8_t units[SA1_UNITS_END - SA1_UNITS_FIRST];
    uint16_t bit_port_data;
};
Checkpoint checkpoint;

void take_checkpoint() {
    checkpoint.registers = sa1_registers;
    checkpoint.flags = sa1_flags;
    std::memcpy(checkpoint.state, &sa1_state, RUNNING_STATE_SIZE);
    std::memcpy(checkpoint.units, &sa1_register(SA1_UNITS_FIRST), sizeof checkpoint.units);
    checkpoint.bit_port_data = sa1_register_word(SA1_VDP);
    sa1_lead.undo_end = sa1_undo_log.data();
}

void go_back_to_checkpoint() {
    // The byte after the last of a shared memory is another's, which the SA-1 never wrote.
    while (sa1_lead.undo_end != sa1_undo_log.data()) {
        const Sa1Undo& undo = *--sa1_lead.undo_end;
        memory_map.arena[undo.position] = low_byte(undo.bytes);
        if (sa1_shares(undo.position + 1))
            memory_map.arena[undo.position + 1] = high_byte(undo.bytes);
    }
    sa1_registers = checkpoint.registers;
    sa1_flags = checkpoint.flags;
    std::memcpy(&sa1_state, checkpoint.state, RUNNING_STATE_SIZE);
    std::memcpy(&sa1_register(SA1_UNITS_FIRST), checkpoint.units, sizeof checkpoint.units);
    store_le(&sa1_register(SA1_VDP), checkpoint.bit_port_data);
}

// From the checkpoint, the SA-1 does again what it did: nothing else has changed what it sees.
void run_again(uint32_t slices) {
    for (uint32_t slice = 0; slice < slices; ++slice) sa1_run_slice();
}

// Runs up to `slices` slices, the handlers going on from one to the next by themselves, and
// returns how many ran to their end. A pending interrupt is taken only at the start of a slice.
// The last of a slice counts the chain down, and it stops below 0.
uint32_t run_slices(uint32_t slices) {
    const int32_t more = sa1_state.flags & SA1_EVENT_IRQ ? 0 : static_cast<int32_t>(slices) - 1;
    sa1_run_slice(more);
    return more - (sa1_lead.held_back ? sa1_lead.chain_met : sa1_lead.chain);
}

}  // namespace

bool sa1_run_ahead() {
    take_checkpoint();
    sa1_lead.ahead = true;
    uint32_t slices = 0;
    while (slices < SA1_LEAD_SLICES && !sa1_lead.held_back && sa1_state.executing) {
        slices += run_slices(SA1_LEAD_SLICES - slices);
    }
    // The slice that would reach the main CPU, or stop the SA-1, runs in step after its own
    // instruction of the main CPU.
    if (sa1_lead.held_back || !sa1_state.executing) {
        sa1_lead.held_back = false;
        go_back_to_checkpoint();
        run_again(slices);
        sa1_lead.in_step = IN_STEP_SLICES;
    }
    sa1_lead.ahead = false;
    sa1_lead.run = slices;
    sa1_lead.unreached = slices != 0 ? static_cast<int32_t>(slices) - 1 : 0;
    return slices != 0;
}

void sa1_fall_back() {
    const uint32_t reached = sa1_lead.run - sa1_lead.unreached;
    sa1_lead.run = sa1_lead.unreached = 0;
    go_back_to_checkpoint();
    run_again(reached);
    sa1_lead.in_step = IN_STEP_SLICES;
}
