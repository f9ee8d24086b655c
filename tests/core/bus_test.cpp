/*
 * Reads, writes and runs code through the processor's address space, then compares with the host
 * arrays behind it or with the cycles charged. The tests cover mirrors, wraps, access costs,
 * battery RAM windows, open bus and code that crosses between kinds of memory. Some insert another
 * cartridge first, which replaces the one that the fixture set up.
 */
#include "core/core_test.h"

namespace {

using Bus = CoreTest;

TEST_F(Bus, WordsFollowTheMirrorsAndWrapsOfWorkRam) {
    // The last two columns are positions in the 128 KB of work RAM. The word at 0x001FFF runs on
    // into 0x2000 of that RAM instead of the mirror's start, and the one at 0x7FFFFF wraps to
    // position 0.
    const struct {
        uint32_t address, low, high;
    } cases[] = {
        {0x001234, 0x1234, 0x1235}, {0xBF0010, 0x10, 0x11},      {0x7F1234, 0x11234, 0x11235},
        {0x001FFF, 0x1FFF, 0x2000}, {0x7EFFFF, 0xFFFF, 0x10000}, {0x7FFFFF, 0x1FFFF, 0},
    };
    for (const auto& c : cases) {
        mem_write_word(0xBEEF, c.address);
        EXPECT_EQ(memory_map.ram[c.low] | memory_map.ram[c.high] << 8, 0xBEEF) << c.address;
        EXPECT_EQ(mem_read_word(c.address), 0xBEEF) << c.address;
    }
}

TEST_F(Bus, EachKindOfBlockHasItsCost) {
    const auto cost = [](uint32_t address) {
        cpu_state.cycles = 0;
        mem_read_byte(address);
        return cpu_state.cycles;
    };
    // With this bit set, ROM costs 6 cycles in the banks from 0x80 up and still 8 in the lower
    // ones.
    write(MEMSEL, {1});
    const std::pair<uint32_t, int32_t> cases[] = {
        {0x000000, 6}, {0x002100, 6}, {0x004016, 12}, {0x004200, 6},
        {0x008000, 8}, {0x808000, 6}, {0x700000, 8},
    };
    for (const auto& [address, cycles] : cases) EXPECT_EQ(cost(address), cycles) << address;
    write(MEMSEL, {0});
    EXPECT_EQ(cost(0x808000), 8);
}

TEST_F(Bus, BatteryRamIsFoldedIntoItsWindows) {
    mem_write_word(0x1234, 0x710802);  // 2 KB repeat all over the LoROM banks
    EXPECT_EQ(load_le<uint16_t>(memory_map.sram + 2), 0x1234);
    EXPECT_TRUE(cpu_state.sram_modified);

    insert({.size = 0x10000, .hirom = true, .sram_size = 5});
    mem_write_word(0x5678, 0x316002);
    // Each bank shows 8 KB at 0x6000, so bank 0x31 continues where 0x30 ends: 0x2000 + 2. Bank
    // 0xB1 shows the same bytes.
    EXPECT_EQ(load_le<uint16_t>(memory_map.sram + 0x2002), 0x5678);
    EXPECT_EQ(mem_read_word(0xB16002), 0x5678);
}

TEST_F(Bus, RomAndAbsentMemoryIgnoreWrites) {
    insert({.size = 0x10000, .hirom = true, .program = {0x11, 0x22}});
    for (const uint32_t address : {0x008000, 0x306000, 0x006A34}) mem_write_word(0xFFFF, address);
    EXPECT_EQ(mem_read_word(0x008000), 0x2211);
    EXPECT_EQ(mem_read_word(0x306000), 0x6060) << "the battery RAM's fill value";
    // Each byte reads as the upper byte of its own address: 0x6A at 0x6AFF, then 0x6B at 0x6B00.
    EXPECT_EQ(mem_read_word(0x006AFF), 0x6B6A) << "open bus";
}

TEST_F(Bus, AWordAcrossTwoBlocksIsTwoAccesses) {
    put(0x00FFFF, {0x34});
    put(0x000000, {0x12});
    cpu_state.cycles = 0;
    // The second byte comes from the start of the same bank, not from bank 1. ROM charges 8 cycles
    // for its byte and work RAM 6.
    EXPECT_EQ(mem_read_word(0x00FFFF), 0x1234);
    EXPECT_EQ(cpu_state.cycles, 8 + 6);
}

TEST_F(Bus, CodeAndDataInTheRegistersAreFoundAtTheRegistersOwnAddresses) {
    constexpr uint8_t JSR = 0x20, JSL = 0x22, RTS = 0x60, RTL = 0x6B, LDA_IMM = 0xA9;
    const struct {
        uint32_t address;
        uint8_t call, back, value;
    } cases[] = {
        {WH0, JSR, RTS, 0x11},  // from the upper half of the bank into the lower
        {dma_register(2, DMAP), JSL, RTL, 0x22},
        {0x800000 + dma_register(6, DMAP), JSL, RTL, 0x33},
    };
    for (const auto& c : cases) {
        const uint8_t routine[] = {LDA_IMM, c.value, c.back};
        for (uint32_t i = 0; i < 3; ++i) mem_write_byte(routine[i], c.address + i);
        const Bytes call = c.call == JSL ? Bytes{JSL, low_byte(c.address), high_byte(c.address),
                                                 low_byte(c.address >> 16)}
                                         : Bytes{JSR, low_byte(c.address), high_byte(c.address)};
        start(call, {.p = FLAG_MEMORY_8, .s = 0x1FF});
        // The call, the load and the return; afterwards the program counter must stand just behind
        // the call.
        for (int i = 0; i < 3; ++i) step();
        EXPECT_EQ(cpu_registers.pc, START + call.size()) << c.address;
        EXPECT_EQ(low_byte(cpu_registers.a), c.value) << c.address;

        // A DMA reads the same bytes.
        mem_write_word(0x0400, WMADDL);
        write(WMADDH, {0});
        write(dma_register(0, DMAP), {0});
        write(dma_register(0, BBAD), {low_byte(WMDATA)});
        // Channel 0 carries the copy, so setting it up leaves the routines in the registers of
        // channels 2 and 6 intact.
        mem_write_word(offset_of(c.address), dma_register(0, A1TL));
        write(dma_register(0, A1B), {low_byte(c.address >> 16)});
        mem_write_word(3, dma_register(0, DASL));
        write(MDMAEN, {0x01});
        EXPECT_EQ(get(0x0400, 3), Bytes(std::begin(routine), std::end(routine))) << c.address;
    }
}

// The lower half of a bank holds work RAM, the registers and the cartridge's windows side by side,
// so a jump there may land in other memory than the one it leaves.
TEST_F(Bus, AJumpWithinTheLowerHalfOfABankFetchesFromTheMemoryItLandsIn) {
    constexpr uint8_t JSR = 0x20, RTS = 0x60, LDA_IMM = 0xA9, LDX_IMM = 0xA2;
    constexpr uint32_t CALLER = 0x000200;  // in work RAM
    const uint32_t routine = dma_register(3, DMAP);
    const uint8_t in_registers[] = {LDA_IMM, 0x44, RTS};
    for (uint32_t i = 0; i < 3; ++i) mem_write_byte(in_registers[i], routine + i);
    const Bytes caller = {JSR, low_byte(routine), high_byte(routine), LDX_IMM, 0x55};
    for (uint32_t i = 0; i < caller.size(); ++i) mem_write_byte(caller[i], CALLER + i);

    cpu_registers = {.p = FLAG_MEMORY_8 | FLAG_INDEX_8, .s = 0x1FF};
    mem_set_pc_base(CALLER);
    // JSR, LDA, RTS and LDX. The last proves that the return switched fetching back to work RAM,
    // and not just the program counter.
    for (int i = 0; i < 4; ++i) step();
    EXPECT_EQ(low_byte(cpu_registers.a), 0x44) << "the routine in the registers ran";
    EXPECT_EQ(low_byte(cpu_registers.x), 0x55) << "and came back to work RAM";
    EXPECT_EQ(cpu_registers.pc, CALLER + caller.size());
}

TEST_F(Bus, OnlyAnSdd1CartridgeSwitchesBanks) {
    // Comparing host positions shows a switch even if both banks held equal bytes.
    const Position before = mem_host_pointer(0xC00000);
    write(0x4804, {3});
    EXPECT_EQ(mem_host_pointer(0xC00000), before);
}

}  // namespace
