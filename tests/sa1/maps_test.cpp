#include "sa1/sa1_test.h"

namespace {

using Sa1Maps = Sa1Test;

TEST_F(Sa1Maps, EachMemoryAppearsWhereTheSa1ExpectsIt) {
    write(SA1_BMAP, {5});
    const struct {
        uint32_t address;
        const uint8_t* cell;
    } cases[] = {
        {0x000234, iram() + 0x234},           {0xBF3235, iram() + 0x235},
        {0x806001, memory_map.sram + 0xA001}, {0x007FFE, memory_map.sram + 0xBFFE},
        {0x401234, memory_map.sram + 0x1234}, {0x7D1234, memory_map.sram + 0x11234},
        {0x7F0010, memory_map.ram + 0x10010},
    };
    uint16_t value = 0x1234;
    for (const auto& c : cases) {
        sa1_write_word(++value, c.address);
        EXPECT_EQ(load_le<uint16_t>(c.cell), value) << c.address;
        EXPECT_EQ(sa1_read_word(c.address), value) << c.address;
    }
    for (const uint32_t nothing : {0x001800, 0x004016, 0x00A000, 0xC02000}) {
        sa1_write_byte(0x77, nothing);
        EXPECT_EQ(sa1_read_byte(nothing), 0) << nothing;
    }
    EXPECT_FALSE(cpu_state.sram_modified);

    write(SA1_BMAPS, {0x0D});
    EXPECT_EQ(mem_read_word(0x6001), sa1_read_word(0x6001));
}

TEST_F(Sa1Maps, ThePixelViewsChangeOnlyTheirOwnBits) {
    const struct {
        uint8_t bbf, bmap;
        uint32_t address, offset;
        uint8_t pixel, byte;  // before and after a write of 0xFF, where 0x24 was
    } cases[] = {
        {0x80, 0x00, 0x602001, 0x00800, 1, 0x2C},
        {0x80, 0x00, 0x67FFFF, 0x0FFFF, 0, 0xE4},
        {0x00, 0x00, 0x620003, 0x00001, 2, 0xF4},
        {0x00, 0x81, 0x006000, 0x00800, 4, 0x2F},
        {0x80, 0x81, 0x807FFE, 0x00FFF, 2, 0x34},
        {0x00, 0xBF, 0x007000, 0x00000, 4, 0x2F},  // the window wraps at the end of BW-RAM
        {0x80, 0xFF, 0x006000, 0x1F800, 0, 0x27},
    };
    for (const auto& c : cases) {
        write(SA1_BBF, {c.bbf});
        write(SA1_BMAP, {c.bmap});
        memory_map.sram[c.offset] = 0x24;
        EXPECT_EQ(sa1_read_byte(c.address), c.pixel) << c.address;
        sa1_write_byte(0xFF, c.address);
        EXPECT_EQ(memory_map.sram[c.offset], c.byte) << c.address;
    }
}

TEST_F(Sa1Maps, ThePixelWindowOutlivesAResetOfTheSa1) {
    memory_map.sram[0] = 0x21;
    write(SA1_BMAP, {0x85});
    start({NOP});
    write(SA1_BMAP, {0});
    EXPECT_EQ(read(0x6000, 2), (Bytes{1, 2}));
}

TEST_F(Sa1Maps, EachSlotSwitchesItsBanksAndMegabytesBeyondTheImageMirrorIt) {
    insert_sa1(3 * MEGABYTE);
    write(SA1_CXB, {0x82, 0x00, 0x07, 0x03});
    const struct {
        uint32_t whole_banks, half_banks;
        int first;
    } slots[] = {{0xC0, 0x00, 64}, {0xD0, 0x20, 0}, {0xE0, 0x80, 32}, {0xF0, 0xA0, 0}};
    for (const auto& slot : slots) {
        EXPECT_EQ(rom_at(long_address(slot.whole_banks, 0)), slot.first);
        EXPECT_EQ(rom_at(long_address(slot.whole_banks + 15, 0x8000)), slot.first + 31);
        EXPECT_EQ(rom_at(long_address(slot.half_banks, 0x8000)), slot.first);
        EXPECT_EQ(rom_at(long_address(slot.half_banks + 31, 0x8000)), slot.first + 31);
    }

    insert_sa1(0x18000);
    write(SA1_FXB, {0});
    EXPECT_EQ(rom_at(0xF18000), 0);
}

TEST_F(Sa1Maps, AResetUndoesTheSwitchesBeforeItReadsItsVector) {
    insert_sa1(4 * MEGABYTE);
    const BlockMap main_map = memory_map.read_map, sa1_map = sa1_state.read_map;
    write(SA1_CXB, {1, 2, 2, 0, 3, 0x83});
    system_reset();
    EXPECT_EQ(cpu_registers.pc, 0x8000);
    EXPECT_TRUE(memory_map.read_map == main_map && sa1_state.read_map == sa1_map);
    EXPECT_EQ(memory_map.bwram, SRAM_POSITION);
}

}  // namespace
