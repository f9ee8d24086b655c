// Follows each field alone from the older format into its record, out into our own format and back.
#include <functional>

#include "cartridge/state/old_state_builder.h"
#include "cartridge/state/state_test.h"
#include "core/cpu.h"
#include "core/dma.h"
#include "core/ppu.h"
#include "sa1/sa1.h"
#include "sound/apu.h"
#include "sound/dsp.h"

namespace {

// Byte offset and width of a field, counted from where its record begins and not from the start of
// the block.
struct Place {
    size_t offset, width;
};

// Ties a live field of the emulator to its places in both formats. The constructor is a template
// so that fields of any integer type, signed or not, can share one table.
struct Field {
    template <typename Value>
    Field(const Value& field, int64_t new_value, Place own_place, Place old_place)
        : get([&field] { return static_cast<int64_t>(field); }),
          value(new_value),
          own(own_place),
          old(old_place) {}

    // Holds a reference and reads the field anew at each call, so it sees what the latest load put
    // there. The field must therefore outlive the table, as the emulator's globals do.
    std::function<int64_t()> get;
    // Must differ from what the background state gives the field, or follow fails. Values with two
    // unlike bytes, such as 0xA1A2, also reveal swapped bytes, and negative ones a lost sign.
    int64_t value;
    // Numbers are stored high byte first in our own format and low byte first in the older one.
    Place own, old;
};

class StateLayout : public StateTest {
protected:
    // `own_base` and `old_base` are where the record begins in the two blocks.
    void follow(const std::string& tag, std::initializer_list<Field> fields, size_t own_base = 0,
                size_t old_base = 0) {
        // Each round has four steps: load the value from the older format, save and check its
        // bytes, load the background to wipe it out, then load our own state to bring it back.
        for (const Field& field : fields) {
            SCOPED_TRACE(tag + " at " + std::to_string(own_base + field.own.offset));
            // Starts from a fresh copy, so one field at a time differs from the background, and a
            // value that lands in the wrong field cannot be hidden by its neighbour.
            BlockFile old = background;
            put_little_endian(old[tag], old_base + field.old.offset, field.old.width, field.value);
            load(old);
            EXPECT_EQ(field.get(), field.value);

            BlockFile own = saved();
            for (size_t i = 0; i < field.own.width; ++i) {
                // Expects the high byte first: for 0x1234 in 2 bytes, i = 0 shifts by 8 and gives
                // 0x12, i = 1 gives 0x34. A negative value keeps its sign in the shift, so -2 must
                // be stored as 0xFF 0xFE.
                EXPECT_EQ(own[tag].at(own_base + field.own.offset + i),
                          (field.value >> 8 * (field.own.width - 1 - i)) & 0xFF);
            }
            load(background);
            // Without this step the last check would pass on a value left over from the first
            // load. It also rejects a table value that the background already holds.
            EXPECT_NE(field.get(), field.value);
            load(own);
            EXPECT_EQ(field.get(), field.value);
        }
    }

