/*
 * Builds ZSNES save states byte by byte, loads them and checks where the values land in the
 * emulator's globals. A test fills a ZsnesFile at fixed offsets, loads it with state_load_file or
 * load, then compares the CPU, PPU, sound unit or cartridge chip with what was put in. The two
 * sides often store a value differently, so many expected values are converted ones. Tests of a
 * chip insert its cartridge before loading.
 */
#include <tuple>

#include "cartridge/state/state_test.h"
#include "cartridge/state/zsnes_state_builder.h"
#include "core/cpu.h"
#include "core/dma.h"
#include "core/io_registers.h"
#include "core/ppu.h"
#include "core/settings.h"
#include "sa1/sa1.h"
#include "sound/apu.h"
#include "sound/dsp.h"
#include "sound/mixer.h"

namespace {

using testing::ElementsAre;
using testing::FieldsAre;

using ZsnesState = StateTest;

Bytes image_at(uint16_t address, size_t count) {
    return {memory_map.io_image + address, memory_map.io_image + address + count};
}

TEST_F(ZsnesState, RestoresTheCpuItsTimersAndDma) {
    ZsnesFile file(false);
    file.put_words(0x1D, {225});
    // The last of these eight words falls at 0x29 + 14 = 0x37 and so replaces the program counter
    // of 0x8000 that the constructor put there. 0x7E7F is two bank bytes, 0x7F first in the file.
    file.put_words(0x29, {0xA1A2, 0x7E7F, 0x1FF0, 0x0300, 0x1234, 0x5678, 0x0085, 0x2000});
    file.put(0x4A, {0xB1, 0x82});
    file.put_words(0x4C, {300});
    file.put_words(0xA27, {310});
    file.put(0xB9, {1, 2, 3, 4, 5, 6, 7});
    file.put_words(0xC0, {320, 260});
    file.put_words(0xE9, {0xFEDC, 1});
    // A DMA channel takes sixteen bytes, so channel 7 is at 0x70. In 0x43, bit 6 makes HDMA
    // indirect and the low three bits choose mode 3; 0x34, 0x12 is the address 0x1234.
    file.put(0xED + 0x70, {0x43, 0x0D, 0x34, 0x12, 0x7E});
    file.put(0x16E, {1, 0, 0x80});
    // Bank 0x7E starts at the beginning of work RAM, so this is 7E:2000, where the program counter
    // points. The two bytes are a branch to itself.
    file.put(ZsnesFile::RAM + 0x2000, {0x80, 0xFE});
    file.put(ZsnesFile::VRAM + 0xFFFF, {0x99});
    ASSERT_TRUE(state_load_file(folder.write("game.zst", file.bytes)));

    EXPECT_THAT(cpu_registers,
                FieldsAre(0x2000, 0x7E, 0x7F, 0x0085, 0xA1A2, 0x0300, 0x1FF0, 0x1234, 0x5678));
    EXPECT_EQ(memory_map.arena[cpu_state.pc_base + cpu_state.pc], 0x80);
    EXPECT_EQ(memory_map.vram[0xFFFF], 0x99);
    EXPECT_EQ(cpu_state.scan_line, 225);
    EXPECT_EQ(cpu_state.irq_sources, 3);
    EXPECT_THAT(std::tie(ppu.v_irq_enabled, ppu.h_irq_enabled, ppu.irq_v_line, ppu.irq_h_timer),
                FieldsAre(true, true, 300, 310));
    EXPECT_THAT(std::tie(ppu.hv_latched_h, ppu.hv_latched_v), FieldsAre(320, 260));
    EXPECT_EQ(ppu.wram_port_address, 0x1FEDCU);
    EXPECT_THAT(image_at(NMITIMEN, 6), ElementsAre(0xB1, 0, 1, 0, 2, 3));
    EXPECT_THAT(image_at(RDNMI, 8), ElementsAre(0x82, 0, 0, 0, 4, 5, 6, 7));
    const DmaChannel& dma = dma_channels[7];
    EXPECT_THAT(std::tie(dma.hdma_indirect, dma.transfer_mode, dma.b_address, dma.a_address),
                FieldsAre(true, 3, 0x0D, 0x1234));
    EXPECT_EQ(ppu_runtime.hdma_mask, 0x80);
    EXPECT_FALSE(settings.sound_emulation);
    EXPECT_TRUE(sound_output.mute);
}

TEST_F(ZsnesState, RestoresTheBackgroundsAndTheScreen) {
    ZsnesFile file(false);
    file.put(0x4E, {15, 0, 0x80});
    file.put(0x66, {1, 1, 0b1000, 3, 0b1010});
    // The file has byte addresses for BG4's map and tiles, while ppu.bg has word addresses: 0xF800
    // becomes 0x7C00, and the 0x6000 at 0x95 becomes 0x3000.
    file.put_words(0x71, {0xF800});
    file.put(0x8E, {2});
    file.put_words(0x95, {0x6000});
    file.put_words(0x9D, {0xFFFE});
    file.put_words(0xA7, {0x0123});
    file.put(0xAC, {1, 0x34, 0x12, 0, 0, 0x40, 0, 0, 0x17, 0x02, 0, 239});
    // After the four window edges, two nibbles at a time make one register: 2 and 3 give W12SEL
    // 0x32, 8 and 12 give 0xC8, 0 and 10 give 0xA0. 0xE4 holds four two-bit operators, lowest
    // first, hence 0, 1, 2, 3; 0x06 gives 2 and 1.
    file.put(0xC7, {10, 20, 30, 40, 2, 3, 8, 12, 0, 10, 0xE4, 0x06, 0x11, 0x12, 0x81});
    file.put_words(0xD6, {1, 2, 3, 4, 5, 0xFFFA, 0, 0x2211, 0x33});
    file.put(0x20A, {5, 6, 7, 0, 0x02, 0x41});
    file.put_words(0x618 + 2 * 255, {0x001F});
    file.put(0xA18, {0x81});
    file.put(0xA26, {0x04});
    load(file.bytes);

    EXPECT_THAT(std::tie(ppu.brightness, ppu.forced_blank, ppu.screen_height, ppu.bg_mode,
                         ppu.bg3_priority, ppu.mosaic_size),
                FieldsAre(15, true, 239, 1, true, 4));
    EXPECT_THAT(ppu.mosaic, ElementsAre(false, true, false, true));
    EXPECT_THAT(ppu.bg[3], FieldsAre(0x7C00, -2, 0x0123, true, 0x3000, 2));
    EXPECT_THAT(std::tie(ppu_runtime.vram_first_read, ppu.vram_address, ppu.vram_inc_on_high,
                         ppu.vram_increment, ppu.cgram_address),
                FieldsAre(true, 0x1234, true, 32, 0x40));
    EXPECT_THAT(ppu.window_position, ElementsAre(10, 20, 30, 40));
    EXPECT_THAT(image_at(W12SEL, 3), ElementsAre(0x32, 0xC8, 0xA0));
    EXPECT_THAT(ppu.window1_enable, ElementsAre(true, true, false, false, false, true));
    EXPECT_THAT(ppu.window_logic, ElementsAre(0, 1, 2, 3, 2, 1));
    EXPECT_THAT(image_at(TM, 11),
                ElementsAre(0x17, 0x02, 0x11, 0x12, 0x02, 0x41, 0, 0x04, 0x11, 0x22, 0x33));
    EXPECT_THAT(std::tie(ppu.m7_a, ppu.m7_b, ppu.m7_c, ppu.m7_d, ppu.m7_x, ppu.m7_y, ppu.m7_flip_x,
                         ppu.m7_repeat),
                FieldsAre(1, 2, 3, 4, 5, -6, true, 2));
    EXPECT_THAT(std::tie(ppu.fixed_red, ppu.fixed_green, ppu.fixed_blue), FieldsAre(5, 6, 7));
    // Red moves from the low five bits of the file's colour to the top five of a 16-bit pixel:
    // 0x001F << 11 is 0xF800.
    EXPECT_EQ(ppu_runtime.colour_table[255], 0xF800);
}

TEST_F(ZsnesState, RestoresTheSprites) {
    ZsnesFile file(false);
    // obj_name_select is the distance from the first table to the second: 0x2000 - 0xC000 is
    // 0x6000 in 16 bits.
    file.put_words(0x51, {0xC000, 0, 0x2000});  // the second name table wraps round
    file.put_words(0x61, {0x0102, 0x0104, 9});
    file.put(0x17C + 4 * 127, {0xF0, 100, 0x42, 0x6B});
    // The last byte of the high table has two bits for each of sprites 124 to 127. 0xC0 sets both
    // for 127: one is bit 8 of X, so that 0x1F0 reads as -16, and the other selects the large
    // size.
    file.put(0x17C + 543, {0xC0});

    // Sizes are counts of 8x8 tiles: 4 is 16x16 and 64 is 64x64, a pair whose code is 4.
    const struct {
        uint8_t small, large, code;
    } sizes[] = {{1, 4, 0}, {1, 16, 1}, {1, 64, 2}, {4, 16, 3}, {4, 64, 4}, {16, 64, 5}, {4, 4, 6}};
    for (const auto& size : sizes) {
        file.put(0x59, {size.small, size.large});
        load(file.bytes);
        EXPECT_EQ(ppu.obj_size_select, size.code);
    }
    EXPECT_THAT(ppu.obj[127], FieldsAre(-16, 100, 0x142, false, true, 2, 5, true));
    EXPECT_THAT(std::tie(ppu.obj_name_base, ppu.obj_name_select, ppu.oam_address,
                         ppu.oam_address_reload, ppu.first_sprite),
                FieldsAre(0xC000, 0x6000, 0x102, 0x104, 9));
}

TEST_F(ZsnesState, RestoresTheSoundUnitAndKeysTheVoicesOnLast) {
    ZsnesFile file(true);
    file.put(ZsnesFile::SOUND_RAM + 0xF1, {0x80, 0x5D});
    file.put_words(ZsnesFile::SOUND_CPU, {0x0456, 0, 1, 0, 2, 0, 3, 0, 0x21, 0, 0, 0, 0xEF});
    file.put(ZsnesFile::SOUND_CPU + 0x20, {50, 0, 0, 0, 4, 5, 6, 7, 0b101, 16, 0, 32, 8, 9, 10});
    file.put(ZsnesFile::SOUND_CPU + 0x30 + 63, {0x77});
    file.put(ZsnesFile::DSP + 0x70, {100, 100, 0x00, 0x10, 9, 0, 0, 0x7F});  // voice 7
    file.put(ZsnesFile::DSP + DSP_KON, {0x80});
    // Key-off for all voices and the soft reset below would each silence voice 7 if they took
    // effect after its key-on. The checks want it still in its direct envelope, with both cleared.
    file.put(ZsnesFile::DSP + DSP_KOF, {0xFF});
    file.put(ZsnesFile::DSP + DSP_FLG, {FLG_SOFT_RESET | 0x05});
    ASSERT_TRUE(headless_init(false));
    insert();
    load(file.bytes);

    EXPECT_TRUE(settings.sound_emulation && sound_cpu.running && !sound_output.mute);
    EXPECT_THAT(sound_registers, FieldsAre(0x0456, 0x21, 1, 3, 2, 0xEF));
    EXPECT_THAT(std::tie(sound_cpu.pc, sound_cpu.direct_page, sound_io.cycles,
                         sound_io.boot_rom_mapped, sound_io.boot_shadow[63]),
                FieldsAre(0x0456, 0x100, 50, true, 0x77));
    EXPECT_THAT(sound_io.ports_out, ElementsAre(4, 5, 6, 7));
    EXPECT_THAT(sound_io.timer_enabled, ElementsAre(true, false, true));
    // A target of 0 stands for 256 steps, so the second timer gets 256 while RAM at 0xFB keeps the
    // 0.
    EXPECT_THAT(sound_io.timer_target, ElementsAre(16, 256, 32));
    EXPECT_THAT(Bytes(sound_cpu.ram + 0xFA, sound_cpu.ram + 0xFD), ElementsAre(16, 0, 32));
    EXPECT_THAT(sound_io.timer_counter, ElementsAre(8, 9, 10));
    EXPECT_EQ(sound_cpu.ram[SOUND_DSP_ADDRESS], 0x5D);
    EXPECT_EQ(sound_io.dsp_registers[DSP_FLG], 0x05);
    EXPECT_EQ(sound_io.dsp_registers[DSP_KOF], 0);
    EXPECT_EQ(dsp_state.voices[7].state, ENVELOPE_DIRECT);
    EXPECT_EQ(dsp_state.voices[7].srcn, 9);
}

TEST_F(ZsnesState, RestoresTheSuperFxRam) {
    insert(SUPERFX_CARTRIDGE);
    ZsnesFile file(true, ZsnesFile::SUPERFX);
    file.put(file.chip_section + 0xFFFF, {1, 2});
    file.bytes.back() = 3;
    load(file.bytes);
    EXPECT_EQ(memory_map.sram[0xFFFF], 1);
    // The file has a 2 here, just past the first 64 KB, yet the RAM must keep its fill value.
    EXPECT_EQ(memory_map.sram[0x10000], game_fixes.sram_fill);
    EXPECT_EQ(memory_map.io_image[0x7000 + 691], 3);
}

TEST_F(ZsnesState, RestoresTheSa1) {
    insert(SA1_CARTRIDGE);
    ZsnesFile file(false, ZsnesFile::SA1);
    const size_t sa1 = file.chip_section;
    file.put(sa1 + 12, {1, 2, 3, 4, 5, 6});
    file.put(sa1 + 28, {0x00, 0x00, 0x40});  // 0x406000 is seen at 0x6000
    file.put(sa1 + 36, {0x20, 0, 0, 0, 0, 0x45});
    // Each register takes 32 bits, hence the zero words between. The flags 0x35 and the emulation
    // flag 0x01 are separate here and join as 0x0135.
    file.put_words(sa1 + 592, {0xA1A2, 0, 0x12, 0, 0x34, 0, 0x3000, 0, 0x40, 0, 0xC0,  0,
                               0x37FF, 0, 0x35, 0, 0x01, 0, 0,      0, 0,    0, 0x9000});
    // 0x77 is the last byte of the 2 KB of internal RAM. One byte lies between that and the
    // cartridge RAM, hence the 0 before 0x88.
    file.put(sa1 + 692 + 2047, {0x77, 0, 0x88});
    load(file.bytes);

    EXPECT_TRUE(sa1_state.executing);
    EXPECT_THAT(sa1_registers,
                FieldsAre(0x9000, 0xC0, 0x40, 0x0135, 0xA1A2, 0x3000, 0x37FF, 0x12, 0x34));
    EXPECT_THAT(image_at(0x2200, 10), ElementsAre(0, 0x20, 0, 1, 2, 3, 4, 5, 6, 0x45));
    EXPECT_EQ(memory_map.bwram, SRAM_POSITION + 0x6000);
    EXPECT_EQ(memory_map.io_image[0x37FF], 0x77);
    EXPECT_EQ(memory_map.sram[0], 0x88);
}

TEST_F(ZsnesState, AStateThatEndsInASectionIsRefusedAndChangesNothing) {
    const auto expect_refused_if_shorter = [](const ZsnesFile& file) {
        // 26 bytes are the signature alone, RAM bytes are the header without any memory, and the
        // last size is one byte short of the whole.
        for (const size_t size : {size_t{26}, ZsnesFile::RAM, file.bytes.size() - 1}) {
            expect_refused({file.bytes.data(), file.bytes.data() + size}, "cut off");
        }
    };
    expect_refused_if_shorter(ZsnesFile(false));
    expect_refused_if_shorter(ZsnesFile(true));
    insert(SUPERFX_CARTRIDGE);
    expect_refused_if_shorter(ZsnesFile(false, ZsnesFile::SUPERFX));
    insert(SA1_CARTRIDGE);
    expect_refused_if_shorter(ZsnesFile(true, ZsnesFile::SA1));
}

}  // namespace
