#include "cartridge/cheats.h"

#include "cartridge/loader_test.h"
#include "core/bus.h"
#include "core/cpu.h"
#include "core/io_registers.h"
#include "core/ppu.h"

namespace {

using Cheats = MachineTest;

// Sets byte 0x99, and claims to have found 0x77 there.
Bytes cheat(uint8_t flags, uint8_t bank, uint8_t high, uint8_t low) {
    return Bytes{flags, 0x99, low, high, bank, 0x77, 0, 0} + bytes_of("Twenty letters long!");
}

TEST_F(Cheats, AreLoadedWithTheRomAndAppliedOnlyOnRequest) {
    folder.write("game.cht", cheat(0x00, 0x00, 0x80, 0x01) + cheat(0x04, 0x00, 0x80, 0x02) +
                                 cheat(0x08, 0x81, 0x80, 0x03) + Bytes(27));
    Bytes image = cartridge_image({.size = 64 * KB});
    insert_image(image);
    EXPECT_EQ(cheat_list.count, 3U);
    EXPECT_EQ(cheat_list.entries[0].name, "Twenty letters long!");
    EXPECT_TRUE(rom_is(image));

    settings.apply_cheats = true;
    insert_image(image);
    EXPECT_EQ(cheat_list.entries[0].saved_byte, image[1]);
    EXPECT_EQ(cheat_list.entries[2].saved_byte, 0x77);
    image[0x0001] = image[0x8003] = 0x99;
    EXPECT_TRUE(rom_is(image));

    insert_file(folder.write("other.smc", image));
    EXPECT_EQ(cheat_list.count, 0U);
}

TEST_F(Cheats, ReachBatteryRamThroughTheBusAndStopAtTheEndOfTheList) {
    Bytes file;
    for (uint8_t low = 0; low < 100; ++low) file = file + cheat(0, 0x70, 0x00, low);
    folder.write("game.cht", file);
    insert({.sram_size = 1});
    settings.apply_cheats = true;
    cheat_apply_all();
    EXPECT_EQ(memory_map.sram[74], 0x99);
    EXPECT_EQ(memory_map.sram[75], 0x60);
}

// The cheats change the machine as the reset leaves it, so that those in RAM and in registers last.
// Finding out what a cheat replaces must not disturb what it reads: here a SuperFX, which has no
// registers until the reset sets it up, and SLHV, which latches the counters when it is read.
TEST_F(Cheats, AreAppliedToTheMachineAfterItsReset) {
    const CartridgeRecipe superfx = {.size = 128 * KB, .type = 0x15};
    folder.write("game.cht", cheat(0, 0x00, 0x30, 0x30) + cheat(0, 0x00, 0x21, 0x37) +
                                 cheat(0, 0x7E, 0x00, 0x10));
    settings.apply_cheats = true;
    insert(superfx);
    ASSERT_TRUE(settings.superfx);
    EXPECT_EQ(memory_map.io_image[0x3030], 0x99);
    EXPECT_EQ(memory_map.ram[0x0010], 0x99);
    // A reset leaves the SuperFX's status clear, and work RAM at 0x55.
    EXPECT_EQ(cheat_list.entries[0].saved_byte, 0x00);
    EXPECT_EQ(cheat_list.entries[2].saved_byte, 0x55);
    EXPECT_FALSE(ppu.hv_latched);

    const int32_t cycles = cpu_state.cycles;
    settings.apply_cheats = false;
    insert(superfx);
    EXPECT_EQ(cycles, cpu_state.cycles);  // a cheat is no work of the console's
}

// The reset takes the game's first address from the vector in the ROM before the cheats are
// applied. A cheat on the vector still decides where the game starts, the same at its load as at
// every later reset; one that maps another part of the ROM in its place comes too late for it.
TEST_F(Cheats, OnTheResetVectorMoveTheStart) {
    const uint16_t cheated_start = 0x8000 | 0x99;  // the vector's low byte replaced
    folder.write("game.cht", cheat(0, 0x00, 0xFF, 0xFC));
    settings.apply_cheats = true;
    insert();
    EXPECT_EQ(cpu_state.pc, cheated_start);
    EXPECT_EQ(cpu_registers.pc, cheated_start);
    system_reset();
    EXPECT_EQ(cpu_state.pc, cheated_start);

    settings.apply_cheats = false;
    insert();
    EXPECT_EQ(cpu_state.pc, 0x8000);

    Bytes sa1 = cartridge_image({.size = 2 * MB, .map_mode = 0x23, .type = 0x34});
    sa1[MB + 0x7FFC] = 0x34;
    sa1[MB + 0x7FFD] = 0x92;
    folder.write("game.cht", cheat(0, 0x00, 0x22, 0x20));  // banks 0x00-0x1F show the second MB
    settings.apply_cheats = true;
    insert_image(sa1);
    ASSERT_EQ(mem_peek_byte(0x00FFFC), 0x34);
    EXPECT_EQ(cpu_state.pc, 0x8000);
    system_reset();
    EXPECT_EQ(cpu_state.pc, 0x8000);
}

}  // namespace
