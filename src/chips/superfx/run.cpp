/*
 * Runs GSU programs in bursts and limits how much each run may execute. A start by the main CPU
 * and a continuation at the end of a frame both go through `run_for_cpu`, which checks G and the
 * buses, and then `fx_execute`, which loads the window, runs a loop and stores the window again.
 */
#include "chips/superfx/run.h"

#include <algorithm>

#include "chips/superfx/instruction_steps.h"
#include "core/cpu.h"
#include "core/settings.h"
#include "support/bytes.h"

namespace {

constexpr uint32_t BUDGET_SLOW_CLOCK = 350;
constexpr uint32_t BUDGET_FAST_CLOCK = 700;
constexpr uint32_t CACHE_SIZE = 0x200;
constexpr uint16_t ROM_HALF_START = 0x8000;
constexpr int32_t ERROR_BREAKPOINT = -1;

// In an unoptimised build the steps of a burst are nested calls, so this bounds the stack.
constexpr uint32_t LONGEST_BURST = 256;

bool owns(const SuperFxState& fx, uint8_t buses) {
    return (fx.register_block[FX_SCMR] & buses) == buses;
}

uint32_t run_budget(const SuperFxState& fx) {
    const bool fast = (fx.register_block[FX_CLSR] & CLSR_FAST) != 0;
    const uint32_t slice = fast ? BUDGET_FAST_CLOCK : BUDGET_SLOW_CLOCK;
    // A reserve of 1,000,000 is granted whole, while one of 100 still yields the slice of 350 or
    // 700.
    return settings.superfx_budget ? slice : std::clamp(fx.reserve, slice, FX_RUN_CAP);
}

// Returns the number of instructions executed, which STOP can make fewer than `count`.
uint32_t run_burst(SuperFxState& fx, uint32_t count) {
    fx.countdown_at_stop = 0;
    fx_dispatch(fx, count);
    // The countdown includes the current instruction: if STOP is the third of 256, it stands at
    // 254, and 256 - 254 + 1 gives 3.
    return fx.countdown_at_stop != 0 ? count - fx.countdown_at_stop + 1 : count;
}

uint32_t interpret_to_breakpoint(uint32_t budget, SuperFxState& fx, bool use_second) {
    uint32_t executed = 0;
    while (executed < budget && (fx.sfr & SFR_GO)) {
        // R15 reaches the record only where a burst ends, so bursts of one let each address be
        // compared. The test comes after the instruction, so a run that starts on a breakpoint
        // first moves off it.
        executed += run_burst(fx, 1);
        if (fx.r[R_PC] == fx.stop_address) {
            fx.error_code = ERROR_BREAKPOINT;
            break;
        }
        if (use_second && fx.r[R_PC] == fx.stop_address2) break;
    }
    return executed;
}

void run_for_cpu(SuperFxState& fx, uint32_t budget) {
    fx.held_over = false;
    if (!(fx.register_block[FX_SFR] & SFR_GO) || !owns(fx, SCMR_RON | SCMR_RAN)) return;
    fx_execute(budget);
    const auto sfr = load_le<uint16_t>(fx.register_block + FX_SFR);
    if ((sfr & (SFR_IRQ | SFR_GO)) == SFR_IRQ) irq_raise(IRQ_SUPERFX);
    // A run that had the full cap is not continued, so the one from `fx_end_frame` never holds
    // itself over again.
    fx.held_over = (sfr & SFR_GO) && !settings.superfx_budget && budget < FX_RUN_CAP;
}

}  // namespace

uint32_t fx_interpret_count(uint32_t budget, SuperFxState& fx) {
    fx_fill_rom_buffer(fx);
    uint32_t executed = 0;
    while (executed < budget) {
        executed += run_burst(fx, std::min(budget - executed, LONGEST_BURST));
        if (fx.countdown_at_stop != 0) break;
    }
    return executed;
}

uint32_t fx_interpret_to_stop(uint32_t budget, SuperFxState& fx) {
    return interpret_to_breakpoint(budget, fx, false);
}

uint32_t fx_interpret_to_stops(uint32_t budget, SuperFxState& fx) {
    return interpret_to_breakpoint(budget, fx, true);
}

bool fx_may_start(const SuperFxState& fx) {
    const uint32_t pc = fx.r[R_PC];
    // `pc` has 32 bits, so the window's end does not wrap when CBR is near the top of the bank.
    if (fx.cache_active && pc >= fx.cbr && pc < fx.cbr + CACHE_SIZE) return true;
    if (fx.pbr < FX_BANK_LINEAR_ROM) return pc >= ROM_HALF_START && owns(fx, SCMR_RON);
    if (fx.pbr < FX_BANK_UNMAPPED) return owns(fx, SCMR_RON);
    const bool in_ram = fx.pbr >= FX_BANK_RAM && fx.pbr < FX_BANK_RAM + FX_RAM_BANK_COUNT;
    return in_ram && owns(fx, SCMR_RON | SCMR_RAN);
}

int32_t fx_execute(uint32_t budget) {
    SuperFxState& fx = fx_state;
    uint32_t executed = 0;
    fx_registers_to_state(fx);
    if (fx_may_start(fx)) {
        fx.sfr &= ~SFR_IRQ;
        executed = fx.stop_mode ? fx_interpret_to_stop(budget, fx) : fx_interpret_count(budget, fx);
        // A slice can exceed what is left, and the minimum stops the unsigned reserve from
        // wrapping below 0.
        fx.reserve -= std::min(fx.reserve, executed);
    } else {
        // A refused start drops G, and the store below shows the main CPU a chip that has stopped.
        fx.sfr &= ~SFR_GO;
    }
    fx_state_to_registers(fx);
    return fx.error_code != 0 ? fx.error_code : static_cast<int32_t>(executed);
}

void fx_start_from_cpu() {
    run_for_cpu(fx_state, run_budget(fx_state));
}

void fx_end_frame() {
    SuperFxState& fx = fx_state;
    fx.reserve = std::min(fx.reserve + FX_RESERVE_PER_FRAME, FX_FULL_RESERVE);
    if (fx.held_over) run_for_cpu(fx, FX_RUN_CAP);
}
