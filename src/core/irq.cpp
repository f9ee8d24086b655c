// The main CPU's NMI and IRQ lines, and the H-timer's place in the scan line.
#include "core/cpu.h"
#include "core/ppu.h"
#include "core/settings.h"

namespace {

constexpr uint32_t IRQ_LATENCY = 3;  // instructions

void set_next_event(LineEvent event, int32_t target) {
    cpu_state.next_event = event;
    cpu_state.run_target = target;
}

// The pending event tells which part of the line is running: with END or TIMER_AFTER_HBLANK
// pending, H-blank has already been reached. A timer position that has gone by is passed over, but
// one equal to the current cycle still counts.
void choose_next_event(int32_t timer) {
    const bool in_hblank = cpu_state.next_event == LINE_EVENT_END ||
                           cpu_state.next_event == LINE_EVENT_TIMER_AFTER_HBLANK;
    const bool ahead = timer >= cpu_state.cycles;
    if (in_hblank && ahead) {
        set_next_event(LINE_EVENT_TIMER_AFTER_HBLANK, timer);
    } else if (in_hblank) {
        set_next_event(LINE_EVENT_END, settings.cycles_per_line);
    } else if (ahead && timer <= settings.hblank_start) {
        set_next_event(LINE_EVENT_TIMER_BEFORE_HBLANK, timer);
    } else {
        // H-blank is the nearer event even when the timer lies beyond it.
        set_next_event(LINE_EVENT_HBLANK, settings.hblank_start);
    }
}

}  // namespace

void nmi_raise(uint32_t delay) {
    cpu_state.nmi_active = true;
    cpu_state.flags |= EVENT_NMI;
    cpu_state.nmi_delay = delay;
}

void irq_raise(uint8_t sources) {
    cpu_state.irq_sources |= sources;
    cpu_state.flags |= EVENT_IRQ;
    cpu_state.irq_delay = IRQ_LATENCY;
    // WAI steps the counter back onto itself at each turn, so it is moved on by one here, or the
    // interrupt would return to the same WAI. A waiting CPU also skips the latency.
    if (cpu_state.waiting_for_interrupt) {
        cpu_state.waiting_for_interrupt = false;
        cpu_state.irq_delay = 0;
        ++cpu_state.pc;
    }
}

void irq_clear(uint8_t sources) {
    cpu_state.irq_sources &= ~sources;
    // Sources share one event flag, so it stays up until the last of them is cleared.
    if (cpu_state.irq_sources == 0) cpu_state.flags &= ~EVENT_IRQ;
}

bool irq_htimer_on_this_line() {
    return ppu.h_irq_enabled && (!ppu.v_irq_enabled || ppu.irq_v_line == cpu_state.scan_line);
}

void irq_schedule_htimer() {
    if (!ppu.h_irq_enabled) return;
    int32_t position = ppu.irq_h_timer * settings.cycles_per_line / DOTS_PER_LINE;
    // Keep clear of the line's other events.
    if (position == settings.cycles_per_line || position == settings.hblank_start) --position;
    ppu.h_irq_position = static_cast<int16_t>(position);
    if (irq_htimer_on_this_line()) choose_next_event(ppu.h_irq_position);
}

void irq_cancel_htimer() {
    ppu.h_irq_enabled = false;
    // One cycle past the line's end, so beyond its last event. An event already chosen stays as it
    // is.
    ppu.h_irq_position = static_cast<int16_t>(settings.cycles_per_line + 1);
}
