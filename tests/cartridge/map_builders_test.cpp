/*
 * Inserts made-up cartridges and checks where the memory maps send chosen console addresses. Each
 * test gives expect_map a recipe and a list of sights; expect_map inserts the cartridge, adds
 * sights that hold for each map, and compares the read map, the write map and the block flags with
 * them. Settings that change a map must be set before the insert, and checks after expect_map
 * speak of the cartridge inserted last.
 */
#include "cartridge/loader_test.h"
#include "sa1/sa1.h"

namespace {

// Decides what expect_map demands of the block. RAM and ROM must carry their flag, PLAIN must
// carry neither, and just ROM has a write target that differs from its read target.
enum Kind { PLAIN, RAM, ROM };

struct Sight {
    uint32_t address;
    uint32_t target;  // a position or a code
    Kind kind = PLAIN;
};

// `offset` counts from the start of the ROM area and may lie past the end of a small image, since
// some boards do not wrap.
Sight rom_at(uint32_t address, uint32_t offset) {
    return {address, ROM_POSITION + offset, ROM};
}

// Pass PLAIN for battery RAM that a map reaches without flagging its block as RAM, as in the Sa1
// test.
Sight sram_at(uint32_t address, uint32_t offset, Kind kind = RAM) {
    return {address, SRAM_POSITION + offset, kind};
}

class MapBuilders : public MachineTest {
protected:
    // Besides `sights`, every map must show the console's own memory and registers.
    void expect_map(const CartridgeRecipe& recipe, std::vector<Sight> sights) {
        insert(recipe);
        sights.insert(sights.end(), {{0x001FFF, RAM_POSITION + 0x1FFF, RAM},
                                     {0xBF2100, BLOCK_PPU_PORTS},
                                     {0x804200, BLOCK_CPU_PORTS},
                                     {0x7E8000, RAM_POSITION + 0x8000, RAM},
                                     {0x7FFFFF, RAM_POSITION + 0x1FFFF, RAM}});
        for (const Sight& sight : sights) {
            SCOPED_TRACE(testing::Message() << recipe.title << " at " << std::hex << sight.address);
            EXPECT_EQ(resolve(memory_map.read_map, sight.address), sight.target);
            // A write to ROM must end in open bus instead of changing the image.
            EXPECT_EQ(resolve(memory_map.write_map, sight.address),
                      sight.kind == ROM ? BLOCK_OPEN_BUS : sight.target);
            EXPECT_EQ(memory_map.block_is_ram[block_of(sight.address)], sight.kind == RAM);
            EXPECT_EQ(memory_map.block_is_rom[block_of(sight.address)], sight.kind == ROM);
        }
        for (uint32_t block = 0; block < BLOCK_COUNT; ++block) {
            // Of each 16 blocks, numbers 2 and 3 take 6 cycles and the rest 8: 18 % 16 / 2 is 1,
            // but 20 % 16 / 2 is 2. ASSERT leaves at the first bad block, so one fault is not
            // reported again for the blocks after it.
            ASSERT_EQ(memory_map.block_cycles[block], block % 16 / 2 == 1 ? 6 : 8) << block;
            ASSERT_LT(resolve(memory_map.read_map, block * BLOCK_SIZE + 0xFFF), ARENA_SIZE)
                << block;
        }
    }
};

TEST_F(MapBuilders, LoRom) {
    // The upper half of bank n shows 32 KB from n * 32 KB, wrapped at the image size. 0x9FFFFF
    // counts as bank 0x1F, so 0xF8000 + 0x7FFF; bank 0x20 reaches 1 MB and is back at 0.
    expect_map({.size = MB}, {rom_at(0x008000, 0),
                              rom_at(0x9FFFFF, 0xFFFFF),
                              rom_at(0x208000, 0),
                              rom_at(0x400000, 0),
                              rom_at(0x408000, 0),
                              {0x3F6001, WINDOW_RAM_POSITION + 1},
                              {0x700000, BLOCK_SRAM_LOROM, RAM},
                              {0x77FFFF, BLOCK_SRAM_LOROM, RAM},
                              rom_at(0x780000, 0xC0000),
                              rom_at(0xF00000, 0x80000)});
    // From bank 0x40 on, the lower half counts from bank 0x40 and the upper half from bank 0. In
    // bank 0x60 that gives 0x20 * 32 KB = 1 MB below, and 0x60 * 32 KB = 3 MB, wrapped to 0,
    // above.
    expect_map({.size = 3 * MB},
               {rom_at(0x600000, MB), rom_at(0x608000, 0), rom_at(0xC18000, 0x208000)});
    // The wrap applies to where a bank starts. Bank 1 starts at 32 KB, inside the image, and runs
    // on past its end; bank 2 starts at 64 KB, and 64 % 40 leaves 24.
    expect_map({.size = 40 * KB}, {rom_at(0x01FFFF, 0xFFFF), rom_at(0x028000, 24 * KB)});
    // The image is 48 KB to the map, the last 8 KB of it mostly zeros.
    expect_map({.size = 40 * KB + 100}, {rom_at(0x028000, 16 * KB)});
    expect_map({.title = "MEGAMAN X2", .type = 0xF3}, {{0x007F4F, BLOCK_C4_RAM}});
    expect_map({.type = 0x03}, {{0x006000, BLOCK_DSP1_PORTS},
                                {0x308000, BLOCK_DSP1_PORTS},
                                {0xBFFFFF, BLOCK_DSP1_PORTS},
                                {0xE00000, BLOCK_DSP1_PORTS},
                                rom_at(0x2F8000, 0),
                                rom_at(0x600000, 0),
                                rom_at(0xF00000, 0)});
}

TEST_F(MapBuilders, HiRom) {
    // Banks are 64 KB here: 0x3F8000 wraps at 3 MB to 0xF8000, and bank 0xEF is 0x2F banks after
    // 0xC0, so it ends the image.
    expect_map({.size = 3 * MB, .hirom = true}, {rom_at(0x008000, 0x8000),
                                                 rom_at(0x3F8000, 0xF8000),
                                                 rom_at(0x400000, 0),
                                                 rom_at(0xEFFFFF, 3 * MB - 1),
                                                 rom_at(0xF00000, 0),
                                                 {0x2F6000, BLOCK_OPEN_BUS},
                                                 {0x306000, BLOCK_SRAM_HIROM, RAM},
                                                 {0xBF7FFF, BLOCK_SRAM_HIROM, RAM},
                                                 {0x700000, BLOCK_SRAM_LOROM, RAM}});
    expect_map({.size = 64 * KB, .hirom = true, .type = 0x03},
               {{0x006000, BLOCK_DSP1_PORTS}, {0x306000, BLOCK_SRAM_HIROM, RAM}});
}

TEST_F(MapBuilders, ExHiRom) {
    // Banks 0xC0 to 0xFF show the first 4 MB, and the low banks what follows it. Bank 0x60 lies 2
    // MB further than bank 0x40, at 6 MB, which wraps to 0.
    expect_map({.size = 6 * MB, .hirom = true, .map_mode = 0x35, .type = 0x03},
               {rom_at(0x008000, 0x408000),
                rom_at(0x808000, 0x408000),
                rom_at(0x400000, 4 * MB),
                rom_at(0x600000, 0),
                rom_at(0xC00000, 0),
                rom_at(0xFFFFFF, 4 * MB - 1),
                {0x006000, BLOCK_OPEN_BUS},
                {0x306000, BLOCK_SRAM_HIROM, RAM}});
}

TEST_F(MapBuilders, LinearLoRom) {
    // Bank 0x20 goes to 1 MB without wrapping, although the image ends there. Banks from 0x40 on
    // are 64 KB each, so 0x418000 is 0x10000 + 0x8000.
    expect_map({.size = MB, .map_mode = 0x32}, {rom_at(0x208000, MB),
                                                rom_at(0x418000, 0x18000),
                                                rom_at(0xD10000, 0x10000),
                                                {0x006000, BLOCK_DSP1_PORTS},
                                                {0x700000, BLOCK_SRAM_LOROM, RAM}});
    // '2' is 0x32, the same map byte as above, but this header gets the plain HiROM map.
    expect_map({.size = MB, .hirom = true, .title = "Super Street Fighter", .map_mode = '2'},
               {rom_at(0x008000, 0x8000)});
}

TEST_F(MapBuilders, SuperFx) {
    const CartridgeRecipe recipe = {.size = 40 * KB, .type = 0x15};
    // The low banks do not wrap: bank 2 is at 64 KB of a 40 KB image. Banks from 0x40 on do, in
    // the middle of a bank: 0x40A000 is 40 KB in, so 0 again.
    expect_map(recipe, {rom_at(0x028000, 0x10000), rom_at(0x409000, 0x9000), rom_at(0x40A000, 0),
                        sram_at(0x806001, 1), sram_at(0x700000, 0), sram_at(0x71FFFF, 0x1FFFF),
                        rom_at(0x720000, 0)});

    const Bytes image = marked_image({.size = 2 * MB, .type = 0x15});
    insert_image(image);
    for (const uint32_t bank : {0U, 1U, 63U}) {
        const Bytes half = slice(image, bank * 32 * KB, 32 * KB);
        // Each 32 KB of the image lies twice in a row in a second copy 2 MB into the ROM area;
        // bank 1 fills 0x210000 to 0x21FFFF.
        const uint8_t* doubled = memory_map.rom + 2 * MB + bank * 64 * KB;
        EXPECT_TRUE(Bytes(doubled, doubled + 64 * KB) == half + half) << bank;
    }
}

TEST_F(MapBuilders, Sa1) {
    expect_map({.size = MB, .map_mode = 0x23, .type = 0x35},
               {{0x003001, IO_IMAGE_POSITION + 0x3001},
                {0x806000, BLOCK_BWRAM_WINDOW},
                rom_at(0xA08000, MB),
                sram_at(0x400000, 0, PLAIN),
                sram_at(0x7DFFFF, 0x1FFFF, PLAIN),
                rom_at(0xD10000, 0x10000)});
    // The second processor has maps of its own and sees at 0x0000 the memory that the main one
    // sees at 0x3000.
    EXPECT_EQ(resolve(sa1_state.write_map, 0x000001), IO_IMAGE_POSITION + 0x3001);
    EXPECT_EQ(resolve(sa1_state.read_map, 0xC10000), ROM_POSITION + 0x10000);
}

TEST_F(MapBuilders, BoardsKnownByTheirTitle) {
    // Battery RAM banks lie 32 KB apart but show 64 KB each, so 0x708000 and 0x710000 meet at
    // 0x8000, and 0x738000 comes to 128 KB and wraps to 0.
    expect_map({.title = "DERBY STALLION 96"}, {rom_at(0x3F8000, 0x1F8000),
                                                rom_at(0x808000, 2 * MB),
                                                rom_at(0xA08000, MB),
                                                rom_at(0x410000, 0x208000),
                                                rom_at(0xC18000, 0x208000),
                                                {0x006000, BLOCK_OPEN_BUS},
                                                sram_at(0x708000, 0x8000),
                                                sram_at(0x710000, 0x8000),
                                                sram_at(0x737FFF, 0x1FFFF),
                                                sram_at(0x738000, 0)});
    expect_map({.title = "THOROUGHBRED BREEDER3"},
               {rom_at(0x808000, 0), rom_at(0x408000, 2 * MB), sram_at(0x720000, 0x10000)});
    // Banks from 0x40 on repeat the low ones, with work RAM and ports included.
    expect_map({.title = "DEZAEMON"}, {rom_at(0x418000, 0x8000),
                                       {0xC02100, BLOCK_PPU_PORTS},
                                       {0x400000, RAM_POSITION, RAM},
                                       sram_at(0x702100, 0x2100)});
    expect_map({.title = "ADD-ON BASE CASSETE", .type = 0x03}, {rom_at(0x308000, 0x180000),
                                                                {0x006000, BLOCK_OPEN_BUS},
                                                                {0x670000, BLOCK_SRAM_LOROM, RAM},
                                                                rom_at(0x700000, 0x380000),
                                                                rom_at(0xE08000, 3 * MB)});
    EXPECT_EQ(memory_map.sram_mask, 0x1FFF);
}

TEST_F(MapBuilders, HiRomWithRamBanks) {
    // Must precede the insert, which builds the map.
    settings.hirom_ram_banks = true;
    expect_map({.size = MB, .hirom = true},
               {sram_at(0x105001, 0x5001), {0x306000, BLOCK_OPEN_BUS}, rom_at(0x018000, 0x18000)});
    EXPECT_TRUE(memory_map.block_is_ram[block_of(0x7D0000)]);
    // This block is flagged as RAM yet drops writes, a mix that expect_map would reject, so it is
    // checked apart.
    EXPECT_EQ(resolve(memory_map.write_map, 0x7D0000), BLOCK_OPEN_BUS);
}

TEST_F(MapBuilders, GamesWithMapsOfTheirOwn) {
    expect_map({.size = 64 * KB, .hirom = true, .title = "BATMAN--REVENGE JOKER", .map_mode = 0x20},
               {rom_at(0x008000, 0), {0x306000, WINDOW_RAM_POSITION}});
    EXPECT_TRUE(memory_map.lorom && !memory_map.hirom);
    // These sights lie inside the ROM area but are flagged as RAM and take writes.
    expect_map({.title = "RADICAL DREAMERS"}, {{0x77FFFF, ROM_POSITION + 0x27FFFF, RAM},
                                               {0x905000, ROM_POSITION + 0x305000, RAM}});
    expect_map({.title = "HOME ALONE"}, {sram_at(0x806000, 0x6000)});
    // Bank 0x40 alone goes back to the start of the image: its mirror 0xC0 keeps 2 MB, and bank
    // 0x41 is 0x41 * 32 KB = 0x208000.
    expect_map({.size = 3 * MB, .title = "MEGAMAN X"},
               {rom_at(0x40FFFF, 0x7FFF), rom_at(0xC08000, 2 * MB), rom_at(0x418000, 0x208000)});
    expect_map({.title = "DRAGON KNIGHT 4"}, {{0x7DFFFF, BLOCK_SRAM_LOROM, RAM}});
}

}  // namespace
