// The frame driver: runs the main CPU from one event of a scan line to the next.
#include "chips/superfx/superfx.h"
#include "core/cpu.h"
#include "core/dma.h"
#include "core/host.h"
#include "core/io_registers.h"
#include "core/joypads.h"
#include "core/machine.h"
#include "core/ppu.h"
#include "core/settings.h"
#include "render/renderer.h"
#include "sa1/sa1.h"
#include "sound/apu.h"

namespace {

constexpr int JOYPAD_LATCH_DELAY = 2;  // lines after the last visible one

void run_to(int32_t position) {
    cpu_run(position);
    ++cpu_state.wait_counter;  // What a polling loop waits for may happen now.
}

void check_v_timer() {
    if (ppu.v_irq_enabled && !ppu.h_irq_enabled && ppu.irq_v_line == cpu_state.scan_line) {
        irq_raise(IRQ_V_TIMER);
    }
}

void run_to_h_timer() {
    run_to(ppu.h_irq_position);
    irq_raise(IRQ_H_TIMER);
}

void run_to_line_end() {
    const int32_t length = settings.cycles_per_line;
    run_to(length);
    apu_catch_up(cpu_state.cycles);
    cpu_state.cycles -= length;
    sound_io.cycles = sound_cpu.running ? sound_io.cycles - length : 0;
}

// As line 0 begins, V-blank's NMI flag falls and the picture unit starts its other field.
void begin_frame() {
    memory_map.io_image[RDNMI] = RDNMI_CPU_VERSION;
    memory_map.io_image[STAT78] ^= STAT78_FIELD;
}

// Every line has its H-blank, in V-blank too, so that a poll of HVBJOY sees each one begin. HDMA
// moves its bytes there only in the visible part.
void run_line(bool with_hdma) {
    const int32_t hblank = settings.hblank_start;
    check_v_timer();
    if (irq_htimer_on_this_line() && ppu.h_irq_position < hblank) run_to_h_timer();
    run_to(hblank);
    if (with_hdma && ppu_runtime.hdma_mask != 0) {
        ppu_runtime.hdma_mask = hdma_do_line(ppu_runtime.hdma_mask);
    }
    if (irq_htimer_on_this_line() && ppu.h_irq_position >= hblank) run_to_h_timer();
    run_to_line_end();
}

void run_visible_line(int line) {
    if (line == 0) begin_frame();
    run_line(true);

    if (line == 0) {
        cpu_state.flags &= ~EVENT_NMI;
        gfx_start_frame();
    }
    if (line < ppu.screen_height) gfx_capture_line(line);
}

void start_vblank() {
    gfx_end_frame();
    ppu_runtime.hdma_mask = 0;

    // Drawing sprites has used the OAM address, so the picture unit reloads it.
    ppu.forced_blank = memory_map.io_image[INIDISP] & INIDISP_FORCED_BLANK;
    if (!ppu.forced_blank) {
        ppu.oam_address = ppu.oam_address_reload;
        ppu.oam_phase = 0;
        ppu.first_sprite = ppu.oam_priority_rotation ? (ppu.oam_address_reload >> 1) & 0xFF : 0;
    }

    memory_map.io_image[RDNMI] = RDNMI_VBLANK | RDNMI_CPU_VERSION;
    if (memory_map.io_image[NMITIMEN] & NMITIMEN_NMI) nmi_raise(cpu_state.nmi_delay_reload);
}

void run_vblank_line(int line) {
    run_line(false);
    if (line == ppu.screen_height + JOYPAD_LATCH_DELAY) io_joypad_latch();
}

template <typename RunLine>
void run_lines_before(int end, RunLine run_line) {
    for (; cpu_state.scan_line < end; ++cpu_state.scan_line) {
        run_line(cpu_state.scan_line);
        apu_tick_timers(cpu_state.scan_line);
    }
}

void end_frame() {
    // From here to the next frame, anything may look at the SA-1 and what it shares.
    sa1_settle();
    if (settings.superfx) fx_end_frame();
    if (settings.sound_emulation && settings.sound_sync) wave_submit_frame();
    cpu_state.scan_line = 0;
    cpu_state.nmi_active = false;
    ppu.hv_latched = false;
    hdma_start_frame();
    apu_store_registers();
    cpu_registers.pc = cpu_state.pc;
    shell_pace_frame();
}

}  // namespace

void frame_run() {
    cpu_state.scan_line = 0;
    run_lines_before(ppu.screen_height + 1, run_visible_line);
    start_vblank();
    run_lines_before(settings_lines_per_frame(), run_vblank_line);
    end_frame();
}
