#include "core/dma.h"

#include "core/core_test.h"

namespace {

class Dma : public CoreTest {
protected:
    static constexpr uint8_t FIXED = 0x08, DECREMENT = 0x10, INDIRECT = 0x40, TO_A_BUS = 0x80;

    void SetUp() override {
        CoreTest::SetUp();
        put(0x7E2000, {1, 2, 3, 4, 5, 6});
        write(VMAIN, {0x80});
    }

    static void set_up(uint8_t control, uint16_t port, uint32_t address, uint16_t count = 0) {
        write(dma_register(3, DMAP), {control});
        write(dma_register(3, BBAD), {low_byte(port)});
        mem_write_word(address, dma_register(3, A1TL));
        write(dma_register(3, A1B), {low_byte(address >> 16)});
        mem_write_word(count, dma_register(3, DASL));
    }

    // Returns the cost.
    static int32_t transfer(uint8_t control, uint16_t port, uint32_t address, uint16_t count) {
        set_up(control, port, address, count);
        cpu_state.cycles = 0;
        io_write_cpu(1 << 3, MDMAEN);
        return cpu_state.cycles;
    }

    // What WH0 holds after each line, until the channel ends.
    static Bytes run_hdma(uint8_t control, const Bytes& table, uint16_t port = WH0) {
        put(0x7E3000, table);
        set_up(control, port, 0x7E3000);
        write(HDMAEN, {1 << 3});
        hdma_start_frame();
        Bytes seen;
        while (seen.size() < 240 && hdma_do_line(ppu_runtime.hdma_mask)) {
            seen.push_back(std::exchange(memory_map.io_image[WH0], 0));
        }
        return seen;
    }
};

TEST_F(Dma, ModesSpreadBytesOverRegisters) {
    const Bytes last_written[] = {{6, 0, 0, 0}, {5, 6, 0, 0}, {6, 0, 0, 0}, {6, 4, 0, 0},
                                  {5, 6, 3, 4}, {5, 6, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    for (uint8_t mode = 0; mode < 8; ++mode) {
        std::fill_n(memory_map.io_image + WH0, 4, 0);
        EXPECT_EQ(transfer(mode, WH0, 0x7E2000, 6), 6 * 8);
        EXPECT_EQ(Bytes(memory_map.io_image + WH0, memory_map.io_image + WH0 + 4),
                  last_written[mode])
            << +mode;
        EXPECT_EQ(mem_read_word(dma_register(3, A1TL)), 0x2006);
        EXPECT_EQ(mem_read_word(dma_register(3, DASL)), 0);
    }
}

TEST_F(Dma, TransfersToVramStepAsTheyAreTold) {
    put(0x7EFFFF, {9});
    put(0x7E0000, {8, 7});
    const struct {
        uint8_t control, vmain;
        uint32_t source;
        Bytes expected;
        uint16_t end_address;
    } cases[] = {
        {1, 0x80, 0x7E2000, {1, 2, 3, 0, 0, 0}, 1},
        {1 | FIXED, 0x80, 0x7E2001, {2, 2, 2, 0, 0, 0}, 1},
        {1 | DECREMENT, 0x80, 0x7E2005, {6, 5, 4, 0, 0, 0}, 1},
        {1, 0x80, 0x7EFFFF, {9, 8, 7, 0, 0, 0}, 1},  // The source wraps within its bank.
        {1, 0x00, 0x7E2000, {1, 0, 3, 2, 0, 0}, 2},
        {0, 0x00, 0x7E2000, {1, 0, 2, 0, 3, 0}, 3},
    };
    for (const auto& c : cases) {
        std::fill_n(memory_map.vram, 6, 0);
        ppu_runtime.tile_state_8bpp[0] = TILE_BLANK;
        write(VMAIN, {c.vmain});
        mem_write_word(0, VMADDL);
        transfer(c.control, VMDATAL, c.source, 3);
        EXPECT_EQ(vram(0, 6), c.expected);
        EXPECT_EQ(ppu.vram_address, c.end_address);
        EXPECT_EQ(ppu_runtime.tile_state_8bpp[0], TILE_STALE);
    }
}

TEST_F(Dma, ACountOfZeroMovesAWholeBankAndWrapsVram) {
    mem_write_word(0x7FFF, VMADDL);
    EXPECT_EQ(transfer(1, VMDATAL, 0x7E2000, 0), 0x10000 * 8);
    EXPECT_EQ(vram(0xFFFE, 2), (Bytes{1, 2}));
    EXPECT_EQ(vram(0, 4), (Bytes{3, 4, 5, 6}));
}

TEST_F(Dma, FillsThePaletteOamAndWorkRam) {
    transfer(0, CGDATA, 0x7E2000, 4);
    EXPECT_EQ(ppu.cgram[1], 0x0403);
    transfer(2, OAMDATA, 0x7E2000, 6);
    EXPECT_EQ(ppu.obj[1].y, 6);
    transfer(0, WMDATA, 0x7E2000, 2);
    EXPECT_EQ(mem_read_word(0), 0x0201);
}

TEST_F(Dma, ReadsRegistersIntoMemoryAndDoesNotNest) {
    write(CGDATA, {0x08, 0x22});
    write(CGADD, {0});
    transfer(TO_A_BUS | DECREMENT, RDCGRAM, 0x7F0001, 2);
    EXPECT_EQ(get(0x7F0000, 2), (Bytes{0x22, 0x08}));

    write(CGADD, {0});
    transfer(TO_A_BUS | FIXED, RDCGRAM, MDMAEN, 1);  // starts its own channel again
    EXPECT_TRUE(ppu.cgram_read_phase) << "one byte was read";
}

TEST_F(Dma, ATransferBetweenRegistersIsNotFree) {
    EXPECT_EQ(transfer(TO_A_BUS | FIXED, RDCGRAM, WH0, 1000), 1000 * 6);
}

TEST_F(Dma, HdmaFollowsItsTable) {
    EXPECT_EQ(run_hdma(0, {0x03, 7, 0x82, 8, 9, 0}), (Bytes{7, 0, 0, 8, 9}));
    EXPECT_EQ(run_hdma(4, {0x82, 1, 2, 3, 4, 5, 6, 7, 8, 0}), (Bytes{1, 5}));
    EXPECT_EQ(run_hdma(7, {0x01, 1, 2, 3, 4, 0}), (Bytes{2}));
    EXPECT_EQ(run_hdma(0, {0x80, 7, 0}).size(), 128U);
    EXPECT_EQ(run_hdma(1, {0x01, 1, 2, 0}, VMDATAL), Bytes{}) << "VRAM is out of its reach";

    write(dma_register(3, DASB), {0x7E});
    EXPECT_EQ(run_hdma(INDIRECT, {0x82, 0x00, 0x20, 0x02, 0x04, 0x20, 0}), (Bytes{1, 2, 5, 0}));
    EXPECT_EQ(mem_read_word(dma_register(3, DASL)), 0x2005);
}

TEST_F(Dma, AnHdmaTableMayLieInTheRegisters) {
    const uint8_t table[] = {0x01, 0x5A, 0x00};  // in channel 7's registers
    for (uint32_t i = 0; i < 3; ++i) mem_write_byte(table[i], dma_register(7, DMAP) + i);
    set_up(0, WH0, dma_register(7, DMAP));
    write(HDMAEN, {1 << 3});
    hdma_start_frame();
    hdma_do_line(ppu_runtime.hdma_mask);
    EXPECT_EQ(memory_map.io_image[WH0], 0x5A);
}

TEST_F(Dma, AnHdmaChannelThatWasNeverSetUpMovesNothing) {
    put(0xFFFFFF, {0x83});
    write(HDMAEN, {0x01});
    hdma_start_frame();
    EXPECT_EQ(hdma_do_line(0x01), 0x01);
    EXPECT_EQ(dma_channels[0].table_address, 0);
    EXPECT_EQ(memory_map.io_image[0x21FF], 0);
}

}  // namespace
