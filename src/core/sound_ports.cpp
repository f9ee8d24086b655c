#include "core/sound_ports.h"

#include <random>

#include "core/cpu.h"
#include "core/io_registers.h"
#include "core/settings.h"
#include "sound/apu.h"
#include "support/bytes.h"

namespace {

// Our own generator rather than the library's `rand`, so that every run is the same on every host.
std::minstd_rand port_noise;

// The sound CPU is brought to about where the accessing instruction began.
void catch_up() {
    apu_catch_up(cpu_state.cycles - cpu_state.mem_speed_x2 - cpu_state.mem_speed - FAST_CYCLES);
}

// With no sound CPU to answer, a game's handshake has to succeed by accident: the port gives noise
// or echoes the last write, and the loop that polls it is cut short.
uint8_t read_without_sound_cpu(uint16_t address) {
    const uint8_t mode = settings.sound_off_port_mode;
    if (mode == 0 || mode == 1 || mode == 3) cpu_state.branch_skip = true;
    const auto noise = static_cast<uint32_t>(port_noise());
    return noise & 2 ? low_byte(noise >> 3) : memory_map.io_image[address];
}

}  // namespace

void sound_ports_reset() {
    port_noise.seed();
}

uint8_t sound_ports_read(uint16_t address) {
    catch_up();
    if (!settings.sound_emulation) return read_without_sound_cpu(address);
    if (game_fixes.random_ports_line0 && address <= APUIO3 && cpu_state.scan_line == 0) {
        const auto noise = static_cast<uint32_t>(port_noise());
        return address & 1 ? high_byte(noise) : low_byte(noise);
    }
    return sound_io.ports_out[address % 4];
}

void sound_ports_write(uint8_t value, uint16_t address) {
    catch_up();
    sound_cpu.ram[SOUND_PORTS + address % 4] = value;
}
