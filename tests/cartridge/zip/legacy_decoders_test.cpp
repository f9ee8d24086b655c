#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "core/memory_map.h"
#include "fixtures/zip_encoders.h"
#include "fixtures/zip_writer.h"

namespace {

constexpr struct {
    uint16_t method, flags;
} variants[] = {
    {ZIP_STORED, 0},   {ZIP_DEFLATE, 0},  {ZIP_SHRINK, 0},   {ZIP_REDUCE_1, 0},
    {ZIP_REDUCE_2, 0}, {ZIP_REDUCE_3, 0}, {ZIP_REDUCE_4, 0}, {ZIP_IMPLODE, 0},
    {ZIP_IMPLODE, 2},  {ZIP_IMPLODE, 4},  {ZIP_IMPLODE, 6},
};

// A Shrink member whose table fills up with entries that are their own prefix, which no partial
// clear can free. Then come `rounds` of `literals` literals and a partial clear, and `tail`
// literals.
ZipMember clears_that_free_nothing(size_t rounds, size_t literals, size_t tail = 0) {
    constexpr unsigned WIDTH = 13;
    BitWriter stream;
    const auto put_clear = [&] {
        stream.put(256, WIDTH);
        stream.put(2, WIDTH);
    };
    for (unsigned width = 9; width < WIDTH; ++width) {
        stream.put(256, width);
        stream.put(1, width);
    }
    Bytes contents{'x'};
    stream.put('x', WIDTH);
    for (unsigned code = 257; code < 8192; ++code) {
        const uint8_t literal = contents.back();
        stream.put('a', WIDTH);   // code = literal + "a"
        stream.put(code, WIDTH);  // code + 1 = "a" + literal
        put_clear();              // both are leaves
        stream.put('b', WIDTH);   // code = code + "b", its own prefix
        contents.insert(contents.end(), {'a', literal, 'a', 'b'});
    }
    for (size_t round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < literals; ++i) stream.put('c', WIDTH);
        put_clear();
    }
    for (size_t i = 0; i < tail; ++i) stream.put('c', WIDTH);
    contents.insert(contents.end(), rounds * literals + tail, 'c');

    ZipMember member = zip_member("m", contents);
    member.method = ZIP_SHRINK;
    member.data = stream.bytes;
    return member;
}

class ZipDecoders : public testing::Test {
protected:
    // Decodes the archive's first member into `decoded`.
    ZipResult decode_file(const std::string& path) {
        ZipArchive archive;
        if (!zip_open(path, archive) || zip_first_entry(archive) != ZipResult::OK ||
            zip_open_entry(archive, input) != ZipResult::OK) {
            return ZipResult::BAD_ARCHIVE;
        }
        decoded = Bytes(archive.entry.uncompressed_size, 0xEE);
        return zip_read_entry(archive.entry, input, decoded);
    }

    ZipResult decode(const ZipMember& member) {
        return decode_file(folder.write("test.zip", zip_archive({member})));
    }

    // A member that should give `text`, from a stream of (value, width) pairs.
    ZipResult decode(uint16_t method, const std::string& text,
                     const std::vector<std::pair<unsigned, unsigned>>& fields) {
        BitWriter stream;
        for (const auto& [value, width] : fields) stream.put(value, width);
        ZipMember member = zip_member("m", {text.begin(), text.end()});
        member.method = method;
        member.data = stream.bytes;
        return decode(member);
    }

    TemporaryFolder folder;
    ZipInput input;  // of the member last decoded
    Bytes decoded;
};

TEST_F(ZipDecoders, ReadArchivesMadeByOthers) {
    for (const char* name : {"zip/shrink.zip", "zip/reduce.zip", "zip/implode.zip"}) {
        const std::optional<std::string> path = test_data_path(name);
        if (!path) GTEST_SKIP() << "BRINDLEFOX_TEST_DATA is not set";
        EXPECT_EQ(decode_file(*path), ZipResult::OK) << name;
        EXPECT_EQ(decoded.size(), 1092U);
        EXPECT_EQ(zip_member("m", decoded).crc, 0x22957A6EU) << name;
    }
}

