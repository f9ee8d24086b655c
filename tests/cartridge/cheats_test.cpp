#include "cartridge/cheats.h"

#include "cartridge/loader_test.h"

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

}  // namespace
