/*
 * Carries out the sound CPU's writes to its I/O addresses and counts its timers by scan lines. A
 * control write starts timers, clears input ports and swaps the boot ROM in or out.
 * apu_tick_timers then counts towards each target and steps the 4-bit outputs; these lie in sound
 * RAM, where apu_read_byte hands them over and zeroes them.
 */
#include "sound/io_page.h"

#include <algorithm>

namespace {

constexpr unsigned FAST_TIMER = 2;

// Timer 2 runs at 64 kHz and the others at 8 kHz: near enough four steps to a scan line, and one
// to every other line.
constexpr uint32_t FAST_TIMER_STEPS_PER_LINE = 4;

void load_timer_target(unsigned timer) {
    const uint8_t written = sound_cpu.ram[SOUND_TIMER_TARGETS + timer];
    sound_io.timer_target[timer] = written != 0 ? written : LONGEST_TIMER_TARGET;
}

void start_timer(unsigned timer) {
    sound_io.timer_counter[timer] = 0;
    sound_cpu.ram[SOUND_TIMER_OUTPUTS + timer] = 0;
    load_timer_target(timer);
}

// After 15 comes 0, so sixteen steps without a read look like none.
void step_timer_output(unsigned timer) {
    uint8_t& output = sound_cpu.ram[SOUND_TIMER_OUTPUTS + timer];
    output = (output + 1) & 0x0F;
}

void map_boot_rom(bool mapped) {
    if (mapped == sound_io.boot_rom_mapped) return;
    sound_io.boot_rom_mapped = mapped;
    // apu_write_byte stores to `boot_shadow` even while the ROM lies on top, so unmapping brings
    // back the latest writes.
    std::ranges::copy(mapped ? spc700_boot_rom : sound_io.boot_shadow,
                      sound_cpu.ram + BOOT_ROM_ADDRESS);
}

}  // namespace

void apu_write_control(uint8_t value) {
    for (unsigned timer = 0; timer < SOUND_TIMER_COUNT; ++timer) {
        const bool enabled = value >> timer & 1;
        // Only a change from off to on restarts the count; setting the bit again leaves a running
        // timer alone.
        if (enabled && !sound_io.timer_enabled[timer]) start_timer(timer);
        sound_io.timer_enabled[timer] = enabled;
    }
    if (value & CONTROL_CLEAR_PORTS_01) std::fill_n(sound_cpu.ram + SOUND_PORTS, 2, 0);
    if (value & CONTROL_CLEAR_PORTS_23) std::fill_n(sound_cpu.ram + SOUND_PORTS + 2, 2, 0);
    map_boot_rom(value & CONTROL_BOOT_ROM);
    sound_cpu.ram[SOUND_CONTROL] = value;
}

void apu_write_io(uint16_t address, uint8_t value) {
    // An address below the base wraps to a huge number, so one comparison checks both ends.
    const unsigned port = address - SOUND_PORTS;
    const unsigned timer = address - SOUND_TIMER_TARGETS;
    if (address == SOUND_DSP_DATA) {
        dsp_write_register(value);
    } else if (address == SOUND_CONTROL) {
        apu_write_control(value);
    } else if (port < sound_io.ports_out.size()) {
        sound_io.ports_out[port] = value;  // the RAM here holds what the main CPU wrote
    } else if (!is_timer_output(address)) {
        sound_cpu.ram[address] = value;
        if (timer < SOUND_TIMER_COUNT) load_timer_target(timer);
    }
}

void apu_write_timer_target(uint16_t address, uint8_t value) {
    sound_cpu.ram[address] = value;
    const unsigned timer = address - SOUND_TIMER_TARGETS;
    if (timer >= SOUND_TIMER_COUNT) return;
    load_timer_target(timer);
    sound_io.timer_target_written[timer] = true;
}

void apu_tick_timers(int line) {
    if (sound_io.timer_enabled[FAST_TIMER]) {
        uint32_t& counter = sound_io.timer_counter[FAST_TIMER];
        const uint32_t target = sound_io.timer_target[FAST_TIMER];
        // The remainder carries over: with a target of 3, four steps give one output and leave 1.
        // A target of 0 would loop forever, but load_timer_target makes it 256.
        for (counter += FAST_TIMER_STEPS_PER_LINE; counter >= target; counter -= target) {
            step_timer_output(FAST_TIMER);
        }
    }
    if (line % 2 != 0) return;
    for (unsigned timer = 0; timer < FAST_TIMER; ++timer) {
        if (!sound_io.timer_enabled[timer]) continue;
        if (++sound_io.timer_counter[timer] < sound_io.timer_target[timer]) continue;
        sound_io.timer_counter[timer] = 0;
        step_timer_output(timer);
    }
}