// Large enough for Shrink to reach 13 bits and clear its table many times, and for the others to
// slide their windows along.
TEST_F(ZipDecoders, ReadLargeMembersThatUnzipReadsToo) {
    const Bytes contents = compressible_bytes(400'000);
    for (const auto& [method, flags] : variants) {
        SCOPED_TRACE(testing::Message() << "method " << method << ", flags " << flags);
        EXPECT_EQ(decode(zip_member("m", contents, method, flags)), ZipResult::OK);
        EXPECT_TRUE(decoded == contents);
        if (method >= ZIP_REDUCE_1 && method <= ZIP_REDUCE_4) continue;  // unzip has no decoder
        EXPECT_EQ(std::system(("unzip -tqq '" + folder.path("test.zip") + "'").c_str()), 0);
    }
}

TEST_F(ZipDecoders, NoDamagePassesForAGoodMember) {
    const Bytes contents = compressible_bytes(6000);
    for (const auto& [method, flags] : variants) {
        SCOPED_TRACE(testing::Message() << "method " << method << ", flags " << flags);
        const ZipMember good = zip_member("m", contents, method, flags);
        ZipMember member = good;
        member.crc ^= 1;
        EXPECT_EQ(decode(member), ZipResult::CRC_MISMATCH);

        for (size_t at = 0; at + 8 < good.data.size(); at += good.data.size() / 30) {
            member = good;
            member.data[at] ^= 0x5A;
            EXPECT_TRUE(decode(member) != ZipResult::OK || decoded == contents) << at;
            member.data.assign(good.data.data(), good.data.data() + at);
            EXPECT_EQ(decode(member), ZipResult::BAD_DATA) << at;
        }
    }
}

TEST_F(ZipDecoders, ShrinkFreesOnlyLeavesAndReusesTheLowestCode) {
    // 257 = "ab", 258 = "ba", 259 = "abc" before the clear; then 258 = "cd", 259 = "da", 260 =
    // "abc".
    EXPECT_EQ(decode(ZIP_SHRINK, "ababcdabcdda",
                     {{'a', 9},
                      {'b', 9},
                      {257, 9},
                      {'c', 9},
                      {256, 9},
                      {2, 9},
                      {'d', 9},
                      {256, 9},
                      {1, 9},
                      {257, 10},
                      {258, 10},
                      {259, 10}}),
              ZipResult::OK);
}

// A control code does nothing that the player sees, and a compressor sends one only when the
// strings before it have filled its table or used up its codes. So control codes must be cheap, and
// a member may send no more of them than it has produced bytes.
TEST_F(ZipDecoders, ShrinkControlCodesCostLittleAndNoMoreThanTheMemberProduces) {
    constexpr size_t MANY = 1'800'000, SOME = 600'000;
    ZipMember claims_a_whole_rom = clears_that_free_nothing(MANY, 0);
    claims_a_whole_rom.size = MAX_ROM_SIZE;
    const struct {
        ZipMember member;
        ZipResult result;
    } cases[] = {
        {claims_a_whole_rom, ZipResult::BAD_DATA},
        {clears_that_free_nothing(MANY, 0, 1000), ZipResult::BAD_DATA},
        {clears_that_free_nothing(SOME, 1), ZipResult::OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(decode(c.member), c.result);
        // A clear looks only at the entries added since the last one and at those it bared, and
        // each code adds at most one entry and produces at least one byte.
        EXPECT_LE(input.table_entries_visited, 2 * decoded.size());
    }
}

// 255 literal codes of one bit and one of sixteen bits are far too many. Entering them in a table
// of sixteen-bit lookups would write eight million entries, for a member of a few bytes; refused at
// the first that does not fit, they write fewer than the table holds.
TEST_F(ZipDecoders, ImplodeRefusesAnOverfullCodeSetBeforeEnteringIt) {
    BitWriter lengths;
    lengths.put(16, 8);  // 17 runs
    for (int run = 0; run < 15; ++run) lengths.put(0xF0, 8);
    lengths.put(0xE0, 8);  // 15 codes of one bit
    lengths.put(0x0F, 8);  // 1 code of sixteen bits
    ZipMember member = zip_member("m", Bytes(100, 'a'));
    member.method = ZIP_IMPLODE;
    member.flags = ZIP_IMPLODE_LITERAL_TREE;
    member.data = lengths.bytes;
    EXPECT_EQ(decode(member), ZipResult::BAD_DATA);
    EXPECT_LE(input.table_entries_visited, size_t{1} << 16);
}

TEST_F(ZipDecoders, MalformedStreamsAreRefused) {
    const std::string text(100, 'a');
    EXPECT_EQ(decode(ZIP_SHRINK, text, {{300, 9}, {'a', 9}}), ZipResult::BAD_DATA);
    // The clear frees 257 while it is the previous code, so that it becomes its own prefix.
    EXPECT_EQ(decode(ZIP_SHRINK, text,
                     {{'a', 9}, {'b', 9}, {257, 9}, {256, 9}, {2, 9}, {'c', 9}, {257, 9}}),
              ZipResult::BAD_DATA);
    EXPECT_EQ(decode(ZIP_REDUCE_1, text, {{33, 6}}), ZipResult::BAD_DATA);
    // 64 codes of 5 bits are too many, and of 7 bits too few.
    for (const unsigned lengths : {0xF4F4F4F4, 0xF6F6F6F6}) {
        EXPECT_EQ(decode(ZIP_IMPLODE, "a",
                         {{3, 8}, {lengths, 32}, {3, 8}, {0xF5F5F5F5, 32}, {1, 1}, {'a', 8}}),
                  ZipResult::BAD_DATA);
    }
}

}  // namespace
