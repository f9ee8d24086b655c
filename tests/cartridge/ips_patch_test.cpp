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
    for (const Bytes& rest :
         {record(6 * MB - 1, {3, 3}) + later, run(6 * MB - 1, 2, 3) + later, slice(later, 0, 2),
          slice(later, 0, 4), slice(run(0, 9, 9), 0, 7), slice(record(MB, {3, 3}), 0, 6)}) {
        insert_patched(image, record(0x10, {1}) + rest);
        EXPECT_TRUE(rom_is(expected)) << testing::PrintToString(rest);
    }
    insert_patched(image, record(6 * MB - 1, {3}));
    EXPECT_EQ(memory_map.rom[6 * MB - 1], 3);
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
