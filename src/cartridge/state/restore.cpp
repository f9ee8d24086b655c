#include "cartridge/state/restore.h"

#include <algorithm>

#include "core/bus.h"
#include "core/cpu.h"
#include "core/io_registers.h"
#include "core/ppu.h"
#include "core/settings.h"
#include "sound/apu.h"
#include "sound/dsp.h"
#include "sound/mixer.h"

namespace {

void state_recompute_cpu_event() {
    const bool to_line_end = cpu_state.next_event == LINE_EVENT_HBLANK ||
                             cpu_state.next_event == LINE_EVENT_TIMER_AFTER_HBLANK;
    LineEvent event = to_line_end ? LINE_EVENT_END : LINE_EVENT_HBLANK;
    int32_t target = to_line_end ? settings.cycles_per_line : settings.hblank_start;

    const int32_t timer = ppu.h_irq_position;
    if (irq_htimer_on_this_line() && timer > cpu_state.run_target && timer < target) {
        event = timer < settings.hblank_start ? LINE_EVENT_TIMER_BEFORE_HBLANK
                                              : LINE_EVENT_TIMER_AFTER_HBLANK;
        target = timer;
    }
    cpu_state.next_event = event;
    cpu_state.run_target = target;
}

void resume_cpu() {
    map_set_fastrom_speed();
    mem_set_pc_base(long_address(cpu_registers.pb, cpu_registers.pc));
    state_recompute_cpu_event();
    // No state holds the countdown of a pending NMI, and from 0 it would never run out.
    if (cpu_state.flags & EVENT_NMI) cpu_state.nmi_delay = cpu_state.nmi_delay_reload;
}

// The reset has already told the renderer that nothing it knew is valid.
void resume_picture() {
    ppu_build_colour_table();
    // A state is taken between frames, when every enabled channel is at the start of its table.
    // Without them the game would gain their time in its first frame, and go on differently.
    if (!settings.hdma_disabled) ppu_runtime.hdma_mask = memory_map.io_image[HDMAEN];
    // A foreign state may come from the middle of a frame, so the first is not shown.
    ppu_runtime.render_this_frame = false;
}

void resume_sound(bool with_sound) {
    settings.sound_emulation = sound_cpu.running = with_sound;
    sound_output.mute = !with_sound;
    if (with_sound) apu_load_registers();
    dsp_restore_after_load();
}

}  // namespace

void state_restore_memory(uint8_t* memory, size_t size, std::span<const uint8_t> image) {
    std::copy_n(image.begin(), std::min(size, image.size()), memory);
}

void state_resume(bool with_sound) {
    state_limit_values();
    resume_picture();
    resume_sound(with_sound);
    resume_cpu();
}
