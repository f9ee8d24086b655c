#include <filesystem>

#include "cartridge/loader_test.h"

namespace {

Bytes number(size_t value, int width) {
    Bytes bytes;
    while (width-- > 0) bytes.push_back(static_cast<uint8_t>(value >> (8 * width)));
    return bytes;
}

Bytes record(uint32_t offset, const Bytes& data) {
    return number(offset, 3) + number(data.size(), 2) + data;
}

Bytes run(uint32_t offset, uint16_t count, uint8_t fill) {
    return record(offset, {}) + number(count, 2) + Bytes{fill};
}

class IpsPatch : public MachineTest {
protected:
    void insert_patched(const Bytes& file, const Bytes& records) {
        folder.write("game.ips", bytes_of("PATCH") + records);
        insert_image(file);
    }

    const Bytes end_mark = bytes_of("EOF");
    const Bytes image = marked_image({.size = 64 * KB});
    Bytes expected = image;
};

TEST_F(IpsPatch, ReplacesFillsAndGrows) {
    insert_patched(image, record(0x10, {1, 2}) + run(0x11, 2, 7) + run(80 * KB - 1, 1, 9) +
                              run(MB, 0, 5) + end_mark + number(2 * MB, 3));
    expected[0x10] = 1;
    expected[0x11] = expected[0x12] = 7;
    expected.resize(80 * KB);
    expected.back() = 9;
    EXPECT_TRUE(rom_is(expected));
}

TEST_F(IpsPatch, AddressesTheFileWithItsCopierHeader) {
    insert_patched(with_copier_header(image), record(0, {1}) + record(512 + 0x10, {2}) + end_mark +
                                                  number(512 + 40 * KB - 1, 3));
    expected[0x10] = 2;
    expected.resize(40 * KB - 1);
    expected = in_whole_units(expected);
    EXPECT_TRUE(rom_is(expected));
}

TEST_F(IpsPatch, ComesBeforeTheHeaderIsRead) {
    insert_patched(image, record(0x7FC0, bytes_of("BEST")));
    EXPECT_EQ(memory_map.rom_name, "BEST");
}

TEST_F(IpsPatch, EndsAtTheFirstRecordThatIsCutShortOrReachesTooFar) {
    expected[0x10] = 1;
    const Bytes later = record(0x20, {2});
    const std::pair<Bytes, const char*> cases[] = {
        {record(6 * MB - 1, {3, 3}) + later, "The patch reaches beyond 6 MB"},
        {run(6 * MB - 1, 2, 3) + later, "The patch reaches beyond 6 MB"},
        {slice(later, 0, 2), "The patch is cut off"},
        {slice(later, 0, 4), "The patch is cut off"},
        {slice(run(0, 9, 9), 0, 7), "The patch is cut off"},
        {slice(record(MB, {3, 3}), 0, 6), "The patch is cut off"},
    };
    for (const auto& [rest, reason] : cases) {
        insert_patched(image, record(0x10, {1}) + rest);
        EXPECT_TRUE(rom_is(expected)) << testing::PrintToString(rest);
        EXPECT_EQ(rom_patch_failure(), reason);
    }
    insert_patched(image, record(6 * MB - 1, {3}) + end_mark);
    EXPECT_EQ(memory_map.rom[6 * MB - 1], 3);
    EXPECT_EQ(rom_patch_failure(), "");
}

// A run costs a patch 8 bytes and may fill 65,535, so a few megabytes of them would keep the load
// busy for seconds. The patching ends at the run that takes it past 24 MB in all: 24 MB holds
// 384 such runs and a little.
TEST_F(IpsPatch, EndsWhereItHasWrittenMoreThanAnyRealPatch) {
    Bytes runs;
    for (int i = 0; i < 1000; ++i) runs = runs + run(0, 0xFFFF, static_cast<uint8_t>(i));
    insert_patched(image, runs);
    std::fill_n(expected.begin(), 0xFFFF, uint8_t{383 & 0xFF});
    expected.resize(64 * KB);
    EXPECT_TRUE(rom_is(expected));
    EXPECT_EQ(rom_patch_failure(), "The patch would write more than 24 MB");
}

// Runs of no bytes cost the load no work but reading them; the patching ends where no real patch
// goes on, 24 MB into the file. This one is sparse, all empty runs at offset 0 after its first
// record.
TEST_F(IpsPatch, EndsWhereItIsLongerThanAnyRealPatch) {
    std::filesystem::resize_file(folder.write("game.ips", bytes_of("PATCH") + record(0x10, {1})),
                                 25 * MB);
    insert_image(image);
    expected[0x10] = 1;
    EXPECT_TRUE(rom_is(expected));
    EXPECT_EQ(rom_patch_failure(), "The patch is longer than 24 MB");
}

TEST_F(IpsPatch, AForeignFileIsIgnoredButOneThatLeavesNothingIsRefused) {
    folder.write("game.ips", bytes_of("BATCH") + record(0x10, {1}));
    insert_image(image);
    EXPECT_TRUE(rom_is(image));

    folder.write("game.ips", bytes_of("PATCHEOF") + number(100, 3));
    EXPECT_THAT(refusal(folder.write("game.smc", with_copier_header(image))),
                testing::HasSubstr("Too small"));
}

}  // namespace
