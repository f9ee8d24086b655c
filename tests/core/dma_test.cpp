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

    // Channel 0 sends `first` bytes to WH0. Channel 1 sends the table at 0x7E3000 to the work-RAM
    // port, aimed at 0x7F0000, and has its power-on byte count; `hdma` goes to HDMAEN.
    static void start_pair(uint8_t hdma, uint16_t first) {
        write(dma_register(0, DMAP), {FIXED});
        write(dma_register(0, BBAD), {low_byte(WH0)});
        mem_write_word(0x2000, dma_register(0, A1TL));
        write(dma_register(0, A1B), {0x7E});
        mem_write_word(first, dma_register(0, DASL));

        write(dma_register(1, DMAP), {0});
        write(dma_register(1, BBAD), {low_byte(WMDATA)});
        mem_write_word(0x3000, dma_register(1, A1TL));
        write(dma_register(1, A1B), {0x7E});
        mem_write_word(0xFFFF, dma_register(1, DASL));
        put(0x7E3000, {0x01, 0x11, 0x01, 0x22, 0x00});
        write(WMADDL, {0x00});
        write(WMADDM, {0x00});
        write(WMADDH, {0x01});
        write(HDMAEN, {hdma});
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

// The B bus has eight address lines, so a pattern that runs past 0x21FF goes on at INIDISP, and
// never reaches the cartridge's registers at 0x2200.
TEST_F(Dma, PatternsWrapWithinTheBBus) {
    const auto image = [](uint16_t address, size_t count) {
        return Bytes(memory_map.io_image + address, memory_map.io_image + address + count);
    };
    const Bytes beyond = image(0x2200, 2);
    transfer(4, 0x21FE, 0x7E2000, 4);
    EXPECT_EQ(image(0x21FE, 2), (Bytes{1, 2}));
    EXPECT_EQ(image(INIDISP, 2), (Bytes{3, 4}));
    EXPECT_EQ(image(0x2200, 2), beyond);

    put(0x7F0000, {0, 0});
    write(INIDISP, {0x8A});
    transfer(TO_A_BUS | 1, 0x21FF, 0x7F0000, 2);
    EXPECT_EQ(get(0x7F0000, 2), (Bytes{0x00, 0x8A})) << "0x21FF, then INIDISP";

    write(INIDISP, {0x80});
    EXPECT_EQ(run_hdma(1, {0x01, 0x0F, 0x05, 0}, 0x21FF).size(), 1U);
    EXPECT_EQ(image(INIDISP, 1), (Bytes{0x05}));
    EXPECT_EQ(image(0x2200, 2), beyond);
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

// HDMA takes back its channel from a general DMA: at the coming H-blank of a visible line while the
// channel's table runs, else at the frame's start. Channel 1 keeps its power-on count of 65,535
// bytes; channel 0, started by the same write, goes first. A line is 1368 cycles, H-blank begins
// at 1024, a frame has 262 lines, and a byte takes 8 cycles on its way to a register.
TEST_F(Dma, AGeneralDmaStopsWhereHdmaTakesItsChannel) {
    const struct {
        int32_t line, cycle;
        bool enabled, running;  // channel 1 in HDMAEN, and its table not yet ended
        uint16_t first;         // bytes that channel 0 moves before it
        uint16_t moved;
    } cases[] = {
        {10, 0, false, false, 0, 0xFFFF},    // HDMA has no use for it
        {10, 224, true, true, 0, 100},       // to this line's H-blank
        {10, 1024, true, true, 0, 0},        // which has come
        {10, 1224, true, true, 0, 146},      // to the next line's
        {224, 1224, true, true, 0, 6345},    // after the last visible line's: to the frame's start
        {10, 0, true, false, 0, 43092},      // the table has ended for this frame
        {240, 100, true, false, 0, 3749},    // V-blank
        {10, 24, true, true, 100, 25},       // channel 0 has taken 800 cycles of the 1000
        {10, 24, true, true, 200, 0},        // and here more than all of them
        {10, 0, false, false, 200, 0xFFFF},  // nor after channel 0
    };
    for (const auto& c : cases) {
        start_pair(c.enabled ? 0x02 : 0x00, c.first);
        if (!c.running) ppu_runtime.hdma_mask = 0;
        cpu_state.scan_line = c.line;
        cpu_state.cycles = c.cycle;
        io_write_cpu(c.first != 0 ? 0x03 : 0x02, MDMAEN);

        EXPECT_EQ(ppu.wram_port_address, 0x10000U + c.moved) << c.line << " " << c.cycle;
        EXPECT_EQ(cpu_state.cycles - c.cycle, 8 * (c.first + c.moved));
        EXPECT_EQ(mem_read_word(dma_register(1, DASL)), 0xFFFF - c.moved) << "the bytes left";
        EXPECT_EQ(dma_channels[1].byte_count, 0xFFFF - c.moved);
        EXPECT_EQ(mem_read_word(dma_register(1, A1TL)), (0x3000 + c.moved) & 0xFFFF);
        EXPECT_EQ(dma_channels[1].a_address, (0x3000 + c.moved) & 0xFFFF);
    }

    settings.pal = true;  // 312 lines
    start_pair(0x02, 0);
    ppu_runtime.hdma_mask = 0;
    cpu_state.scan_line = 240;
    cpu_state.cycles = 100;
    io_write_cpu(0x02, MDMAEN);
    EXPECT_EQ(mem_read_word(dma_register(1, DASL)), 0xFFFF - 12299);
    settings.pal = false;

    // A channel that a developer's switch keeps from HDMA, although a state enables it.
    settings.hdma_disabled = true;
    start_pair(0x00, 0);
    memory_map.io_image[HDMAEN] = 0x02;
    io_write_cpu(0x02, MDMAEN);
    EXPECT_EQ(mem_read_word(dma_register(1, DASL)), 0);
}

TEST_F(Dma, ATransferIntoMemoryStopsForHdmaToo) {
    start_pair(0x02, 0);
    write(dma_register(1, DMAP), {TO_A_BUS | FIXED});
    write(dma_register(1, BBAD), {low_byte(RDCGRAM)});
    cpu_state.scan_line = 10;
    cpu_state.cycles = 424;  // 600 cycles before H-blank, at 6 a byte into work RAM
    io_write_cpu(0x02, MDMAEN);
    EXPECT_EQ(cpu_state.cycles, 1024);
    EXPECT_EQ(mem_read_word(dma_register(1, DASL)), 0xFFFF - 100);
}

// A program whose every NMI starts channels 0 and 1 together, channel 1 being its HDMA channel,
// with its power-on byte count. Channel 0's 8 KB take longer than what is left of V-blank, so HDMA
// takes channel 1 before its turn comes, and its table stays where it was.
TEST_F(Dma, HdmaKeepsItsTableWhenEveryFrameStartsItsChannelToo) {
    // LDX #$2000, STX DAS0L: channel 0's count again; LDA #3, STA MDMAEN; STZ CGADD; RTI.
    put(0x9000,
        {0xA2, 0x00, 0x20, 0x8E, 0x05, 0x43, 0xA9, 0x03, 0x8D, 0x0B, 0x42, 0x9C, 0x21, 0x21, 0x40});
    put(0xFFEA, {0x00, 0x90});
    start({0xCB, 0x80, 0xFD}, {.p = FLAG_MEMORY_8, .s = 0x1FF});  // WAI, BRA back
    start_pair(0x02, 0x2000);
    write(dma_register(1, BBAD), {low_byte(CGDATA)});
    put(0x7E2FFF, {0x00, 0x01, 0x11, 0x01, 0x22, 0x00});  // an end of table just before it
    hdma_start_frame();
    write(NMITIMEN, {NMITIMEN_NMI});
    for (int frame = 0; frame < 3; ++frame) {
        frame_run();
        EXPECT_EQ(ppu.cgram[0], 0x2211) << "frame " << frame;
        EXPECT_EQ(mem_read_word(dma_register(1, A1TL)), 0x3000);
        EXPECT_EQ(mem_read_word(dma_register(1, DASL)), 0xFFFF);
    }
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
