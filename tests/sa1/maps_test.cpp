/*
 * Stores through each CPU's bus and compares the backing memory with what either CPU reads, to pin
 * down where memory appears and who may change it. A test sets the mapping or protection registers
 * with write(), then makes its accesses. ROM layouts are told apart by the block numbers that
 * rom_at() finds. The fixture starts with write protection open, so a protection test has to close
 * it first.
 */
#include "sa1/sa1_test.h"

namespace {

using Sa1Maps = Sa1Test;

constexpr uint32_t BWRAM_BANKS = 0x400000;

TEST_F(Sa1Maps, EachMemoryAppearsWhereTheSa1ExpectsIt) {
    // Block 5 of 8 KB starts at 5 * 0x2000 = 0xA000, so 0x806001 lands on 0xA001.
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

    // The main CPU's window is expected to go by the low three bits: 0x0D & 7 is 5, the block that
    // the SA-1's window still shows.
    write(SA1_BMAPS, {0x0D});
    EXPECT_EQ(mem_read_word(0x6001), sa1_read_word(0x6001));
}

// The first 256 << BWPA bytes, with BWPA at most 10, refuse writes until SBWE or CBWE opens them.
TEST_F(Sa1Maps, TheProtectedStartOfBwRamRefusesBothCpusUntilEitherOpensIt) {
    const struct {
        uint8_t sbwe, cbwe, bwpa;
        uint32_t first_writable;
    } cases[] = {
        {0x00, 0x00, 0x00, 0x100},     {0x00, 0x00, 0x02, 0x400}, {0x7F, 0x7F, 0x09, 0x20000},
        {0x00, 0x00, 0x0F, SRAM_SIZE}, {0x80, 0x00, 0x0F, 0},     {0x00, 0x80, 0x0F, 0},
    };
    for (const auto& c : cases) {
        write(SA1_SBWE, {c.sbwe, c.cbwe, c.bwpa});
        // For a first_writable of 0 the subtraction wraps to 0xFFFFFFFF, which the size check
        // skips, as it does the offset just past a wholly closed BW-RAM.
        for (const uint32_t offset : {0U, c.first_writable - 1, c.first_writable}) {
            if (offset >= SRAM_SIZE) continue;
            const uint32_t address = BWRAM_BANKS + offset;
            const bool writable = offset >= c.first_writable;
            memory_map.sram[offset] = 0;
            mem_write_byte(0x11, address);
            EXPECT_EQ(memory_map.sram[offset], writable ? 0x11 : 0) << +c.bwpa << " " << offset;
            sa1_write_byte(0x22, address);
            EXPECT_EQ(memory_map.sram[offset], writable ? 0x22 : 0) << +c.bwpa << " " << offset;
        }
    }

    // The windows and the pixel view are BW-RAM too.
    write(SA1_SBWE, {0, 0, 0});
    std::fill_n(memory_map.sram, 0x200, 0);
    mem_write_word(0x1111, 0x0060FF);
    sa1_write_word(0x2222, 0x00600F);
    // At two pixels to a byte, pixel 0x20 lies in byte 0x10, so the last check covers it along
    // with the word at 0xF.
    sa1_write_byte(0x3, 0x600020);
    EXPECT_EQ(bytes_at(memory_map.sram + 0xFF, 2), (Bytes{0, 0x11}));
    EXPECT_EQ(bytes_at(memory_map.sram + 0xF, 2), (Bytes{0, 0}));
}

TEST_F(Sa1Maps, EachCpuWritesOnlyThePartsOfIramThatItsRegisterOpens) {
    write(SA1_SIWP, {0x02, 0x04});  // 0x3100-0x31FF to the main CPU, 0x3200-0x32FF to the SA-1
    for (const uint16_t offset : {0x000, 0x100, 0x200, 0x7FE}) {
        mem_write_byte(0x11, SA1_IRAM + offset);
        sa1_write_byte(0x22, offset + 1);
    }
    EXPECT_EQ(bytes_at(iram(), 2), (Bytes{0, 0}));
    EXPECT_EQ(bytes_at(iram() + 0x100, 2), (Bytes{0x11, 0}));
    EXPECT_EQ(bytes_at(iram() + 0x200, 2), (Bytes{0, 0x22}));
    EXPECT_EQ(bytes_at(iram() + 0x7FE, 2), (Bytes{0, 0}));

    write(SA1_SIWP, {0x01});
    // Bit 0 opens only 0x00 to 0xFF: the low byte lands at 0xFF, while 0x100 keeps the 0x11 from
    // the loop.
    mem_write_word(0x4444, SA1_IRAM + 0xFF);
    EXPECT_EQ(bytes_at(iram() + 0xFF, 2), (Bytes{0x44, 0x11})) << "half of a word";
}

TEST_F(Sa1Maps, ThePixelViewsChangeOnlyTheirOwnBits) {
    // From its low bits up, 0x24 holds the 2-bit pixels 0, 1, 2, 0 or the 4-bit pixels 4, 2. With
    // BBF at 0x80, pixel 0x2001 is number 1 of byte 0x800, and filling its bits 2 and 3 gives
    // 0x2C. In the window, BMAP's low bits count steps of 0x800 bytes, so 0xBF starts at 0x3F *
    // 0x800 = 0x1F800.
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
    // This moves the window to offset 0. Read plainly, the byte there would be 0x21; 1 and 2 are
    // its low and high halves, so the window still shows pixels.
    write(SA1_BMAP, {0});
    EXPECT_EQ(read(0x6000, 2), (Bytes{1, 2}));
}

TEST_F(Sa1Maps, EachSlotSwitchesItsBanksAndMegabytesBeyondTheImageMirrorIt) {
    insert_sa1(3 * MEGABYTE);
    // 0x82 picks megabyte 2, whose first 32 KB block is number 64. The image has three megabytes,
    // so 7 falls back to megabyte 1 and 3 to megabyte 0.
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
    // The six values run on from the four bank registers into BMAPS and BMAP, so the reset has
    // both ROM and BW-RAM windows to put back.
    write(SA1_CXB, {1, 2, 2, 0, 3, 0x83});
    system_reset();
    EXPECT_EQ(cpu_registers.pc, 0x8000);
    EXPECT_TRUE(memory_map.read_map == main_map && sa1_state.read_map == sa1_map);
    EXPECT_EQ(memory_map.bwram, SRAM_POSITION);
}

}  // namespace
