#include "cartridge/zip/zip_rom.h"

#include "cartridge/loader_test.h"
#include "fixtures/zip_writer.h"
#include "support/bytes.h"

namespace {

using testing::HasSubstr;

class ZipRom : public MachineTest {
protected:
    void insert_archive(const std::vector<ZipMember>& members) {
        insert_file(folder.write("game.zip", zip_archive(members)));
    }

    // A member that holds the `index`th 32 KB of `image`.
    ZipMember part(const std::string& name, size_t index, uint16_t method = ZIP_STORED) {
        return zip_member(name, with_copier_header(slice(image, index * 32 * KB, 32 * KB)), method);
    }

    const Bytes image = marked_image({.size = 96 * KB});
    const Bytes first_part = slice(image, 0, 32 * KB);
};

TEST_F(ZipRom, ChoosesTheFirstPartOrElseTheLargestMemberThatFits) {
    ZipMember huge = zip_member("video.1", first_part);
    huge.size = ROM_AREA_SIZE + 1;
    const ZipMember whole = zip_member(std::string(300, 'n'), image, ZIP_DEFLATE);
    insert_archive({zip_member("readme", Bytes(99)), huge, whole,
                    zip_member("as large", Bytes(image.size()))});
    EXPECT_TRUE(rom_is(image));

    insert_archive({whole, part("game.1", 0)});
    EXPECT_TRUE(rom_is(first_part));
}

TEST_F(ZipRom, JoinsTheMembersOfASplitImage) {
    insert_archive({part("a/game.3", 2, ZIP_IMPLODE), part("a/game.1", 0, ZIP_SHRINK),
                    part("b/game.2", 0), part("a/game.2", 1, ZIP_REDUCE_2)});
    EXPECT_TRUE(rom_is(image));
    EXPECT_EQ(memory_map.header_count, 3U);

    insert_archive({part("SF1234A", 0), part("SF1234C", 2), part("SF1234B", 1, ZIP_DEFLATE)});
    EXPECT_TRUE(rom_is(image));

    ZipMember overlong = part("game.2", 1);
    overlong.size = ROM_AREA_SIZE - 32 * KB + 1;
    insert_archive({part("game.1", 0), overlong});
    EXPECT_TRUE(rom_is(first_part));
}

TEST_F(ZipRom, FindsTheArchiveAmongWhatSurroundsIt) {
    const ZipMember member = zip_member("game.smc", image, ZIP_DEFLATE, ZIP_SIZES_FOLLOW_DATA);
    insert_file(folder.write("Self-extracting.ZIP", Bytes(777) + zip_archive({member})));
    EXPECT_TRUE(rom_is(image));

    // Some of these put the end record's signature across two of the windows it is sought in. The
    // longest comment leaves the record itself 65,535 + 22 bytes from the end.
    for (const size_t comment : {1003, 1006, 1007, 1008, 1009, 1010, 65000, 65514, 65535}) {
        const Bytes archive = zip_archive({member}, std::string(comment, '-'));
        EXPECT_EQ(refusal(folder.write("game.zip.old", archive)), "") << comment;
        EXPECT_TRUE(rom_is(image)) << comment;  // and not the archive itself, taken for an image
    }
}

// The directory holds all the members there can be, and the 26 parts of the image come last. Each
// of them is looked for, and reading the directory afresh for each would read it 26 times over.
TEST_F(ZipRom, FindsThePartsAmongTheMostMembersAtOnce) {
    constexpr size_t MOST_MEMBERS = 0xFFFF, PART_SIZE = 8 * KB;
    std::vector<ZipMember> members(MOST_MEMBERS - 26, zip_member("readme", Bytes(1)));
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        members.push_back(zip_member(std::string("sf1234") + letter, Bytes(PART_SIZE, letter)));
    }
    ZipArchive archive;
    ASSERT_TRUE(zip_open(folder.write("game.zip", zip_archive(members)), archive));
    RomImage joined;
    EXPECT_TRUE(zip_load_rom(archive, joined));
    EXPECT_EQ(joined.bytes.size(), 26 * PART_SIZE);
    // Through the directory once to choose the first part and once to find the rest, and then a
    // record for each part.
    EXPECT_LT(archive.records_read_total, 3 * MOST_MEMBERS);
}

TEST_F(ZipRom, ThePatchIsNamedAfterTheArchive) {
    folder.write("game.ips", bytes_of("PATCH") + Bytes{0x00, 0x81, 0xC0, 0, 1, 'B'});
    insert_archive({part("other.smc", 0)});
    EXPECT_EQ(memory_map.rom_name, "BEST");

    // The archive held an image, and it is the patch that leaves too little of it.
    folder.write("game.ips", bytes_of("PATCHEOF") + Bytes{0, 0, 100});
    EXPECT_THAT(refusal(folder.write("game.zip", zip_archive({part("other.smc", 0)}))),
                HasSubstr("Too small"));
}

