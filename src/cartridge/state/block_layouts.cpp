/*
 * Builds the tables that tie the blocks of our own format to the live records of the console, its
 * sound hardware and the SA-1. An entry points at its value and holds no copy, so one table can
 * both pack and unpack. The order and widths of the entries are the file's layout: to add, drop,
 * move or resize one changes the format. The block lengths at the end are written by hand and do
 * not follow the tables, so a table that grows must still fit its block.
 */
#include "cartridge/state/block_layouts.h"

#include "core/cpu.h"
#include "core/dma.h"
#include "sa1/sa1.h"
#include "sound/apu.h"
#include "sound/dsp.h"

namespace {

// Copying entries is enough, since a copy points at the same value as the original. That is why
// callers can pass a list that lives only for the call.
void add(FieldTable& table, const FieldTable& fields) {
    table.insert(table.end(), fields.begin(), fields.end());
}

// clang-format off
FieldTable cpu_fields() {
    MainCpuState& cpu = cpu_state;
    return {
        {4, cpu.flags},
        {1, cpu.branch_skip}, {1, cpu.nmi_active}, {1, cpu.irq_sources},
        {1, cpu.waiting_for_interrupt}, {1, cpu.next_event},
        {4, cpu.cycles}, {4, cpu.run_target}, {4, cpu.scan_line},
        {4, cpu.mem_speed}, {4, cpu.mem_speed_x2}, {4, cpu.fast_rom_speed},
    };
}

// Serves both the main processor and the SA-1, whose register blocks have the same layout. The
// fields take 1 + 1 + 7 * 2 = 16 bytes of the 24 in the block.
FieldTable register_fields(Registers65816& r) {
    return {{1, r.pb}, {1, r.db}, {2, r.p}, {2, r.a}, {2, r.d}, {2, r.s}, {2, r.x}, {2, r.y},
            {2, r.pc}};
}

FieldTable ppu_fields() {
    FieldTable table = {
        {1, ppu.bg_mode}, {1, ppu.bg3_priority}, {1, ppu.brightness},
        {1, ppu.vram_inc_on_high}, {1, ppu.vram_increment}, {2, ppu.vram_address},
        {2, ppu.vram_remap_mask}, {2, ppu.vram_remap_count}, {2, ppu.vram_remap_shift},
    };
    // The file holds one background after the other, each with its six fields together, and not
    // six arrays. A background takes 5 * 2 + 1 = 11 bytes.
    for (BgRegisters& bg : ppu.bg) {
        add(table, {{2, bg.map_base}, {2, bg.vofs}, {2, bg.hofs},
                    {1, bg.big_tiles}, {2, bg.name_base}, {2, bg.map_size}});
    }
    add(table, {{1, ppu.cgram_high_phase}, {2, ppu.cgram}, {1, ppu.first_sprite}});
    // The sprites stand between `first_sprite` and the rest of the registers, 11 bytes for each,
    // so a change to `sprite_fields` moves all that follows.
    for (SpriteRegisters& sprite : ppu.obj) add(table, sprite_fields(sprite));
    // The two unused bytes after `oam_phase` keep a place in the format. They are written as zeros
    // and stepped over on reading; without them the fields from `irq_v_line` on would be read two
    // bytes too early.
    add(table, {
        {1, ppu.oam_priority_rotation}, {2, ppu.oam_address}, {1, ppu.oam_phase},
        FreezeField::unused(2),
        {2, ppu.irq_v_line}, {2, ppu.irq_h_timer}, {2, ppu.hv_latched_v}, {2, ppu.hv_latched_h},
        {1, ppu.h_counter_phase}, {1, ppu.v_counter_phase}, {1, ppu.hv_latched},
        {2, ppu.m7_a}, {2, ppu.m7_b}, {2, ppu.m7_c}, {2, ppu.m7_d}, {2, ppu.m7_x}, {2, ppu.m7_y},
        {1, ppu.joypad1_position}, {1, ppu.joypad2_position}, {1, ppu.joypad_pair_position},
        {1, ppu.cgram_address}, {1, ppu.fixed_red}, {1, ppu.fixed_green}, {1, ppu.fixed_blue},
        {2, ppu.oam_address_reload}, {2, ppu.screen_height}, {4, ppu.wram_port_address},
        {1, ppu.forced_blank},
        {2, ppu.obj_name_select}, {1, ppu.obj_size_select}, {2, ppu.obj_name_base},
        {1, ppu.oam_read_phase},
        {1, ppu.v_irq_enabled}, {1, ppu.h_irq_enabled}, {2, ppu.h_irq_position},
        {1, ppu.mosaic_size}, {1, ppu.m7_flip_x}, {1, ppu.m7_flip_y}, {1, ppu.m7_repeat},
        {1, ppu.window_position},
    });
    // The machine keeps five arrays indexed by layer, but the file goes layer by layer, with one
    // byte from each array. Entries for whole arrays would give the same number of bytes in the
    // wrong order.
    for (unsigned layer = 0; layer < LAYER_COUNT; ++layer) {
        add(table, {{1, ppu.window_logic[layer]},
                    {1, ppu.window1_enable[layer]}, {1, ppu.window2_enable[layer]},
                    {1, ppu.window1_inside[layer]}, {1, ppu.window2_inside[layer]}});
    }
    // Fields are set in table order, so on reading it is the second copy of `m7_product_dirty`
    // that lasts.
    add(table, {
        {1, ppu.cgram_read_phase}, {1, ppu.m7_product_dirty}, {1, ppu.mosaic}, {1, ppu.oam_data},
        {1, ppu.m7_product_dirty},  // the format has it twice
        {1, ppu.pointer_speed},
    });
    return table;
}

FieldTable dma_fields() {
    FieldTable table;
    // A channel takes 19 bytes, and its fields stay together: eight channels fill 152 of the
    // block's 286 bytes.
    for (DmaChannel& dma : dma_channels) {
        add(table, {
            {1, dma.direction}, {1, dma.fixed}, {1, dma.decrement}, {1, dma.transfer_mode},
            {1, dma.a_bank}, {2, dma.a_address}, {2, dma.table_address},
            {1, dma.b_address}, {2, dma.byte_count},
            {1, dma.hdma_indirect}, {2, dma.indirect_address}, {1, dma.indirect_bank},
            {1, dma.single_transfer}, {1, dma.line_counter}, {1, dma.do_transfer},
        });
    }
    return table;
}

FieldTable sound_io_fields() {
    SoundIoState& io = sound_io;
    // A width is that of the file and not of the C++ field: a timer's counter takes 2 bytes here,
    // and 4 in the older format.
    return {
        {4, io.cycles}, {1, io.boot_rom_mapped}, {1, io.reserved}, {1, io.keyed_on},
        {1, io.ports_out}, {1, io.dsp_registers}, {1, io.boot_shadow},
        {2, io.timer_counter}, {2, io.timer_target},
        {1, io.timer_enabled}, {1, io.timer_target_written},
    };
}

FieldTable sound_register_fields() {
    SoundCpuRegisters& r = sound_registers;
    // These take 5 * 1 + 2 = 7 of the block's 17 bytes. The order is part of the format and
    // differs from that of the older states.
    return {{1, r.psw}, {1, r.y}, {1, r.a}, {1, r.x}, {1, r.s}, {2, r.pc}};
}

FieldTable dsp_fields() {
    // The globals come first and the voices follow one by one. The table of globals is also used
    // for the older states, whereas the voices have a separate one there.
    FieldTable table = dsp_global_fields();
    for (DspVoice& voice : dsp_state.voices) {
        add(table, {
            {4, voice.state}, {4, voice.noise}, {2, voice.volume_left}, {2, voice.volume_right},
            {4, voice.pitch}, {4, voice.phase}, {1, voice.loop},
            {4, voice.env_level}, {2, voice.eff_left}, {2, voice.eff_right}, {2, voice.env_target},
            {4, voice.env_counter}, {4, voice.env_step}, {4, voice.env_direction},
            {4, voice.attack_ms}, {4, voice.decay_ms}, {4, voice.sustain_ms}, {4, voice.release_ms},
            {4, voice.sustain_level},
            {2, voice.sample}, {2, voice.decoded}, {2, voice.saved_prev1}, {2, voice.saved_prev2},
            {2, voice.srcn}, {1, voice.block_end}, {1, voice.need_first_block},
            {4, voice.block_address}, {4, voice.sample_index}, {4, voice.env_mode},
        });
    }
    return table;
}

FieldTable sa1_fields() {
    Sa1State& sa1 = sa1_state;
    // `spare` needs its entry like the others, for it keeps `irq_sources` and what follows in
    // place.
    return {
        {4, sa1.flags}, {1, sa1.spare}, {1, sa1.irq_sources}, {1, sa1.waiting_for_interrupt},
        {2, sa1.math_a}, {2, sa1.math_b}, {4, sa1.math_mode},
        {8, sa1.math_result}, {1, sa1.math_overflow},
    };
}

}  // namespace

