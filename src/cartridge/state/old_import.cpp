// The older "#!tuskel" states, versions 0 to 4. Their blocks are images of little-endian records,
// which grew from version to version: a field that its block is too short for keeps its reset
// value.
#include "cartridge/state/block_layouts.h"
#include "cartridge/state/block_reader.h"
#include "cartridge/state/formats.h"
#include "cartridge/state/restore.h"
#include "core/cpu.h"
#include "core/dma.h"
#include "core/machine.h"
#include "core/ppu.h"
#include "sound/apu.h"
#include "sound/dsp.h"

namespace {

using Block = std::span<const uint8_t>;

constexpr uint32_t NEWEST_VERSION = 4;
// Used in place of the `SRAM_SIZE` of our own format when this memory is restored.
constexpr size_t OLD_SRAM_SIZE = 0x10000;

// Calls `read(element, bytes)` for an array of records that starts at `offset`.
template <typename Array, typename Read>
void read_each(Array& array, Block block, size_t offset, size_t record_size, Read read) {
    // The array decides how many records are read, not the block. Past the end of a short block
    // `bytes_from` gives an empty span, and the elements from there on keep their values.
    for (auto& element : array) {
        read(element, bytes_from(block, offset));
        offset += record_size;
    }
}

// clang-format off
void read_cpu(Block block, uint32_t version) {
    MainCpuState& cpu = cpu_state;
    // Widths are those of the old record: `branch_skip` fills 4 bytes here and 1 in our own
    // format. Bytes between the listed offsets are passed over.
    state_read_record(block, {
        {0x00, 4, cpu.flags}, {0x0C, 4, cpu.branch_skip}, {0x10, 4, cpu.nmi_active},
        {0x14, 4, cpu.irq_sources}, {0x18, 4, cpu.waiting_for_interrupt},
        {0x20, 1, cpu.next_event}, {0x30, 2, cpu.fast_rom_speed},
    });
    // The fetch speeds lie behind these, but they follow from the program counter.
    if (version == 3) {
        // Version 3 alone has these three as 16-bit numbers near the start of the block.
        state_read_record(block, {
            {0x04, 2, cpu.cycles}, {0x06, 2, cpu.run_target}, {0x0A, 2, cpu.scan_line},
        });
    } else {
        // Versions 0 to 2 come here as well as 4. A block that ends before 0x44 leaves the three
        // at their reset values.
        state_read_record(block, {
            {0x44, 4, cpu.cycles}, {0x48, 4, cpu.run_target}, {0x4C, 4, cpu.scan_line},
        });
    }
}

void read_registers(Block block) {
    MainCpuRegisters& r = cpu_registers;
    // `pc`, `pb` and `db` are 32-bit words here, of which a narrower field keeps the low bytes.
    // The others are 16 bits wide.
    state_read_record(block, {
        {0x00, 4, r.pc}, {0x04, 4, r.pb}, {0x08, 4, r.db}, {0x0C, 2, r.p}, {0x0E, 2, r.a},
        {0x10, 2, r.d}, {0x12, 2, r.s}, {0x14, 2, r.x}, {0x16, 2, r.y},
    });
}

void read_background(BgRegisters& bg, Block record) {
    // The fields end at 0x14, but the next record starts 0x20 after this one; the stride in
    // `read_ppu` passes over the rest.
    state_read_record(record, {
        {0x00, 2, bg.map_base}, {0x02, 2, bg.vofs}, {0x04, 2, bg.hofs},
        {0x0E, 1, bg.big_tiles}, {0x10, 2, bg.name_base}, {0x12, 2, bg.map_size},
    });
}

void read_sprite(SpriteRegisters& sprite, Block record) {
    // The old record has no gaps between these fields, so the table of our own format fits once
    // the byte order is turned. It covers 11 of the 14 bytes.
    state_read_fields(sprite_fields(sprite), record, std::endian::little);
}

void read_ppu(Block block, uint32_t version) {
    read_each(ppu.bg, block, 0x01A, 0x20, read_background);
    // Sprite n starts at 0x29A + 14 * n, so sprite 2 is at 0x2B6.
    read_each(ppu.obj, block, 0x29A, 14, read_sprite);
    // The window settings lie here as whole arrays, one entry for each, and not layer by layer as
    // in our own format. `window1_enable` and `window2_enable` start 6 bytes apart, but the two
    // `inside` arrays 24, because their flags are 32-bit words.
    state_read_record(block, {
        {0x000, 1, ppu.bg_mode}, {0x001, 1, ppu.bg3_priority}, {0x002, 1, ppu.brightness},
        {0x004, 4, ppu.vram_inc_on_high}, {0x008, 1, ppu.vram_increment},
        {0x00A, 2, ppu.vram_address}, {0x00C, 2, ppu.vram_remap_mask},
        {0x00E, 2, ppu.vram_remap_count}, {0x010, 2, ppu.vram_remap_shift},
        {0x094, 4, ppu.cgram_high_phase}, {0x098, 2, ppu.cgram}, {0x298, 1, ppu.first_sprite},
        {0x9A8, 1, ppu.oam_priority_rotation}, {0x9AA, 2, ppu.oam_address},
        {0x9AC, 1, ppu.oam_phase}, {0x9B0, 2, ppu.irq_v_line}, {0x9B2, 2, ppu.irq_h_timer},
        {0x9B4, 2, ppu.hv_latched_v}, {0x9B6, 2, ppu.hv_latched_h},
        {0x9B8, 1, ppu.h_counter_phase}, {0x9B9, 1, ppu.v_counter_phase},
        {0x9BA, 1, ppu.hv_latched},
        {0x9BC, 2, ppu.m7_a}, {0x9BE, 2, ppu.m7_b}, {0x9C0, 2, ppu.m7_c}, {0x9C2, 2, ppu.m7_d},
        {0x9C4, 2, ppu.m7_x}, {0x9C6, 2, ppu.m7_y},
        {0x9C8, 1, ppu.joypad1_position}, {0x9C9, 1, ppu.joypad2_position},
        {0x9CA, 1, ppu.cgram_address},
        {0x9CB, 1, ppu.fixed_red}, {0x9CC, 1, ppu.fixed_green}, {0x9CD, 1, ppu.fixed_blue},
        {0x9CE, 2, ppu.oam_address_reload}, {0x9D0, 2, ppu.screen_height},
        {0x9D4, 4, ppu.wram_port_address}, {0x9DC, 4, ppu.forced_blank},
        {0x9E8, 1, ppu.obj_size_select}, {0x9EA, 2, ppu.obj_name_base},
        {0x9F0, 1, ppu.oam_read_phase}, {0x9F1, 1, ppu.oam_data},
        {0xC14, 4, ppu.v_irq_enabled}, {0xC18, 4, ppu.h_irq_enabled},
        {0xC1C, 2, ppu.h_irq_position}, {0xC1E, 1, ppu.mosaic_size}, {0xC20, 4, ppu.mosaic},
        {0xC30, 4, ppu.m7_flip_x}, {0xC34, 4, ppu.m7_flip_y}, {0xC38, 1, ppu.m7_repeat},
        {0xC39, 1, ppu.window_position}, {0xC67, 1, ppu.window_logic},
        {0xC6D, 1, ppu.window1_enable}, {0xC73, 1, ppu.window2_enable},
        {0xC7C, 4, ppu.window1_inside}, {0xC94, 4, ppu.window2_inside},
        {0xCB0, 1, ppu.cgram_read_phase}, {0xCB2, 2, ppu.obj_name_select},
        {0xCB4, 4, ppu.m7_product_dirty}, {0xCB8, 1, ppu.joypad_pair_position},
    });
    if (version == 2) {
        // This has to follow the read above, which fetches the number to be doubled: 0x2000 words
        // are 0x4000 bytes. Whatever was read into `obj_name_select` is dropped as well.
        ppu.obj_name_base *= 2;  // it counted words
        ppu.obj_name_select = 0;
    }
}

void read_dma_channel(DmaChannel& dma, Block record) {
    // The last field ends at 0x22, and the 6 bytes that fill the record up to 40 are not read.
    state_read_record(record, {
        {0x00, 4, dma.direction}, {0x04, 4, dma.fixed}, {0x08, 4, dma.decrement},
        {0x0C, 1, dma.transfer_mode}, {0x0D, 1, dma.a_bank}, {0x0E, 2, dma.a_address},
        {0x10, 2, dma.table_address}, {0x12, 1, dma.b_address}, {0x14, 2, dma.byte_count},
        {0x18, 4, dma.hdma_indirect}, {0x1C, 2, dma.indirect_address}, {0x1E, 1, dma.indirect_bank},
        {0x1F, 1, dma.single_transfer}, {0x20, 1, dma.line_counter}, {0x21, 1, dma.do_transfer},
    });
}

void read_sound_io(Block block) {
    SoundIoState& io = sound_io;
    // The timer entries cover an array each: from 0xD4 to 0xE0 are 12 bytes, one 32-bit word for
    // each of the three timers. The flags too are full words here, where our own format has single
    // bytes.
    state_read_record(block, {
        {0x00, 4, io.cycles}, {0x04, 4, io.boot_rom_mapped}, {0x08, 4, io.reserved},
        {0x0C, 1, io.keyed_on}, {0x0D, 1, io.ports_out}, {0x11, 1, io.dsp_registers},
        {0x91, 1, io.boot_shadow}, {0xD4, 4, io.timer_counter}, {0xE0, 4, io.timer_target},
        {0xEC, 4, io.timer_enabled}, {0xF8, 4, io.timer_target_written},
    });
}

void read_sound_registers(Block block) {
    SoundCpuRegisters& r = sound_registers;
    // The order and the widths differ from the "ARE" block of our own format, so its table cannot
    // be used here.
    state_read_record(block, {
        {0x00, 4, r.pc}, {0x04, 4, r.psw}, {0x08, 1, r.a}, {0x09, 1, r.y},
        {0x0C, 1, r.x}, {0x10, 1, r.s},  // the low bytes of two 32-bit words
    });
}

void read_voice(DspVoice& voice, Block record) {
    // Nothing is read between 0x14 and 0x2014, a stretch of 8192 bytes that makes up nearly the
    // whole record. `decoded` is an array: the 32 bytes from 0x2046 to 0x2066 are 16 samples of 2
    // bytes.
    state_read_record(record, {
        {0x0000, 4, voice.state}, {0x0004, 4, voice.noise},
        {0x0008, 2, voice.volume_left}, {0x000A, 2, voice.volume_right},
        {0x000C, 4, voice.pitch}, {0x0010, 4, voice.phase}, {0x2014, 4, voice.loop},
        {0x2018, 4, voice.env_level}, {0x201C, 2, voice.eff_left}, {0x201E, 2, voice.eff_right},
        {0x2020, 2, voice.env_target}, {0x2024, 4, voice.env_counter}, {0x2028, 4, voice.env_step},
        {0x202C, 4, voice.env_direction}, {0x2030, 4, voice.attack_ms}, {0x2034, 4, voice.decay_ms},
        {0x2038, 4, voice.sustain_ms}, {0x203C, 4, voice.release_ms},
        {0x2040, 4, voice.sustain_level}, {0x2044, 2, voice.sample}, {0x2046, 2, voice.decoded},
        {0x2066, 2, voice.saved_prev1}, {0x2068, 2, voice.saved_prev2}, {0x206A, 2, voice.srcn},
        {0x206C, 4, voice.block_end}, {0x2070, 4, voice.need_first_block},
        {0x2074, 4, voice.block_address}, {0x2078, 4, voice.sample_index},
        {0x2080, 4, voice.env_mode},
    });
}
// clang-format on

void read_dsp(Block block) {
    state_read_fields(dsp_global_fields(), block, std::endian::little);
    // The voices start at a fixed offset, whatever the size of the table of globals. Voice 1 is at
    // 0x30 + 8356 = 0x20D4.
    read_each(dsp_state.voices, block, 0x30, 8356, read_voice);
}

// The blocks as found in the file, before any of them is applied. They are views, so the file's
// bytes must outlive this.
struct OldState {
    uint32_t version;
    Block cpu, registers, ppu, dma, vram, ram, sram, io_image;
    Block sound_io, sound_registers, sound_ram, dsp;  // all empty in a state without sound
};

OldState stage(BlockReader& reader) {
    OldState state{.version = reader.version};
    // Neither this block nor the next is used, but both must be there and be stepped over, since
    // `state_read_block` accepts only the tag that comes next.
    state_read_block(reader, "NAM");
    state_read_block(reader, "HiR");
    state.cpu = state_read_block(reader, "CPU");
    state.registers = state_read_block(reader, "REG");
    state.ppu = state_read_block(reader, "PPU");
    state.dma = state_read_block(reader, "DMA");
    state.vram = state_read_block(reader, "VRA");
    state.ram = state_read_block(reader, "RAM");
    state.sram = state_read_block(reader, "SRA");
    state.io_image = state_read_block(reader, "FIL");

    // A least length of 0 lets an empty "APU" block pass without a failure. It then counts as a
    // state without sound, just as a missing one does, and the three other sound blocks are not
    // asked for.
    if (state_next_is(reader, "APU:")) state.sound_io = state_read_block(reader, "APU", 0);
    if (state.sound_io.empty()) return state;
    state.sound_registers = state_read_block(reader, "ARE");
    state.sound_ram = state_read_block(reader, "ARA");
    state.dsp = state_read_block(reader, "SOU");
    return state;
}

void commit(const OldState& state) {
    // Only this block and the "PPU" one are read differently from version to version; for the
    // others a short block is the only difference allowed for.
    read_cpu(state.cpu, state.version);
    read_registers(state.registers);
    read_ppu(state.ppu, state.version);
    read_each(dma_channels, state.dma, 0, 40, read_dma_channel);
    state_restore_memory(memory_map.vram, VRAM_SIZE, state.vram);
    state_restore_memory(memory_map.ram, RAM_SIZE, state.ram);
    state_restore_memory(memory_map.sram, OLD_SRAM_SIZE, state.sram);
    state_restore_memory(memory_map.io_image, IO_IMAGE_SIZE, state.io_image);

    // Without sound in the state these blocks are empty, and the record readers then change
    // nothing, so the values from the reset stand.
    read_sound_io(state.sound_io);
    read_sound_registers(state.sound_registers);
    state_restore_memory(sound_cpu.ram, SOUND_RAM_SIZE, state.sound_ram);
    read_dsp(state.dsp);
}

}  // namespace

Outcome state_import_old(std::span<const uint8_t> bytes) {
    BlockReader reader = state_open_blocks(bytes, NEWEST_VERSION);
    const OldState state = stage(reader);
    // The last way out before the machine changes. The outcome covers the signature line and all
    // the blocks asked for, so one look is enough.
    if (!reader.outcome) return reader.outcome;

    // Has to come before `commit`: it supplies the values of fields that an old block is too short
    // for, and afterwards it would undo what was restored.
    system_reset();
    commit(state);
    // True only if the "APU" block had contents, the same test by which `stage` decides whether to
    // look for the other sound blocks.
    state_resume(!state.sound_io.empty());
    return Outcome::success();
}
