// ZSNES states of version 0.6. The file holds some registers as they were written and others
// decoded, so it is brought in partly by setting fields and partly by writing the registers again.
// The order matters: a write can change a field that is set after it.
#include "cartridge/state/formats.h"
#include "cartridge/state/freeze_field.h"
#include "cartridge/state/restore.h"
#include "core/cpu.h"
#include "core/io_registers.h"
#include "core/machine.h"
#include "core/ppu.h"
#include "core/settings.h"
#include "sa1/register_file.h"
#include "sa1/sa1.h"
#include "sound/io_page.h"
#include "support/byte_reader.h"
#include "support/bytes.h"

namespace {

using Section = std::span<const uint8_t>;

constexpr size_t HEAD_SIZE = 0xC13;  // the header and the console's registers
constexpr size_t HAS_SOUND_OFFSET = 0x24;
constexpr size_t SOUND_CPU_SIZE = 304;
constexpr size_t DSP_SIZE = 256;
constexpr size_t CHIP_RAM_SIZE = 0x10000;
constexpr size_t SUPERFX_TAIL_SIZE = 692;
constexpr uint16_t SUPERFX_TAIL_ADDRESS = 0x7000;
constexpr size_t SA1_SIZE = 2741;

// Every section has its full size, or is absent and empty.
struct ZsnesState {
    Section head, ram, vram;
    Section sound_ram, sound_cpu, dsp;
    Section superfx_tail, sa1, chip_ram;
};

// A chip's RAM is followed by as much again that is not used.
Section take_chip_ram(ByteReader& reader) {
    const Section ram = reader.take(CHIP_RAM_SIZE);
    reader.skip(CHIP_RAM_SIZE);
    return ram;
}

// The file does not say which chip it has a section for. The cartridge does.
ZsnesState stage(ByteReader& reader) {
    ZsnesState state;
    state.head = reader.take(HEAD_SIZE);
    state.ram = reader.take(RAM_SIZE);
    state.vram = reader.take(VRAM_SIZE);
    if (reader.ok() && state.head[HAS_SOUND_OFFSET] != 0) {
        state.sound_ram = reader.take(SOUND_RAM_SIZE);
        reader.skip(16);
        state.sound_cpu = reader.take(SOUND_CPU_SIZE);
        reader.skip(1068);
        state.dsp = reader.take(DSP_SIZE);
    }
    if (settings.superfx) {
        state.chip_ram = take_chip_ram(reader);
        state.superfx_tail = reader.take(SUPERFX_TAIL_SIZE);
    }
    if (settings.sa1) {
        state.sa1 = reader.take(SA1_SIZE);
        state.chip_ram = take_chip_ram(reader);
    }
    return state;
}

// `count` bytes from `offset` on belong to as many registers from `address` on.
struct RegisterRun {
    size_t offset;
    uint16_t address;
    size_t count = 1;
};

using RegisterWriter = void (*)(uint8_t value, uint16_t address);

void store_in_image(uint8_t value, uint16_t address) {
    memory_map.io_image[address] = value;
}

void write_registers(RegisterWriter write, Section section,
                     std::initializer_list<RegisterRun> runs) {
    for (const RegisterRun& run : runs) {
        uint16_t address = run.address;
        for (const uint8_t value : section.subspan(run.offset, run.count)) write(value, address++);
    }
}

void feed_port(uint16_t port, Section bytes) {
    for (const uint8_t value : bytes) io_write_ppu(value, port);
}

uint16_t word_at(Section section, size_t offset) {
    return load_le<uint16_t>(&section[offset]);
}

// The file gives the two sprite sizes as numbers of tiles.
uint8_t sprite_size_code(uint8_t small, uint8_t large) {
    if (large == 4) return small == 1 ? 0 : 6;
    if (large == 16) return small == 1 ? 1 : 3;
    return small == 1 ? 2 : small == 4 ? 4 : 5;
}

// clang-format off
void import_cpu(Section head) {
    MainCpuRegisters& r = cpu_registers;
    state_read_record(head, {
        {0x1D, 2, cpu_state.scan_line},
        {0x29, 2, r.a}, {0x2B, 1, r.db}, {0x2C, 1, r.pb}, {0x2D, 2, r.s}, {0x2F, 2, r.d},
        {0x31, 2, r.x}, {0x33, 2, r.y}, {0x35, 2, r.p}, {0x37, 2, r.pc},
    });
    io_write_cpu(head[0x4A], NMITIMEN);
    state_read_record(head, {
        {0x4C, 2, ppu.irq_v_line}, {0xA27, 2, ppu.irq_h_timer},
        {0xC0, 2, ppu.hv_latched_h}, {0xC2, 2, ppu.hv_latched_v}, {0xE9, 4, ppu.wram_port_address},
    });
    write_registers(store_in_image, head, {
        {0x4B, RDNMI}, {0xB9, WRMPYA}, {0xBA, WRDIVL, 2}, {0xBC, RDDIVL, 4},
    });
    write_registers(io_write_cpu, head, {
        {0xED, DMA_REGISTERS, DMA_REGISTERS_END - DMA_REGISTERS}, {0x170, HDMAEN},
    });
    if (head[0x16E] != 0) cpu_state.irq_sources |= IRQ_H_TIMER | IRQ_V_TIMER;
}

void import_sprites(Section head) {
    feed_port(OAMDATA, head.subspan(0x17C, OAM_SIZE));
    state_read_record(head, {
        {0x51, 2, ppu.obj_name_base},
        {0x61, 2, ppu.oam_address}, {0x63, 2, ppu.oam_address_reload}, {0x65, 1, ppu.first_sprite},
    });
    ppu.obj_name_select = word_at(head, 0x55) - ppu.obj_name_base;
    ppu.obj_size_select = sprite_size_code(head[0x59], head[0x5A]);
}

void import_backgrounds(Section head) {
    for (size_t n = 0; n < BG_COUNT; ++n) {
        BgRegisters& bg = ppu.bg[n];
        bg.big_tiles = head[0x68] >> n & 1;
        bg.map_base = word_at(head, 0x6B + 2 * n) / 2;  // the file counts bytes
        bg.name_base = word_at(head, 0x8F + 2 * n) / 2;
        state_read_record(head, {
            {0x8B + n, 1, bg.map_size}, {0x97 + 2 * n, 2, bg.vofs}, {0xA1 + 2 * n, 2, bg.hofs},
        });
        ppu.mosaic[n] = head[0x6A] >> n & 1;
    }
    ppu.mosaic_size = head[0x69] + 1;
    io_write_ppu(head[0xD5], M7SEL);
    state_read_record(head, {
        {0x66, 1, ppu.bg_mode}, {0x67, 1, ppu.bg3_priority},
        {0xD6, 2, ppu.m7_a}, {0xD8, 2, ppu.m7_b}, {0xDA, 2, ppu.m7_c}, {0xDC, 2, ppu.m7_d},
        {0xDE, 2, ppu.m7_x}, {0xE0, 2, ppu.m7_y},
    });
}

void import_screen(Section head) {
    io_write_ppu(head[0xA18], VMAIN);
    feed_port(CGDATA, head.subspan(0x618, 2 * COLOUR_COUNT));
    ppu.forced_blank = head[0x50] & INIDISP_FORCED_BLANK;
    state_read_record(head, {
        {0x4E, 1, ppu.brightness}, {0xAC, 1, ppu_runtime.vram_first_read},
        {0xAD, 2, ppu.vram_address}, {0xB1, 1, ppu.cgram_address},
        {0xB7, 2, ppu.screen_height}, {0xC7, 1, ppu.window_position},
        {0x20A, 1, ppu.fixed_red}, {0x20B, 1, ppu.fixed_green}, {0x20C, 1, ppu.fixed_blue},
    });
    write_registers(store_in_image, head, {{0xB4, TM, 2}, {0xE4, MPYL, 3}, {0xA26, SETINI}});

    // Each layer's window selection has a byte to itself. The registers hold two.
    for (unsigned pair = 0; pair < LAYER_COUNT / 2; ++pair) {
        io_write_ppu(low_byte(head[0xCB + 2 * pair] | head[0xCC + 2 * pair] << 4), W12SEL + pair);
    }
    write_registers(io_write_ppu, head, {{0xD1, WBGLOG, 2}, {0xD3, TMW, 2}, {0x20E, CGWSEL, 2}});
}

void import_sound_cpu(Section block) {
    SoundCpuRegisters& r = sound_registers;
    state_read_record(block, {
        {0x00, 4, r.pc}, {0x04, 1, r.a}, {0x08, 1, r.x}, {0x0C, 1, r.y}, {0x10, 1, r.psw},
        {0x18, 1, r.s}, {0x20, 4, sound_io.cycles}, {0x24, 1, sound_io.ports_out},
        {0x2C, 1, sound_io.timer_counter}, {0x30, 1, sound_io.boot_shadow},
    });
    for (unsigned timer = 0; timer < SOUND_TIMER_COUNT; ++timer) {
        sound_io.timer_enabled[timer] = block[0x28] >> timer & 1;
        apu_write_timer_target(SOUND_TIMER_TARGETS + timer, block[0x29 + timer]);
    }
    sound_io.boot_rom_mapped = sound_cpu.ram[SOUND_CONTROL] & CONTROL_BOOT_ROM;
}

void import_sa1(Section block) {
    // The main CPU's BW-RAM window is kept as the address of its bank, less the window's own.
    const uint32_t bwram_bank = (load_le24(&block[28]) - (0x400000 - CARTRIDGE_WINDOW_START)) >> 13;
    write_registers(sa1_write_register, block, {{4, SA1_CCNT}, {12, SA1_CRV, 6}});
    sa1_write_register(low_byte(bwram_bank), SA1_BMAPS);
    write_registers(sa1_write_register, block, {{36, SA1_SIE}, {41, SA1_SCNT}});

    Sa1CpuRegisters& r = sa1_registers;
    state_read_record(block, {
        {592, 2, r.a}, {596, 2, r.x}, {600, 2, r.y}, {604, 2, r.d}, {608, 1, r.db}, {612, 1, r.pb},
        {616, 2, r.s}, {636, 4, r.pc},
    });
    r.p = block[624] << 8 | block[620];
    write_registers(store_in_image, block, {{692, SA1_IRAM, 2048}});
    sa1_restore_after_load();
}
// clang-format on

// The voices are keyed on last, when all that they play by is in place. Nothing is keyed off, and
// the DSP is not reset.
void import_dsp(Section registers) {
    uint8_t& address = sound_cpu.ram[SOUND_DSP_ADDRESS];
    const uint8_t selected = address;
    const auto write = [&](uint8_t number) {
        address = number;
        dsp_write_register(registers[number] & ~(number == DSP_FLG ? FLG_SOFT_RESET : 0));
    };
    for (size_t number = 0; number < sound_io.dsp_registers.size(); ++number) {
        if (number != DSP_KON && number != DSP_KOF) write(number);
    }
    write(DSP_KON);
    address = selected;
}

void commit(const ZsnesState& state) {
    import_cpu(state.head);
    import_sprites(state.head);
    import_backgrounds(state.head);
    import_screen(state.head);
    state_restore_memory(memory_map.ram, RAM_SIZE, state.ram);
    state_restore_memory(memory_map.vram, VRAM_SIZE, state.vram);
    if (!state.sound_ram.empty()) {
        state_restore_memory(sound_cpu.ram, SOUND_RAM_SIZE, state.sound_ram);
        import_sound_cpu(state.sound_cpu);
        import_dsp(state.dsp);
    }
    state_restore_memory(memory_map.sram, CHIP_RAM_SIZE, state.chip_ram);
    state_restore_memory(memory_map.io_image + SUPERFX_TAIL_ADDRESS, SUPERFX_TAIL_SIZE,
                         state.superfx_tail);
    if (!state.sa1.empty()) import_sa1(state.sa1);
}

}  // namespace

Outcome state_import_zsnes(std::span<const uint8_t> bytes) {
    ByteReader reader(bytes);
    const ZsnesState state = stage(reader);
    if (!reader.ok()) return Outcome::failure("The state is cut off");

    system_reset();
    commit(state);
    state_resume(!state.sound_ram.empty());
    return Outcome::success();
}
