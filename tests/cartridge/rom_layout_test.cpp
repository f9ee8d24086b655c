/*
 * Checks how the loader decides between LoROM, HiROM and ExHiROM, and how it puts shuffled images
 * back in order. Most tests build an image, often rearranged by interleaved, insert it, and then
 * look at the layout flags, the loaded ROM or single map entries. HeaderScore calls the two
 * scoring functions directly, and its figures explain the contest in the tie test.
 */
#include "cartridge/cartridge_header.h"
#include "cartridge/loader_test.h"

namespace {

using RomLayout = MachineTest;

// Every second 32 KB, from the `first` on.
Bytes half_banks(const Bytes& image, size_t first) {
    Bytes halves;
    for (size_t at = first * 32 * KB; at < image.size(); at += 64 * KB) {
        halves = std::move(halves) + slice(image, at, 32 * KB);
    }
    return halves;
}

// Puts the upper 32 KB of each 64 KB bank first, then the lower ones: halves 0 1 2 3 become 1 3 0
// 2. A HiROM header at 0xFFC0 thereby moves to 0x7FC0, the LoROM place.
Bytes interleaved(const Bytes& image) {
    return half_banks(image, 1) + half_banks(image, 0);
}

TEST(HeaderScore, EachFlawCostsItsPoints) {
    const struct {
        uint32_t offset;
        uint8_t byte;
        int cost;
    } flaws[] = {
        {0xDE, 0x01, 2}, {0xDA, 0x01, 2}, {0xD5, 0x24, 2}, {0xD5, 0x23, 0}, {0xFD, 0x7F, 4},
        {0xD7, 12, 0},   {0xD7, 13, 1},   {0xD7, 37, 1},   {0xD7, 38, 0},   {0xB0, 0x1F, 1},
        {0xB5, 0x7F, 1}, {0xB6, 0x7F, 0}, {0xC0, 0x80, 1}, {0xD5, 0x00, 1},
    };
    // Both images are built anew for each flaw, so costs never add up. Unflawed headers score 8
    // and 6, or 10 for a HiROM image of 4 MB; the size is passed in, so 64 KB of data will do.
    for (const auto& flaw : flaws) {
        Bytes lorom = cartridge_image({}),
              hirom = cartridge_image({.size = 64 * KB, .hirom = true});
        lorom[0x7F00 + flaw.offset] = hirom[0xFF00 + flaw.offset] = flaw.byte;
        EXPECT_EQ(rom_score_lorom(lorom), 8 - flaw.cost) << flaw.offset;
        EXPECT_EQ(rom_score_hirom(hirom, 3 * MB), 6 - flaw.cost) << flaw.offset;
        // The last argument says that a copier header precedes the image, so the score must look
        // further in.
        EXPECT_EQ(rom_score_hirom(with_copier_header(hirom), 4 * MB, true), 10 - flaw.cost);
    }
}

TEST_F(RomLayout, ATieGoesToLoRom) {
    Bytes image = cartridge_image({}) + cartridge_image({.map_mode = 0x21});
    // Costs the LoROM header 2 of its 8 points, which leaves it level with the 6 of the HiROM
    // header in the second 32 KB.
    image[0x7FDA] = 0;
    insert_image(image);
    EXPECT_TRUE(memory_map.lorom && !memory_map.hirom);

    // One more point lost, and HiROM wins by 6 to 5.
    image[0x7FC0] = 0;
    insert_image(image);
    EXPECT_TRUE(memory_map.hirom && !memory_map.lorom);
}

TEST_F(RomLayout, HomebrewNeedsNoMoreThanAResetVector) {
    Bytes image(32 * KB);
    image[0x7FFD] = 0x80;
    // 13 is a value that costs a point in HeaderScore, so the reset vector has to win with even
    // less help.
    image[0x7FD7] = 0x0D;
    insert_image(image);
    EXPECT_TRUE(memory_map.lorom);
    EXPECT_TRUE(rom_is(image));
}

TEST_F(RomLayout, AnInterleavedHiRomImageIsPutInOrder) {
    // Seven banks, so the order must come right for a size that is no power of two.
    const Bytes image = marked_image({.size = 7 * 64 * KB, .hirom = true});
    insert_image(with_copier_header(interleaved(image)));
    EXPECT_TRUE(memory_map.hirom);
    EXPECT_TRUE(rom_is(image));
}

TEST_F(RomLayout, AnInterleavedExHiRomImageIsMappedWithItsHeaderFirst) {
    const Bytes low = marked_image({.size = 6 * MB, .hirom = true, .map_mode = 0x35});
    // The two parts are interleaved separately. The 2 MB part stays in front, so banks 0xC0 to
    // 0xFF start at 2 MB and end at 6 MB.
    insert_image(interleaved(slice(low, 0, 2 * MB)) + interleaved(slice(low, 2 * MB, 4 * MB)));
    EXPECT_TRUE(rom_is(low));
    EXPECT_EQ(resolve(memory_map.read_map, 0x00FFFC), ROM_POSITION + 0xFFFC);
    EXPECT_EQ(resolve(memory_map.read_map, 0x410000), ROM_POSITION + 0x10000);
    EXPECT_EQ(resolve(memory_map.read_map, 0xFFFFFF), ROM_POSITION + 6 * MB - 1);
}

// Only a cartridge of more than 4 MB has the ExHiROM board, whatever its map byte says.
TEST_F(RomLayout, ASmallImageIsNeverExHiRom) {
    const struct {
        CartridgeRecipe recipe;
        uint32_t reset_vector;  // where 00:FFFC lies in the image
    } cases[] = {
        {{.size = 384 * KB, .map_mode = 0x35}, 0x7FFC},
        {{.size = 4 * MB, .map_mode = 0x25}, 0x7FFC},
        {{.size = 3 * MB, .hirom = true, .map_mode = 0x35}, 0xFFFC},
    };
    for (const auto& [recipe, reset_vector] : cases) {
        const Bytes image = marked_image(recipe);
        insert_image(image);
        SCOPED_TRACE(testing::Message() << recipe.size / KB << " KB");
        EXPECT_EQ(memory_map.hirom, recipe.hirom);
        EXPECT_TRUE(rom_is(image));
        EXPECT_EQ(resolve(memory_map.read_map, 0x00FFFC), ROM_POSITION + reset_vector);
    }
}

TEST_F(RomLayout, AWrongMapByteIsForgivenAndForgotten) {
    // De-interleaving this would bring a header of zeros to the LoROM place.
    const Bytes mislabelled = marked_image({.size = 256 * KB, .hirom = true, .map_mode = 0x20});
    insert_image(mislabelled);
    EXPECT_TRUE(memory_map.hirom);
    EXPECT_TRUE(rom_is(mislabelled));

    // The verdict on the last image must not stick: this one is truly interleaved and has to be
    // put in order.
    const Bytes image = marked_image({.size = 256 * KB, .hirom = true});
    insert_image(interleaved(image));
    EXPECT_TRUE(rom_is(image));
}

TEST_F(RomLayout, SomeTitlesOnlyLookInterleaved) {
    for (const char* title : {"TREASURE HUNTER G", "YUYU NO QUIZ DE GO!GO"}) {
        // '!' is 0x21, a HiROM map byte in a header at the LoROM place, which is just how an
        // interleaved HiROM image looks. The title has to prevent the reordering.
        const Bytes image = marked_image({.size = 256 * KB, .title = title, .map_mode = '!'});
        insert_image(image);
        EXPECT_TRUE(memory_map.lorom) << title;
        EXPECT_TRUE(rom_is(image)) << title;
    }
}

TEST_F(RomLayout, TwoKnownBadDumpsAreRepaired) {
    // This title fills its 21 bytes and its last letter lands in the map byte, which therefore
    // says nothing about the layout.
    const Bytes wrestling = marked_image(
        {.size = MB, .hirom = true, .title = "WWF SUPER WRESTLEMANI", .map_mode = 'A'});
    insert_image(wrestling);
    EXPECT_TRUE(memory_map.lorom);
    EXPECT_TRUE(rom_is(interleaved(wrestling)));

    const Bytes monsters = marked_image({.size = 5 * MB,
                                         .hirom = true,
                                         .title = "DAIKAIJYUMONOGATARI2",
                                         .game_code = "AE6J",
                                         .company = "18",
                                         .map_mode = 0x35});
    // The dump has its first megabyte at the end; loading must move it back to the front.
    insert_image(slice(monsters, MB, 4 * MB) + slice(monsters, 0, MB));
    EXPECT_TRUE(rom_is(monsters));
}

TEST_F(RomLayout, TheDevelopersSwitchesOverruleDetection) {
    const Bytes image = marked_image({.size = MB});
    settings.force_header = settings.force_hirom = true;
    // The odd byte at the end makes the length more than an image and a copier header.
    insert_image(with_copier_header(image) + Bytes(1));
    EXPECT_EQ(memory_map.header_count, 1U);
    EXPECT_TRUE(memory_map.hirom);

    // Address lines 16 and 17 change places with 18 and 19.
    settings.force_header = settings.force_hirom = false;
    settings.force_interleaved2 = true;
    insert_image(image);
    EXPECT_EQ(memory_map.rom[0x010100], image[0x040100]);
    EXPECT_EQ(memory_map.rom[0x088100], image[0x028100]);
}

}  // namespace
