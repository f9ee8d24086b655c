// Any program and samples in sound RAM, in any output format. The input is the format, the DSP's
// registers, and what fills sound RAM over and over.
#include "core/machine.h"
#include "core/ppu.h"
#include "core/settings.h"
#include "fuzz/boards.h"
#include "fuzz/fuzz_target.h"
#include "headless_host.h"
#include "sound/apu.h"
#include "sound/dsp.h"
#include "sound/mixer.h"

namespace {

constexpr uint16_t DSP_ADDRESS = 0xF2, PROGRAM_START = 0x200;
constexpr uint8_t KEY_ON = 0x4C;

// Five bits of the first byte count, which is why the seeds' formats run up to 31. The settings
// are in place before sound_init is called.
void choose_format(uint8_t bits, uint8_t options) {
    settings.sixteen_bit_sound = bits & 0x08;
    settings.interpolated_sound = options & 0x01;
    settings.reverse_stereo = options & 0x02;
    settings.fix_frequency = options & 0x04;
    settings.envelope_height_reading = options & 0x08;
    sound_init(bits & 7, bits & 0x10);
}

void write_dsp(uint8_t address, uint8_t value) {
    // The DSP takes its register number from this address in sound RAM, so it must be stored
    // before the value is written.
    sound_cpu.ram[DSP_ADDRESS] = address;
    dsp_write_register(value);
}

}  // namespace

std::vector<Bytes> fuzz_seeds() {
    if (!headless_load(built_cartridge("music_check"))) std::abort();
    for (int frame = 0; frame < 60; ++frame) frame_run();
    // One bit for each of the eight voices, so every seed starts them all.
    sound_io.dsp_registers[KEY_ON] = 0xFF;

    std::vector<Bytes> seeds;
    for (uint8_t format = 0; format < 32; format += 3) {
        const Bytes head = joined({format, format}, sound_io.dsp_registers);
        // The first 4 KB are enough, since fuzz_one repeats them through the rest: address 0x2345
        // gets byte 0x345.
        seeds.push_back(joined(head, {sound_cpu.ram, 0x1000}));
    }
    return seeds;
}

void fuzz_one(ByteReader input) {
    insert_board(BOARD_LOROM);
    const uint8_t format = input.byte();
    choose_format(format, input.byte());
    const auto registers = input.take(sound_io.dsp_registers.size());
    const auto ram = take_rest(input);
    // The fill below divides by this size.
    if (ram.empty()) return;

    for (uint32_t i = 0; i < SOUND_RAM_SIZE; ++i) sound_cpu.ram[i] = ram[i % ram.size()];
    for (size_t i = 0; i < registers.size(); ++i) write_dsp(i, registers[i]);
    // Voices are keyed on again at the end because registers numbered above 0x4C, among them the
    // sample directory, are written after it in the loop.
    write_dsp(KEY_ON, registers[KEY_ON]);
    sound_cpu.pc = PROGRAM_START;
    for (int frame = 0; frame < 4; ++frame) {
        ppu_runtime.render_this_frame = false;
        frame_run();
    }
}
