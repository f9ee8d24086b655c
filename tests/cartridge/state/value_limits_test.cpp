#include <random>

#include "cartridge/state/old_state_builder.h"
#include "cartridge/state/state_test.h"
#include "cartridge/state/zsnes_state_builder.h"
#include "core/cpu.h"
#include "core/dma.h"
#include "core/io_registers.h"
#include "core/ppu.h"
#include "sa1/sa1.h"
#include "support/diagnostics.h"

namespace {

class StateLimits : public StateTest {
protected:
    // A CPU that has been sent astray has much to complain of.
    StateLimits() { diagnostic_streams = {nullptr, nullptr}; }
    ~StateLimits() override { diagnostic_streams = {}; }

    // Extremes find more than even noise does.
    void scramble(std::span<uint8_t> bytes) {
        constexpr uint8_t extremes[] = {0x00, 0x7F, 0x80, 0xFF};
        for (uint8_t& byte : bytes) byte = random() % 2 ? random() : extremes[random() % 4];
    }

    std::mt19937 random;
};

TEST_F(StateLimits, WhateverTheRegistersCanBeSetToSurvives) {
    for (int round = 0; round < 100; ++round) {
        for (int access = 0; access < 500; ++access) {
            io_write_ppu(random(), INIDISP + random() % (SETINI - INIDISP + 1));
            io_write_ppu(random(), OAMDATA);
            io_write_ppu(random(), WMADDL + random() % 3);
            io_read_ppu(MPYL + random() % (STAT78 - MPYL + 1));
            io_write_cpu(random(), NMITIMEN + random() % (MDMAEN - NMITIMEN));
            io_write_cpu(random(), DMA_REGISTERS + random() % 0x80);
        }
        BlockFile before = saved();
        load(before);
        BlockFile after = saved();
        for (const char* tag : {"REG", "PPU", "DMA", "FIL"})
            ASSERT_EQ(after[tag], before[tag]) << tag;
    }
}

TEST_F(StateLimits, WhatTheyCannotIsBroughtIntoRange) {
    insert(SA1_CARTRIDGE);
    BlockFile file = saved();
    for (const char* tag : {"CPU", "REG", "PPU", "DMA", "SAR"}) std::ranges::fill(file[tag], 0x7F);
    file["REG"][3] = file["SAR"][3] = 0;  // emulation mode with 16-bit registers
    file["PPU"][2034] = 0;                // mosaic with no size
    load(file);

    EXPECT_LE(cpu_state.cycles, 10'000'000);
    EXPECT_EQ(cpu_state.fast_rom_speed, 8);
    EXPECT_EQ(cpu_registers.p, 0x130);
    EXPECT_EQ(cpu_registers.x, 0x7F);
    EXPECT_EQ(sa1_registers.x, 0x7F);
    EXPECT_EQ(ppu.screen_height, 239);
    EXPECT_EQ(ppu.bg_mode, 7);
    EXPECT_EQ(ppu.brightness, 15);
    EXPECT_EQ(ppu.bg[3].map_size, 3);
    EXPECT_FALSE(ppu.mosaic[0]);
    EXPECT_EQ(ppu.vram_remap_count, 0);
    EXPECT_EQ(ppu.obj[127].x, 0x17F - 0x200);
    EXPECT_EQ(ppu.obj[127].palette, 7);
    EXPECT_LT(ppu.wram_port_address, RAM_SIZE);
    EXPECT_EQ(dma_channels[7].transfer_mode, 7);
}

// A frame may end on CLI or SEI, whose old I still masks the IRQ at the next boundary.
TEST_F(StateLimits, TheIThatMasksTheNextIrqSurvives) {
    cpu_state.flags = EVENT_IRQ | EVENT_IRQ_MASK_LATE;
    cpu_state.irq_sources = IRQ_V_TIMER;
    load(saved());
    EXPECT_EQ(cpu_state.flags, EVENT_IRQ | EVENT_IRQ_MASK_LATE);
}

// What goes wrong here shows as a crash, a hang or a sanitizer's report.
TEST_F(StateLimits, NoiseInAnyFormatLoadsAndRuns) {
    for (const CartridgeRecipe& recipe : {CartridgeRecipe{}, SA1_CARTRIDGE}) {
        insert(recipe);
        const BlockFile own = saved();
        for (int round = 0; round < 8; ++round) {
            std::vector<Bytes> states;
            for (BlockFile file : {own, old_state(round % 5)}) {
                for (auto& block : file.blocks) scramble(block.payload);
                // A clock that is far ahead would keep the CPU from running at all.
                if (round % 2) std::ranges::fill(file["CPU"], 0);
                states.push_back(file.bytes());
            }
            states.push_back(ZsnesFile(true, ZsnesFile::SA1).bytes);
            scramble(std::span(states.back()).subspan(26));

            for (const Bytes& state : states) {
                load(state);
                ppu.forced_blank = false;
                ppu_runtime.render_this_frame = true;
                const uint32_t shown = headless.frames_shown;
                run_frames(2);
                EXPECT_EQ(headless.frames_shown, shown + 2);
            }
        }
    }
}

}  // namespace
