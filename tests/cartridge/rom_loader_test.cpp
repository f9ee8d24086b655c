/*
 * Checks the way from a file to a running cartridge: unwrapping, joining split files, refusing bad
 * ones, and reading chips, battery RAM, region and checksum from the header. Tests write files
 * into a temporary folder or hand over an image, insert it, and inspect the shared state:
 * memory_map, settings and the processor registers. As that state outlives an insert, several
 * tests insert twice in a row to see that a cartridge neither inherits from the last one nor, when
 * refused, disturbs it.
 */
#include <filesystem>

#include "cartridge/cheats.h"
#include "cartridge/loader_test.h"
#include "core/cpu.h"
#include "fixtures/named_pipe.h"
#include "sa1/sa1.h"
#include "support/bytes.h"

namespace {

using testing::HasSubstr;
using RomLoader = MachineTest;

TEST_F(RomLoader, TakesTheImageOutOfItsWrappings) {
    const Bytes image = marked_image({.size = 128 * KB});
    // Neither tail fills an 8 KB unit. Both must stay in the ROM, with zeros up to the end of the
    // unit.
    const Bytes padded = image + Bytes(256, 0xEE), trimmed = image + Bytes(100, 0xEE);
    const struct {
        const char* what;
        Bytes file, rom;
        uint32_t headers;
    } cases[] = {
        {"plain", image, image, 0},
        {"copier header", with_copier_header(image), image, 1},
        {"gzip", gzipped(with_copier_header(image)), image, 1},
        {"padding", padded, in_whole_units(padded), 0},
        {"a header that only the scores show", with_copier_header(trimmed), in_whole_units(trimmed),
         0},
    };
    for (const auto& c : cases) {
        insert_image(c.file);
        EXPECT_TRUE(rom_is(c.rom)) << c.what;
        EXPECT_EQ(memory_map.header_count, c.headers) << c.what;
    }
}

// Homebrew is often cut off after its last byte. All of it is kept, and the rest of its last 8 KB
// reads 0.
TEST_F(RomLoader, KeepsTheEndOfAnImageThatStopsInsideAUnit) {
    for (const uint32_t length : {105 * KB + 256, 32 * KB + 1, 64 * KB - 1}) {
        Bytes image = marked_image({.size = length});
        // Fills the part after the last whole 8 KB with 0xEE, so that a lost byte shows against
        // the zeros behind it. For 105 KB + 256 that part begins at 13 * 8 KB = 104 KB; for 32 KB
        // + 1 it is a single byte.
        std::fill(image.begin() + length / (8 * KB) * (8 * KB), image.end(), 0xEE);
        insert_image(image);
        EXPECT_TRUE(rom_is(in_whole_units(image))) << length;
    }
}

TEST_F(RomLoader, UsesThePathAsItIsSpelt) {
    // A loader that changed the case of the path would find this decoy where file names are
    // case-sensitive. Both names below also contain ".zip" without ending in it, so neither may be
    // taken for an archive.
    folder.write("Old.ZIP files/spiel ä.smc", marked_image({.title = "DECOY"}));
    for (const char* name : {"Old.ZIP files/Spiel Ä.SMC", "game.zipped.smc"}) {
        insert_file(folder.write(name, marked_image()));
        EXPECT_EQ(memory_map.rom_name, "TEST");
        EXPECT_EQ(memory_map.rom_file_name, folder.path(name));
    }
}

TEST_F(RomLoader, JoinsTheFilesOfASplitImage) {
    const Bytes image = marked_image({.size = 96 * KB});
    // `parts` is how many of the three files must be joined. A gap ends the row, and so does '9',
    // although ':' follows it in ASCII. Endings of two digits, or a letter among the digits before
    // the last letter, make no split image at all.
    const struct {
        std::array<const char*, 3> names;
        uint32_t parts;
    } cases[] = {
        {{"Game.1", "Game.2", "Game.3"}, 3},       {{"SF1234A", "SF1234B", "SF1234C"}, 3},
        {{"sf12345a", "sf12345b", "sf12345c"}, 3}, {{"gap.1", "gap.2", "gap.4"}, 2},
        {{"last.8", "last.9", "last.:"}, 2},       {{"long.01", "long.02", "long.03"}, 1},
        {{"sf123xa", "sf123xb", "sf123xc"}, 1},
    };
    for (const auto& c : cases) {
        // Each part comes wrapped in its own way, so headers and compression must be removed part
        // by part before joining.
        folder.write(c.names[0], with_copier_header(slice(image, 0, 32 * KB)));
        folder.write(c.names[1], gzipped(with_copier_header(slice(image, 32 * KB, 32 * KB))));
        folder.write(c.names[2], slice(image, 64 * KB, 32 * KB));
        insert_file(folder.path(c.names[0]));
        EXPECT_TRUE(rom_is(slice(image, 0, c.parts * 32 * KB))) << c.names[0];
        EXPECT_EQ(memory_map.rom_file_name, folder.path(c.names[0]));
    }
}

// A pipe beside the ROM would hold the load until someone wrote to it. What these would do if they
// were read shows: a patched byte, cheats, a longer image.
TEST_F(RomLoader, ACompanionThatIsNotAPlainFileIsNotThere) {
    // Leaves 256 KB of room below 6 MB, so the size limit alone would not keep a further part out.
    const Bytes image = marked_image({.size = 6 * MB - 256 * KB, .hirom = true});
    // An IPS patch: offset 0x000010, length 1, new byte 0xEE. The three bytes after EOF give a
    // length for the finished image.
    const Bytes patch = bytes_of("PATCH") + Bytes{0, 0, 0x10, 0, 1, 0xEE} + bytes_of("EOF") +
                        Bytes{0x7F, 0xFF, 0xFF};
    const NamedPipe patch_pipe(folder.path("game.ips"), patch);
    const NamedPipe cheat_pipe(folder.path("game.cht"), Bytes(75 * 28));
    const NamedPipe part_pipe(folder.path("game.2"), Bytes(260 * KB, 0xEE));
    // Without this, an empty cheat list would prove nothing about the pipe.
    settings.apply_cheats = true;
    insert_file(folder.write("game.1", image));
    EXPECT_TRUE(rom_is(image));
    EXPECT_EQ(cheat_list.count, 0U);
    for (const NamedPipe* pipe : {&patch_pipe, &cheat_pipe, &part_pipe}) {
        // The state looked at above could stay right even if a pipe had been opened, so each pipe
        // is asked as well.
        EXPECT_TRUE(pipe->untouched()) << pipe->path();
    }
}

TEST_F(RomLoader, TakesNoMoreThanSixMegabytes) {
    const Bytes image = marked_image({.size = 6 * MB, .hirom = true});
    // Fits the naming of a split image, but game.1 has already used up the 6 MB, so none of its
    // 0xEE bytes may appear.
    folder.write("game.2", Bytes(MB, 0xEE));
    insert_file(folder.write("game.1", with_copier_header(image)));
    EXPECT_TRUE(rom_is(image));

    // The ROM area has no room for a unit begun beyond 6 MB.
    insert_image(image + Bytes(100, 0xEE));
    EXPECT_TRUE(rom_is(image));
}

TEST_F(RomLoader, ARefusedFileLeavesTheRunningGameAlone) {
    const Bytes running = marked_image({.title = "goemon 4"});
    insert_image(running);
    // Marks memory that a new cartridge would clear; the marks must still be there after the
    // refusals.
    memory_map.ram[0] = memory_map.arena[WINDOW_RAM_POSITION] = 0x42;
    cpu_registers.a = cpu_registers.x = 0x42;  // A reset would keep these.
    // A copy, to compare with after the refusals.
    const BlockMap read_map = memory_map.read_map;

    const Bytes packed = gzipped(marked_image({.size = 64 * KB, .hirom = true}));
    Bytes wrong_crc = packed;
    // A gzip file ends in four bytes of CRC and four of length, so the sixth byte from the end
    // belongs to the CRC. The data still unpack; just the check fails.
    wrong_crc[packed.size() - 6] ^= 1;
    // split.1 below is intact, so the failure comes with the second part, and the message must
    // name that file.
    folder.write("split.2", wrong_crc);
    std::filesystem::create_directory(folder.path("folder.smc"));
    // Opening a pipe that has no writer would block, so these must be refused by their kind and
    // not by their content.
    const NamedPipe pipe(folder.path("pipe.smc"), {}), archive_pipe(folder.path("pipe.zip"), {});
    const std::pair<std::string, const char*> cases[] = {
        {folder.path("missing.smc"), "No such file"},
        {folder.path("folder.smc"), "Is a folder, not a file"},
        {pipe.path(), "Is a pipe, not a file"},
        {archive_pipe.path(), "Is a pipe, not a file"},
        {folder.write("empty.smc", {}), "Too small"},
        {folder.write("small.smc", Bytes(8 * KB - 1)), "Too small"},
        {folder.write("cut.smc", slice(packed, 0, packed.size() - 20)), "damaged"},
        {folder.write("crc.smc", wrong_crc), "damaged"},
        {folder.write("split.1", packed), "damaged in split.2"},
        {folder.write("plain.zip", running), "Not a zip archive"},
    };
    // The cases run in a row without a new insert between them, so the checks below cover the
    // damage done by any of them.
    for (const auto& [path, reason] : cases) EXPECT_THAT(refusal(path), HasSubstr(reason)) << path;

    EXPECT_TRUE(rom_is(running));
    EXPECT_EQ(memory_map.read_map, read_map);
    EXPECT_EQ(memory_map.rom_file_name, folder.path("game.smc"));
    EXPECT_EQ(memory_map.ram[0], 0x42);
    EXPECT_EQ(memory_map.arena[WINDOW_RAM_POSITION], 0x42);
    EXPECT_EQ(game_fixes.sram_fill, 0);
}

TEST_F(RomLoader, NothingOfOneCartridgeReachesTheNext) {
    // Leaves a full header at 0xFFC0, beyond the end of the 32 KB image inserted last. The SA-1
    // cartridge after it leaves a chip and its state behind.
    insert({.size = MB, .hirom = true});
    insert({.size = MB, .game_code = "AKFE", .map_mode = 0x23, .type = 0x35, .region = 2});
    memory_map.arena[WINDOW_RAM_POSITION] = 0x42;

    // With hardly a header of its own, this one would lose to any that was left at the HiROM place.
    Bytes bare(32 * KB, 0xFF);
    insert_image(bare);
    EXPECT_TRUE(memory_map.lorom);
    EXPECT_TRUE(rom_is(bare));
    EXPECT_FALSE(settings.sa1);
    EXPECT_EQ(sa1_state.wait_address + sa1_state.wake_address_1 + sa1_state.wake_address_2,
              NOWHERE);
    EXPECT_EQ(memory_map.arena[WINDOW_RAM_POSITION], 0);
    // The values are joined by OR, so the result is 0 just when both registers are.
    EXPECT_EQ(cpu_registers.a | cpu_registers.x, 0);
}

TEST_F(RomLoader, TheAccumulatorOutlivesAResetButNotAChangeOfCartridge) {
    insert();
    cpu_registers.a = 0x1234;
    system_reset();
    EXPECT_EQ(cpu_registers.a, 0x1234);
    insert();
    EXPECT_EQ(cpu_registers.a, 0);
}

// The type byte does not decide alone. A HiROM image with 0x13 has no SuperFX, SA-1 needs both a
// fitting map byte and type, and C4 needs a known title.
TEST_F(RomLoader, FindsTheChipsInTheTypeByte) {
    const struct {
        CartridgeRecipe recipe;
        std::string chips;
    } cases[] = {
        {{.type = 0x02}, ""},
        {{.type = 0x03}, "dsp1"},
        {{.size = 64 * KB, .hirom = true, .type = 0x05}, "dsp1"},
        {{.title = "RPG-TCOOL 2", .type = 0x05}, ""},
        {{.type = 0x13}, "superfx"},
        {{.size = 64 * KB, .hirom = true, .type = 0x13}, ""},
        {{.map_mode = 0x33, .type = 0x34}, "sa1"},
        {{.map_mode = 0x23, .type = 0x33}, ""},
        {{.map_mode = 0x20, .type = 0x35}, ""},
        {{.map_mode = 0x32, .type = 0x43}, "sdd1"},
        {{.size = 64 * KB, .hirom = true, .type = 0x55}, "srtc"},
        {{.title = "ROCKMAN X3", .type = 0xF3}, "c4"},
        {{.type = 0xF3}, ""},
    };
    for (const auto& c : cases) {
        insert(c.recipe);
        // The names of all chips found are strung together, so one chip too many fails the
        // comparison just as a missing one does.
        const std::string chips = std::string(settings.dsp1 ? "dsp1" : "") +
                                  (settings.superfx ? "superfx" : "") +
                                  (settings.sa1 ? "sa1" : "") + (settings.sdd1 ? "sdd1" : "") +
                                  (settings.srtc ? "srtc" : "") + (settings.c4 ? "c4" : "");
        EXPECT_EQ(chips, c.chips) << "case " << &c - cases;
    }
}

TEST_F(RomLoader, SizesTheBatteryRamWhateverTheHeaderClaims) {
    // The mask is the size less one: code 5 means 32 KB, so 0x7FFF. From 6 on it stays at 64 KB; a
    // code such as 32 would be too large as a shift count for a 32-bit number.
    const std::pair<uint8_t, uint16_t> masks[] = {
        {0, 0}, {1, 0x7FF}, {5, 0x7FFF}, {6, 0xFFFF}, {32, 0xFFFF}, {255, 0xFFFF},
    };
    for (const auto& [code, mask] : masks) {
        insert({.sram_size = code});
        // The plus makes the code print as a number and not as a character.
        EXPECT_EQ(memory_map.sram_mask, mask) << +code;
    }
}

TEST_F(RomLoader, TheRegionChoosesTheTvSystem) {
    insert({.region = 2});
    // The frame time is in microseconds: 1,000,000 / 50 is 20000, and 1,000,000 / 60 rounds to
    // 16667. Going back to region 1 shows that PAL does not stick.
    EXPECT_EQ(std::tuple(settings.pal, settings.frame_time, memory_map.frame_rate),
              std::tuple(true, 20000, 50U));
    insert({.region = 1});
    EXPECT_EQ(std::tuple(settings.pal, settings.frame_time, memory_map.frame_rate),
              std::tuple(false, 16667, 60U));
}

TEST_F(RomLoader, TheChecksumCountsASmallerSecondChipAsOftenAsItIsMirrored) {
    // The image that stops inside a unit is summed as 88 KB, its last 8 KB mostly zeros.
    const std::pair<uint32_t, uint32_t> mirrors_by_size[] = {
        {64 * KB, 0}, {96 * KB, 2}, {80 * KB, 4}, {112 * KB, 1}, {80 * KB + 100, 2},
    };
    for (const auto& [size, mirrors] : mirrors_by_size) {
        Bytes image = marked_image({.size = size});
        uint16_t sum = 0;
        for (size_t i = 0; i < image.size(); ++i) sum += image[i] * (i < 64 * KB ? 1 : mirrors);
        // The sum was taken before these fields were written. The four bytes of a sum and its
        // complement always add up to 0x1FE, so the total holds as long as the image had such a
        // pair there before.
        store_le<uint16_t>(&image[0x7FDE], sum);
        store_le<uint16_t>(&image[0x7FDC], sum ^ 0xFFFF);
        insert_image(image);
        EXPECT_THAT(rom_information_line(), HasSubstr("[checksum ok]")) << size;

        // Alters the total by at least 1 and leaves the header as it was.
        ++image.back();
        insert_image(image);
        EXPECT_THAT(rom_information_line(), HasSubstr("[bad checksum]")) << size;
    }
}

// One 5 MB HiROM cartridge, known by its header, sums its last megabyte once and not four times.
TEST_F(RomLoader, OneCartridgeCountsItsLastMegabyteOnce) {
    const struct {
        const char* company;
        bool summed_once;
        const char* verdict;
    } cases[] = {{"18", true, "[checksum ok]"},
                 {"18", false, "[bad checksum]"},
                 {"19", false, "[checksum ok]"}};
    for (const auto& c : cases) {
        Bytes image = marked_image({.size = 5 * MB,
                                    .hirom = true,
                                    .game_code = "AZGJ",
                                    .company = c.company,
                                    .map_mode = 0x3A,
                                    .type = 0xF9,
                                    .sram_size = 3,
                                    .region = 0});
        uint16_t once = 0, mirrored = 0;
        for (size_t i = 0; i < image.size(); ++i) {
            once += image[i];
            mirrored += image[i] * (i < 4 * MB ? 1 : 4);
        }
        // Were the two sums equal, the cases could not tell which way the loader counted.
        ASSERT_NE(once, mirrored);
        const uint16_t checksum = c.summed_once ? once : mirrored;
        store_le<uint16_t>(&image[0xFFDE], checksum);
        store_le<uint16_t>(&image[0xFFDC], checksum ^ 0xFFFF);
        insert_image(image);
        EXPECT_THAT(rom_information_line(), HasSubstr(c.verdict)) << "case " << &c - cases;
    }
}

TEST_F(RomLoader, DescribesTheCartridgeInOneLine) {
    // Bytes outside printable ASCII must come out as question marks, in the title as in the game
    // code.
    insert({.size = MB, .title = "FOX\x7F\xB6", .game_code = "AF\nE", .type = 0x15, .region = 2});
    EXPECT_EQ(rom_information_line(),
              "\"FOX??\" [bad checksum] LoROM, 8Mbits, Type: ROM+RAM+BAT+SuperFX, Mode: 20, "
              "TV: PAL, S-RAM: 64Kb, ROMId: AF?E Company: 00");

    // The 1 in the name is the map byte: 0x31 is the digit 1 and directly follows the 21 bytes of
    // title. As a mode it is printed as 21, without its 0x10 bit.
    insert({.size = 64 * KB, .hirom = true, .map_mode = 0x31, .sram_size = 17});
    EXPECT_EQ(rom_information_line(),
              "\"TEST                 1\" [bad checksum] HiROM, Corrupt, Type: ROM only, Mode: 21, "
              "TV: NTSC, S-RAM: Corrupt, ROMId: TEST Company: 00");
}

}  // namespace
