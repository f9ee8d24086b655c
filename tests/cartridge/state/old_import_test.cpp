// What differs from version to version. block_layouts_test.cpp has the places of the fields.
#include "cartridge/state/old_state_builder.h"
#include "cartridge/state/state_test.h"
#include "core/cpu.h"
#include "core/ppu.h"
#include "core/settings.h"
#include "sound/apu.h"
#include "sound/mixer.h"

namespace {

using OldState = StateTest;

TEST_F(OldState, RestoresTheMemoriesAndRunsOn) {
    BlockFile file = old_state();
    // The bytes 80 FE branch to themselves, so the increment runs once. RAM at 0x100 goes from 41
    // to 42 only if the CPU really runs on from the loaded state.
    std::ranges::copy(Bytes{0xEE, 0x00, 0x01, 0x80, 0xFE}, file["RAM"].begin());  // INC $0100
    file["RAM"][0x100] = 41;
    // Sends the CPU to 00:0000, where the low RAM is mirrored and the program above begins.
    put_little_endian(file["REG"], 0, 4, 0);
    file["VRA"].back() = 1;
    file["FIL"].back() = 2;
    file["ARA"][0x8000] = 3;
    // Longer than the 0x10000 bytes that the builder gives this block. Only the first 0x10000 may
    // be taken: byte 0xFFFF becomes 4, and byte 0x10000 keeps the cartridge's fill value.
    file["SRA"].assign(SRAM_SIZE, 4);
    ASSERT_TRUE(state_load_file(folder.write("old", gzipped(file.bytes()))));
    run_frames(1);

    EXPECT_EQ(memory_map.ram[0x100], 42);
    EXPECT_EQ(memory_map.vram[0xFFFF], 1);
    EXPECT_EQ(memory_map.io_image[0x7FFF], 2);
    EXPECT_EQ(sound_cpu.ram[0x8000], 3);
    EXPECT_EQ(memory_map.sram[0xFFFF], 4);
    EXPECT_EQ(memory_map.sram[0x10000], game_fixes.sram_fill);
}

TEST_F(OldState, Version2CountsSpriteAddressesInWordsAndVersion3HasAShortClock) {
    const struct {
        int version, cycles, scan_line, name_base, name_select;
    } cases[] = {
        {0, 70, 80, 0x4000, 0x2000},
        {2, 70, 80, 0x8000, 0},
        {3, -6, 30, 0x4000, 0x2000},
        {4, 70, 80, 0x4000, 0x2000},
    };
    for (const auto& c : cases) {
        BlockFile file = old_state(c.version);
        // Both pairs of clock fields get different values, so the result tells which pair was
        // read. Version 3 must take the 2-byte pair here, -6 and 30, and extend the sign of -6;
        // the others take the 4-byte pair, 70 and 80.
        put_little_endian(file["CPU"], 0x04, 2, -6);
        put_little_endian(file["CPU"], 0x0A, 2, 30);
        put_little_endian(file["CPU"], 0x44, 4, 70);
        put_little_endian(file["CPU"], 0x4C, 4, 80);
        put_little_endian(file["PPU"], 0x9EA, 2, 0x4000);
        put_little_endian(file["PPU"], 0xCB2, 2, 0x2000);
        load(file);
        EXPECT_EQ(cpu_state.cycles, c.cycles);
        EXPECT_EQ(cpu_state.scan_line, c.scan_line);
        EXPECT_EQ(ppu.obj_name_base, c.name_base);
        EXPECT_EQ(ppu.obj_name_select, c.name_select);
    }
}

TEST_F(OldState, FieldsThatABlockIsTooShortForKeepTheirResetValues) {
    BlockFile file = old_state();
    // Sixteen bytes reach A but neither D nor S, which stay at 0 and 0x01FF.
    file["REG"].assign(16, 0x01);
    // The block ends between the flags of the second and third timers, hence true, true, false.
    file["APU"].assign(244, 0x01);
    file["ARE"].assign(8, 0x01);
    load(file);

    EXPECT_EQ(cpu_registers.a, 0x0101);
    EXPECT_EQ(cpu_registers.d, 0);
    EXPECT_EQ(cpu_registers.s, 0x01FF);
    EXPECT_EQ(sound_io.timer_enabled, (std::array{true, true, false}));
    EXPECT_EQ(sound_registers.psw, 0x01);
    EXPECT_EQ(sound_registers.s, 0xFF);
}

TEST_F(OldState, WithoutItsSoundBlocksSoundIsOff) {
    BlockFile empty_block = old_state();
    empty_block["APU"].clear();
    // A missing block and an empty one must have the same effect.
    for (const BlockFile& file : {old_state(4, false), empty_block}) {
        load(file);
        EXPECT_FALSE(settings.sound_emulation);
        EXPECT_FALSE(sound_cpu.running);
        EXPECT_TRUE(sound_output.mute);
    }
}

TEST_F(OldState, ARefusedStateChangesNothing) {
    expect_refused_wherever_cut(old_state());
    expect_refused(old_state(5).bytes(), "version 5");
    for (const std::string tag : {"HiR", "FIL", "SOU"}) {
        BlockFile file = old_state();
        file.remove(tag);
        expect_refused(file.bytes(), tag + " block is missing");
    }
}

}  // namespace