// A part that is missing ends the image; one that is there and damaged would leave it short.
TEST_F(ZipRom, RefusesASplitImageByTheNameOfItsDamagedPart) {
    const Bytes whole = marked_image({.size = 64 * KB});
    std::vector<ZipMember> parts;
    for (size_t i = 0; i < 8; ++i) {
        parts.push_back(zip_member("g." + std::to_string(i + 1), slice(whole, i * 8 * KB, 8 * KB),
                                   ZIP_DEFLATE));
    }
    std::vector<ZipMember> first_five(parts.begin(), parts.begin() + 5);
    first_five.push_back(parts[6]);
    insert_archive(first_five);
    EXPECT_TRUE(rom_is(slice(whole, 0, 40 * KB)));
    insert_archive(parts);
    EXPECT_TRUE(rom_is(whole));

    // Each changes the sixth part.
    const std::pair<void (*)(ZipMember&), const char*> damages[] = {
        {[](ZipMember& sixth) { sixth.crc ^= 1; }, "The image fails its CRC check in g.6"},
        {[](ZipMember& sixth) { sixth.data[0] ^= 0x06; }, "The compressed data is damaged in g.6"},
        {[](ZipMember& sixth) { sixth.flags = ZIP_ENCRYPTED; }, "The archive is encrypted in g.6"},
        {[](ZipMember& sixth) { sixth.method = 7; },
         "The archive uses an unknown compression method in g.6"},
    };
    for (const auto& [damage, reason] : damages) {
        std::vector<ZipMember> damaged = parts;
        damage(damaged[5]);
        EXPECT_EQ(refusal(folder.write("bad.zip", zip_archive(damaged))), reason);
    }
    // Where the directory and the part's own header disagree.
    Bytes archive = zip_archive(parts);
    const auto name = std::ranges::search(archive, bytes_of("g.6")).begin();
    *(name - 30 + 14) ^= 1;  // the CRC in the header in front of the name
    EXPECT_EQ(refusal(folder.write("bad.zip", archive)), "The archive is damaged in g.6");
    EXPECT_TRUE(rom_is(whole));
}

TEST_F(ZipRom, ARefusalGivesItsReasonAndChangesNothing) {
    const Bytes running = marked_image({.title = "RUNNING"});
    insert_image(running);

    const Bytes good = zip_archive({part("game.smc", 0)});
    const size_t end_record = good.size() - 22;
    const size_t directory = load_le<uint32_t>(&good[end_record + 16]);
    const auto with_byte_changed = [&](size_t offset) {
        Bytes archive = good;
        archive[offset] ^= 0x40;
        return archive;
    };
    ZipMember bad_crc = part("game.2", 1, ZIP_SHRINK), encrypted = part("game.smc", 0);
    bad_crc.crc = 0;
    encrypted.flags = ZIP_ENCRYPTED;  // with the CRC of what it holds, so that only the flag tells

    const std::pair<Bytes, const char*> cases[] = {
        {{}, "Not a zip"},
        {slice(good, 0, good.size() - 1), "Not a zip"},
        {with_byte_changed(end_record + 4), "Not a zip"},   // one disk of several
        {with_byte_changed(end_record + 19), "Not a zip"},  // the directory lies beyond the end
        {with_byte_changed(directory), "archive is damaged"},
        {with_byte_changed(0), "archive is damaged"},   // the local signature
        {with_byte_changed(14), "archive is damaged"},  // the local CRC
        {with_byte_changed(1000), "CRC"},
        // An end record at the very start is not taken for one, even where an archive that
        // holds nothing would have it; a byte in front makes it an archive.
        {zip_archive({}), "Not a zip"},
        {Bytes(1) + zip_archive({}), "no cartridge image"},
        {zip_archive({zip_member("readme", Bytes(99))}), "no cartridge image"},
        {zip_archive({zip_member("game.1", Bytes(8 * KB - 1))}), "no cartridge image"},
        {zip_archive({part("game.smc", 0, 12)}), "unknown compression method"},
        {zip_archive({part("game.1", 0), bad_crc}), "CRC check in game.2"},
        {zip_archive({encrypted}), "The archive is encrypted"},
    };
    for (const auto& c : cases) {
        EXPECT_THAT(refusal(folder.write("bad.zip", c.first)), HasSubstr(c.second)) << &c - cases;
    }
    EXPECT_TRUE(rom_is(running));
}

}  // namespace
