/*
 * Manages the sound CPU's memory and moves its registers between `sound_registers`, the form kept
 * between frames, and the running `sound_cpu`. The RAM has to be allocated before a reset, which
 * fills it and starts the CPU at its reset vector. Loading a state uses the same takeover as a
 * reset, then limits the clock and timers.
 */
#include "sound/apu.h"

#include <algorithm>
#include <cstdlib>

#include "core/cpu.h"
#include "core/settings.h"
#include "sound/dsp.h"
#include "sound/echo.h"
#include "sound/io_page.h"
#include "sound/spc700.h"

namespace {

constexpr uint16_t RESET_VECTOR = 0xFFFE;

void take_over_registers() {
    sound_cpu.pc = sound_registers.pc;
    RunningSpc700 cpu = spc700_take_over(0);
    spc700_unpack_psw(cpu, sound_registers.psw);
    spc700_hand_back(cpu);
}

void limit_restored_timers() {
    for (unsigned timer = 0; timer < SOUND_TIMER_COUNT; ++timer) {
        uint32_t& target = sound_io.timer_target[timer];
        // A timer that is not running gets its target when it starts.
        if (target > LONGEST_TIMER_TARGET || (target == 0 && sound_io.timer_enabled[timer])) {
            target = LONGEST_TIMER_TARGET;
        }
        sound_io.timer_counter[timer] =
            std::min(sound_io.timer_counter[timer], LONGEST_TIMER_TARGET - 1);
    }
}

}  // namespace

bool apu_alloc_memory() {
    apu_free_memory();
    echo_clear();
    sound_cpu.ram = static_cast<uint8_t*>(std::calloc(SOUND_RAM_SIZE, 1));
    sound_cpu.cycle_scale = DEFAULT_SOUND_CYCLE_SCALE;
    // On failure `ram` is null, and apu_reset must not follow, as it writes through it.
    return sound_cpu.ram != nullptr;
}

void apu_free_memory() {
    std::free(sound_cpu.ram);
    sound_cpu.ram = nullptr;
}

void apu_reset() {
    settings.sound_emulation = settings.sound_emulation_requested;

    std::fill_n(sound_cpu.ram, SOUND_RAM_SIZE, settings.sound_ram_fill_byte);
    sound_io = {.boot_shadow = spc700_boot_rom};
    // This precedes the read of the vector, which lies inside the boot ROM: its last two bytes, C0
    // FF, make `pc` FFC0.
    apu_write_control(CONTROL_BOOT_ROM);

    sound_registers = {.pc = sound_ram_word(RESET_VECTOR), .s = 0xFF};
    take_over_registers();
    sound_cpu.running = settings.sound_emulation;
    spc700_scale_cycles();

    sound_io.dsp_registers[DSP_FLG] = FLG_MUTE | FLG_ECHO_WRITE_OFF;
    // Clearing has to come before dsp_reset, which sets values other than zero, such as the full
    // master volume.
    dsp_state = {};  // even what a DSP reset leaves: OUTX would show the previous game's samples
    dsp_reset(true);
    apu_forget_polling();
}

void apu_store_registers() {
    sound_registers.pc = sound_cpu.pc;
    RunningSpc700 cpu = spc700_take_over(0);
    spc700_pack_psw(cpu);
    spc700_hand_back(cpu);
}

void apu_load_registers() {
    take_over_registers();
    apu_forget_polling();
    sound_io.cycles = std::clamp(sound_io.cycles, EARLIEST_CYCLE, LATEST_CYCLE);
    limit_restored_timers();
}