// Also read by the importer of the older states, whose sprite records begin with the same 11
// bytes. A change here changes how both formats are read.
FieldTable sprite_fields(SpriteRegisters& sprite) {
    return {{2, sprite.x}, {2, sprite.y}, {2, sprite.name}, {1, sprite.vflip}, {1, sprite.hflip},
            {1, sprite.priority}, {1, sprite.palette}, {1, sprite.big}};
}

// The older states begin their "SOU" block with these same fields, so an entry cannot be added or
// moved for one format alone.
FieldTable dsp_global_fields() {
    DspState& dsp = dsp_state;
    return {
        {2, dsp.master_volume_left}, {2, dsp.master_volume_right},
        {2, dsp.echo_volume_left}, {2, dsp.echo_volume_right},
        {4, dsp.echo_enabled}, {4, dsp.echo_feedback}, {4, dsp.echo_position}, {4, dsp.echo_length},
        {4, dsp.echo_write}, {4, dsp.echo_voices}, {4, dsp.pitch_mod_voices}, {4, dsp.reserved},
    };
}
// clang-format on

BlockGroup console_blocks() {
    // A block names either `fields` or `memory`; the one left out is an empty table or a null
    // pointer.
    return {
        {.tag = "CPU", .length = 72, .fields = cpu_fields()},
        {.tag = "REG", .length = 24, .fields = register_fields(cpu_registers)},
        {.tag = "PPU", .length = 2871, .fields = ppu_fields()},
        {.tag = "DMA", .length = 286, .fields = dma_fields()},
        {.tag = "VRA", .length = VRAM_SIZE, .memory = memory_map.vram},
        {.tag = "RAM", .length = RAM_SIZE, .memory = memory_map.ram},
        {.tag = "SRA", .length = SRAM_SIZE, .memory = memory_map.sram},
        {.tag = "FIL", .length = IO_IMAGE_SIZE, .memory = memory_map.io_image},
    };
}

BlockGroup sound_blocks() {
    // Apart from the main group, so that a state can lack all four of these together.
    return {
        {.tag = "APU", .length = 251, .fields = sound_io_fields()},
        {.tag = "ARE", .length = 17, .fields = sound_register_fields()},
        {.tag = "ARA", .length = SOUND_RAM_SIZE, .memory = sound_cpu.ram},
        {.tag = "SOU", .length = 1564, .fields = dsp_fields()},
    };
}

BlockGroup sa1_blocks() {
    // The registers use the same table as the "REG" block, built on the other processor's record.
    return {
        {.tag = "SA1", .length = 32905, .fields = sa1_fields()},
        {.tag = "SAR", .length = 24, .fields = register_fields(sa1_registers)},
    };
}