    // The state in the older format on which each round is based. A test that needs other
    // surroundings must change it before it calls follow.
    BlockFile background = old_state();
};

// clang-format off
TEST_F(StateLayout, MainCpu) {
    const MainCpuState& cpu = cpu_state;
    // The columns are the field, its new value, its place in our own format and its place in the
    // older one. Widths differ: branch_skip takes 4 bytes there and 1 here. 311 and 6291500 do not
    // fit in 1 or 2 bytes, so they show that the higher bytes are kept.
    follow("CPU", {
        {cpu.flags,                 0x880,   {0, 4},  {0x00, 4}},
        {cpu.branch_skip,           1,       {4, 1},  {0x0C, 4}},
        {cpu.nmi_active,            1,       {5, 1},  {0x10, 4}},
        {cpu.irq_sources,           0xA7,    {6, 1},  {0x14, 4}},
        {cpu.waiting_for_interrupt, 1,       {7, 1},  {0x18, 4}},
        {cpu.cycles,                6291500, {9, 4},  {0x44, 4}},
        {cpu.scan_line,             311,     {17, 4}, {0x4C, 4}},
        {cpu.fast_rom_speed,        6,       {29, 4}, {0x30, 2}},
    });
    const MainCpuRegisters& r = cpu_registers;
    // The order differs too: pc opens the older block and closes ours.
    follow("REG", {
        {r.pb, 0x81,   {0, 1},  {0x04, 4}}, {r.db, 0x7E,   {1, 1},  {0x08, 4}},
        {r.p,  0x01F5, {2, 2},  {0x0C, 2}}, {r.a,  0xA1A2, {4, 2},  {0x0E, 2}},
        {r.d,  0xD1D2, {6, 2},  {0x10, 2}}, {r.s,  0x1FF3, {8, 2},  {0x12, 2}},
        {r.x,  0x1234, {10, 2}, {0x14, 2}}, {r.y,  0x5678, {12, 2}, {0x16, 2}},
        {r.pc, 0x9ABC, {14, 2}, {0x00, 4}},
    });
}

TEST_F(StateLayout, PictureUnit) {
    // Offsets 0x010 and 0xC1E are the old places of vram_remap_shift and mosaic_size in the table
    // below. The values set here must differ from the 7 and 16 tested there.
    background["PPU"][0x010] = 5;  // remapping has been used
    background["PPU"][0xC1E] = 2;  // mosaic has a size
    // Of an array the last element is followed, which proves its start and spacing at once:
    // cgram[255] at 568 means that cgram begins at 568 - 510 = 58. m7_product_dirty has two rows
    // because our own block holds it twice, at 2073 and at 2622, while the older one has it once,
    // at 0xCB4. The m7 values are negative, so -300 has to come back from 0xFED4 with its sign.
    follow("PPU", {
        {ppu.bg_mode,               7,       {0, 1},    {0x000, 1}},
        {ppu.bg3_priority,          1,       {1, 1},    {0x001, 1}},
        {ppu.brightness,            15,      {2, 1},    {0x002, 1}},
        {ppu.vram_inc_on_high,      1,       {3, 1},    {0x004, 4}},
        {ppu.vram_increment,        128,     {4, 1},    {0x008, 1}},
        {ppu.vram_address,          0xFEDC,  {5, 2},    {0x00A, 2}},
        {ppu.vram_remap_count,      32,      {9, 2},    {0x00E, 2}},
        {ppu.vram_remap_shift,      7,       {11, 2},   {0x010, 2}},
        {ppu.cgram_high_phase,      1,       {57, 1},   {0x094, 4}},
        {ppu.cgram[255],            0x7ABC,  {568, 2},  {0x296, 2}},
        {ppu.first_sprite,          200,     {570, 1},  {0x298, 1}},
        {ppu.oam_priority_rotation, 1,       {1979, 1}, {0x9A8, 1}},
        {ppu.oam_address,           0x1FE,   {1980, 2}, {0x9AA, 2}},
        {ppu.oam_phase,             3,       {1982, 1}, {0x9AC, 1}},
        {ppu.irq_v_line,            0x1FD,   {1985, 2}, {0x9B0, 2}},
        {ppu.irq_h_timer,           0x1FC,   {1987, 2}, {0x9B2, 2}},
        {ppu.hv_latched_v,          311,     {1989, 2}, {0x9B4, 2}},
        {ppu.hv_latched_h,          0xF123,  {1991, 2}, {0x9B6, 2}},
        {ppu.h_counter_phase,       1,       {1993, 1}, {0x9B8, 1}},
        {ppu.v_counter_phase,       1,       {1994, 1}, {0x9B9, 1}},
        {ppu.hv_latched,            1,       {1995, 1}, {0x9BA, 1}},
        {ppu.m7_a,                  -300,    {1996, 2}, {0x9BC, 2}},
        {ppu.m7_b,                  -301,    {1998, 2}, {0x9BE, 2}},
        {ppu.m7_c,                  -302,    {2000, 2}, {0x9C0, 2}},
        {ppu.m7_d,                  -303,    {2002, 2}, {0x9C2, 2}},
        {ppu.m7_x,                  -304,    {2004, 2}, {0x9C4, 2}},
        {ppu.m7_y,                  -305,    {2006, 2}, {0x9C6, 2}},
        {ppu.joypad1_position,      16,      {2008, 1}, {0x9C8, 1}},
        {ppu.joypad2_position,      17,      {2009, 1}, {0x9C9, 1}},
        {ppu.joypad_pair_position,  255,     {2010, 1}, {0xCB8, 1}},
        {ppu.cgram_address,         0xC3,    {2011, 1}, {0x9CA, 1}},
        {ppu.fixed_red,             31,      {2012, 1}, {0x9CB, 1}},
        {ppu.fixed_green,           30,      {2013, 1}, {0x9CC, 1}},
        {ppu.fixed_blue,            29,      {2014, 1}, {0x9CD, 1}},
        {ppu.oam_address_reload,    0x1FB,   {2015, 2}, {0x9CE, 2}},
        {ppu.screen_height,         239,     {2017, 2}, {0x9D0, 2}},
        {ppu.wram_port_address,     0x1FEDC, {2019, 4}, {0x9D4, 4}},
        {ppu.forced_blank,          1,       {2023, 1}, {0x9DC, 4}},
        {ppu.obj_name_select,       0x6000,  {2024, 2}, {0xCB2, 2}},
        {ppu.obj_size_select,       7,       {2026, 1}, {0x9E8, 1}},
        {ppu.obj_name_base,         0xC000,  {2027, 2}, {0x9EA, 2}},
        {ppu.oam_read_phase,        1,       {2029, 1}, {0x9F0, 1}},
        {ppu.v_irq_enabled,         1,       {2030, 1}, {0xC14, 4}},
        {ppu.h_irq_enabled,         1,       {2031, 1}, {0xC18, 4}},
        {ppu.h_irq_position,        2044,    {2032, 2}, {0xC1C, 2}},
        {ppu.mosaic_size,           16,      {2034, 1}, {0xC1E, 1}},
        {ppu.m7_flip_x,             1,       {2035, 1}, {0xC30, 4}},
        {ppu.m7_flip_y,             1,       {2036, 1}, {0xC34, 4}},
        {ppu.m7_repeat,             3,       {2037, 1}, {0xC38, 1}},
        {ppu.window_position[3],    250,     {2041, 1}, {0xC3C, 1}},
        {ppu.window_logic[5],       3,       {2067, 1}, {0xC6C, 1}},
        {ppu.window1_enable[5],     1,       {2068, 1}, {0xC72, 1}},
        {ppu.window2_enable[5],     1,       {2069, 1}, {0xC78, 1}},
        {ppu.window1_inside[5],     1,       {2070, 1}, {0xC90, 4}},
        {ppu.window2_inside[5],     1,       {2071, 1}, {0xCA8, 4}},
        {ppu.cgram_read_phase,      1,       {2072, 1}, {0xCB0, 1}},
        {ppu.m7_product_dirty,      1,       {2073, 1}, {0xCB4, 4}},
        {ppu.mosaic[3],             1,       {2077, 1}, {0xC2C, 4}},
        {ppu.oam_data[543],         0xAB,    {2621, 1}, {0xC10, 1}},
        {ppu.m7_product_dirty,      1,       {2622, 1}, {0xCB4, 4}},
    });
    // The last of the four backgrounds, so that an error in the record size adds up and shows.
    const BgRegisters& bg = ppu.bg[3];
    // Offsets in this table count from the record. Ours are 11 bytes each from 13, so this one
    // begins at 46 and ends just before cgram_high_phase at 57; the older ones are 32 bytes each
    // from 0x01A.
    follow("PPU", {
        {bg.map_base,  0x7C00, {0, 2}, {0x00, 2}}, {bg.vofs,      -2, {2, 2}, {0x02, 2}},
        {bg.hofs,      -3,     {4, 2}, {0x04, 2}}, {bg.big_tiles, 1,  {6, 1}, {0x0E, 1}},
        {bg.name_base, 0x7000, {7, 2}, {0x10, 2}}, {bg.map_size,  3,  {9, 2}, {0x12, 2}},
    }, 13 + 3 * 11, 0x01A + 3 * 32);
    const SpriteRegisters& obj = ppu.obj[127];
    // The last of 128 sprites: 571 + 127 * 11 = 1968, and 11 bytes further oam_priority_rotation
    // follows at 1979. In the older format a record takes 14 bytes, although its fields fill just
    // the first 11.
    follow("PPU", {
        {obj.x,       -256,  {0, 2}, {0, 2}}, {obj.y,        255, {2, 2},  {2, 2}},
        {obj.name,    0x1FE, {4, 2}, {4, 2}}, {obj.vflip,    1,   {6, 1},  {6, 1}},
        {obj.hflip,   1,     {7, 1}, {7, 1}}, {obj.priority, 3,   {8, 1},  {8, 1}},
        {obj.palette, 7,     {9, 1}, {9, 1}}, {obj.big,      1,   {10, 1}, {10, 1}},
    }, 571 + 127 * 11, 0x29A + 127 * 14);
}

TEST_F(StateLayout, Dma) {
    const DmaChannel& dma = dma_channels[7];
    // The last of eight channels. A record takes 19 bytes in our format and 40 in the older one,
    // so this one begins at 133 and at 280.
    follow("DMA", {
        {dma.direction,        1,      {0, 1},  {0x00, 4}},
        {dma.fixed,            1,      {1, 1},  {0x04, 4}},
        {dma.decrement,        1,      {2, 1},  {0x08, 4}},
        {dma.transfer_mode,    7,      {3, 1},  {0x0C, 1}},
        {dma.a_bank,           0x7E,   {4, 1},  {0x0D, 1}},
        {dma.a_address,        0xA1A2, {5, 2},  {0x0E, 2}},
        {dma.table_address,    0xB1B2, {7, 2},  {0x10, 2}},
        {dma.b_address,        0x18,   {9, 1},  {0x12, 1}},
        {dma.byte_count,       0xC1C2, {10, 2}, {0x14, 2}},
        {dma.hdma_indirect,    1,      {12, 1}, {0x18, 4}},
        {dma.indirect_address, 0xD1D2, {13, 2}, {0x1C, 2}},
        {dma.indirect_bank,    0x7F,   {15, 1}, {0x1E, 1}},
        {dma.single_transfer,  1,      {16, 1}, {0x1F, 1}},
        {dma.line_counter,     127,    {17, 1}, {0x20, 1}},
        {dma.do_transfer,      1,      {18, 1}, {0x21, 1}},
    }, 7 * 19, 7 * 40);
}

TEST_F(StateLayout, SoundCpu) {
    const SoundIoState& io = sound_io;
    // The timer arrays are followed at their third and last element. Counters and targets shrink
    // from 4 bytes to 2, which is why both formats need offsets of their own here.
    follow("APU", {
        {io.cycles,                  -40,  {0, 4},   {0, 4}},
        {io.boot_rom_mapped,         1,    {4, 1},   {4, 4}},
        {io.reserved,                9,    {5, 1},   {8, 4}},
        {io.keyed_on,                0x81, {6, 1},   {12, 1}},
        {io.ports_out[3],            0xBB, {10, 1},  {16, 1}},
        {io.dsp_registers[127],      0xCC, {138, 1}, {144, 1}},
        {io.boot_shadow[63],         0xDD, {202, 1}, {208, 1}},
        {io.timer_counter[2],        200,  {207, 2}, {220, 4}},
        {io.timer_target[2],         201,  {213, 2}, {232, 4}},
        {io.timer_enabled[2],        1,    {217, 1}, {244, 4}},
        {io.timer_target_written[2], 1,    {220, 1}, {256, 4}},
    });
    const SoundCpuRegisters& r = sound_registers;
    // pc comes from sound_cpu and not from the registers, yet it is saved in the same block: last
    // in ours, first in the older one.
    follow("ARE", {
        {r.psw, 0xE5, {0, 1}, {4, 4}},  {r.y,          0x11,   {1, 1}, {9, 1}},
        {r.a,   0x22, {2, 1}, {8, 1}},  {r.x,          0x33,   {3, 1}, {12, 4}},
        {r.s,   0x44, {4, 1}, {16, 4}}, {sound_cpu.pc, 0xFEDC, {5, 2}, {0, 4}},
    });
}

TEST_F(StateLayout, SoundDsp) {
    // The DSP registers begin at 17 in the older APU block, as dsp_registers[127] at 144 in the
    // table of SoundCpu shows. This has to be set before follow copies the background.
    background["APU"][17 + DSP_EDL] = 1;  // the echo has a ring
    const DspState& dsp = dsp_state;
    // The volumes have unlike sizes and signs, so left and right, or main and echo, cannot change
    // places unnoticed.
    follow("SOU", {
        {dsp.master_volume_left, -100, {0, 2},  {0, 2}},
        {dsp.master_volume_right, 101, {2, 2},  {2, 2}},
        {dsp.echo_volume_left,   -102, {4, 2},  {4, 2}},
        {dsp.echo_volume_right,   103, {6, 2},  {6, 2}},
        {dsp.echo_position,      1000, {16, 4}, {16, 4}},
        {dsp.pitch_mod_voices,   0xFE, {32, 4}, {32, 4}},
        {dsp.reserved[2],  0x12345678, {44, 4}, {44, 4}},
    });
    const DspVoice& voice = dsp.voices[7];
    // The last of eight voices, at 117 bytes a record in our format and 8356 in the older one. The
    // older offsets leap from 0x0010 to 0x2014: 8 KB lie between phase and loop that no row
    // follows. Values such as 70000 need more than 16 bits, and an env_direction of -1 must
    // survive as a signed 4-byte number.
    follow("SOU", {
        {voice.state,         3,      {0, 4},   {0x0000, 4}},
        {voice.noise,         1,      {4, 4},   {0x0004, 4}},
        {voice.volume_left,   -90,    {8, 2},   {0x0008, 2}},
        {voice.volume_right,  91,     {10, 2},  {0x000A, 2}},
        {voice.pitch,         70000,  {12, 4},  {0x000C, 4}},
        {voice.phase,         0xFEDC, {16, 4},  {0x0010, 4}},
        {voice.loop,          1,      {20, 1},  {0x2014, 4}},
        {voice.env_level,     127,    {21, 4},  {0x2018, 4}},
        {voice.eff_left,      -80,    {25, 2},  {0x201C, 2}},
        {voice.eff_right,     81,     {27, 2},  {0x201E, 2}},
        {voice.env_target,    95,     {29, 2},  {0x2020, 2}},
        {voice.env_counter,   0xABCD, {31, 4},  {0x2024, 4}},
        {voice.env_step,      70001,  {35, 4},  {0x2028, 4}},
        {voice.env_direction, -1,     {39, 4},  {0x202C, 4}},
        {voice.attack_ms,     4100,   {43, 4},  {0x2030, 4}},
        {voice.decay_ms,      1200,   {47, 4},  {0x2034, 4}},
        {voice.sustain_ms,    38000,  {51, 4},  {0x2038, 4}},
        {voice.release_ms,    8,      {55, 4},  {0x203C, 4}},
        {voice.sustain_level, 7,      {59, 4},  {0x2040, 4}},
        {voice.sample,        -20000, {63, 2},  {0x2044, 2}},
        {voice.decoded[15],   -20001, {95, 2},  {0x2064, 2}},
        {voice.prev1,         -20002, {97, 2},  {0x2066, 2}},
        {voice.prev2,         -20003, {99, 2},  {0x2068, 2}},
        {voice.srcn,          200,    {101, 2}, {0x206A, 2}},
        {voice.block_end,     1,      {103, 1}, {0x206C, 4}},
        {voice.block_address, 0xCDEF, {105, 4}, {0x2074, 4}},
        {voice.sample_index,  15,     {109, 4}, {0x2078, 4}},
        {voice.env_mode,      9,      {113, 4}, {0x2080, 4}},
    }, 48 + 7 * 117, 0x30 + 7 * 8356);
}

TEST_F(StateLayout, Sa1) {
    // Must come before the state is saved: the blocks SA1 and SAR are fetched by name below, and
    // fetching an absent block throws.
    insert(SA1_CARTRIDGE);
    // Written out in our own format, high byte first: 4 bytes of flags, a single 7, the interrupt
    // sources, the waiting flag, math_a and math_b at 2 bytes each, math_mode at 4, math_result at
    // 8, and a last byte of 1.
    const Bytes state = {0, 0, 0x08, 0x01,  7,  0xA0,  1,  0xFF, 0xFE,  0x12, 0x34,  0, 0, 0, 2,
                         0xFF, 0xFF, 0xFF, 0x81, 0x23, 0x45, 0x67, 0x89,  1};
    const Bytes registers = {0xC0, 0x40,  0, 0xC3,  1, 2,  3, 4,  5, 6,  7, 8,  9, 10,  0x80, 0x11};
    // clang-format on
    BlockFile file = saved();
    // The copy overwrites the start of the payload and does not check its length, so the block
    // must be at least as long as the array.
    std::ranges::copy(state, file["SA1"].begin());
    std::ranges::copy(registers, file["SAR"].begin());
    load(file);

    EXPECT_EQ(sa1_state.flags, SA1_EVENT_IRQ | SA1_EVENT_STP);
    EXPECT_EQ(sa1_state.irq_sources, 0xA0);
    EXPECT_TRUE(sa1_state.waiting_for_interrupt);
    // 0xFF 0xFE read as a signed 16-bit number.
    EXPECT_EQ(sa1_state.math_a, -2);
    EXPECT_EQ(sa1_state.math_b, 0x1234);
    EXPECT_EQ(sa1_state.math_mode, 2U);
    // The eight bytes 0xFFFFFF8123456789 as a signed number: 0x10000000000 - 0x8123456789 is
    // 0x7EDCBA9877, with a minus sign.
    EXPECT_EQ(sa1_state.math_result, -0x7EDCBA9877);
    // The last two register bytes, 0x80 and 0x11.
    EXPECT_EQ(sa1_registers.pc, 0x8011);
    // Comparing whole blocks covers the bytes that have no check of their own above, such as the 7
    // and most of the registers: each must be loaded and saved again unchanged.
    EXPECT_EQ(saved()["SA1"], file["SA1"]);
    EXPECT_EQ(saved()["SAR"], file["SAR"]);
}

}  // namespace
