/*
 * Checks the SA-1's DMA, character conversion, arithmetic unit and bit port, mostly through their
 * registers. A test fills memory, writes registers through the helpers and compares the bytes that
 * result with an expectation worked out apart from the emulation; `planar_tile` is that reference
 * for both kinds of conversion. Memory and registers keep their state within a test, so the order
 * of cases and writes matters.
 */
#include <random>

#include "sa1/sa1_test.h"

namespace {

class Sa1Units : public Sa1Test {
protected:
    static Bytes three_bytes(uint32_t value) {
        return {low_byte(value), high_byte(value), low_byte(value >> 16)};
    }

    // The destination is written last, so mode, length and source are already in place when its
    // bytes arrive.
    static void transfer(uint8_t dcnt, uint32_t source, uint32_t destination, uint16_t length) {
        write(SA1_DCNT, {dcnt});
        write(SA1_DTC, {low_byte(length), high_byte(length)});
        write(SA1_SDA, three_bytes(source));
        write(SA1_DDA, three_bytes(destination));
    }

    static Bytes calculate(int a, int b) {
        write(SA1_MA, {low_byte(a), high_byte(a), low_byte(b), high_byte(b)});
        return read(SA1_MR, 5);
    }

    // A tile built a bit at a time from `pixel(x, y)`.
    static Bytes planar_tile(unsigned depth, auto pixel) {
        Bytes tile(8 * depth);
        for (unsigned i = 0; i < 64 * depth; ++i) {
            const unsigned x = i % 8, y = i / 8 % 8, plane = i / 64;
            // Planes come in pairs of 16 bytes, two bytes to a row: plane 3 of row 2 is byte 16 +
            // 4 + 1 = 21. The leftmost pixel is bit 7.
            tile[plane / 2 * 16 + y * 2 + plane % 2] |= (pixel(x, y) >> plane & 1) << (7 - x);
        }
        return tile;
    }

    static void fill_with_noise(uint8_t* first, size_t count) {
        std::generate_n(first, count, std::minstd_rand{});
    }
};

TEST_F(Sa1Units, TheDmaLeavesWhatTheWriteProtectionRefuses) {
    fill_with_noise(memory_map.rom, 0x10000);
    // Both transfers cover offsets 0x80 to 0x17F, of which only those from 0x100 on may be
    // written. The source advances over refused bytes too, so the byte at 0x100 comes from ROM
    // offset 0x8180, not 0x8100.
    const Bytes rom = bytes_at(memory_map.rom + 0x8180, 0x80);
    write(SA1_SBWE, {0, 0, 0});     // the first 256 bytes of BW-RAM
    write(SA1_SIWP, {0xFF, 0xFE});  // and I-RAM's first part, to the SA-1
    transfer(0x84, 0x018100, 0x400080, 0x100);
    transfer(0x80, 0x018100, 0x003080, 0x100);
    for (const uint8_t* ram : {memory_map.sram, iram()}) {
        EXPECT_THAT(bytes_at(ram + 0x80, 0x80), testing::Each(0));
        EXPECT_EQ(bytes_at(ram + 0x100, 0x80), rom);
    }
}

TEST_F(Sa1Units, TheDmaCopiesBetweenItsMemories) {
    fill_with_noise(memory_map.rom, 0x10000);
    uint8_t *const rom = memory_map.rom, *const bwram = memory_map.sram;
    // The cases share memory and run in order: the first fills the BW-RAM that the third to fifth
    // read, and the fifth fills the I-RAM that the sixth reads. With I-RAM at either end, ten bits
    // count: length 0x420 copies 0x20 bytes, and address 0x37FF is offset 0x3FF.
    const struct {
        const char* what;
        uint8_t dcnt;
        uint32_t source, destination;
        uint16_t length;
        uint8_t *from, *to;
        size_t copied;
    } cases[] = {
        {"ROM to BW-RAM", 0x84, 0x018100, 0x408200, 0x1000, rom + 0x8100, bwram + 0x200, 0x1000},
        {"no memory is ROM", 0x84, 0x001000, 0x4000, 0x10, rom + 0x1000, bwram + 0x4000, 0x10},
        {"overlapping", 0x85, 0x400200, 0x400201, 0x100, bwram + 0x200, bwram + 0x201, 0x100},
        {"ten bits of length", 0x81, 0x400200, 0x3000, 0x400, bwram + 0x200, iram(), 0},
        {"and of address", 0x81, 0x400200, 0x37FF, 0x3FF, bwram + 0x200, iram() + 0x3FF, 0x3FF},
        {"I-RAM to BW-RAM", 0x87, 0x0007FF, 0x6000, 0x420, iram() + 0x3FF, bwram + 0x6000, 0x20},
        {"not enabled", 0x04, 0x018100, 0x7000, 0x10, rom + 0x8100, bwram + 0x7000, 0},
    };
    for (const auto& c : cases) {
        // Taken before the transfer, so an overlapping copy that rereads its own output fails. The
        // added byte lies just past the copy and must not change.
        Bytes expected = bytes_at(c.from, c.copied);
        expected.push_back(c.to[c.copied]);
        write(SA1_CIC, {REQUEST_DMA});
        transfer(c.dcnt, c.source, c.destination, c.length);
        EXPECT_EQ(bytes_at(c.to, c.copied + 1), expected) << c.what;
        EXPECT_EQ(sa1_read_byte(SA1_CFR), c.dcnt & DCNT_ENABLE ? REQUEST_DMA : 0) << c.what;
    }
}

TEST_F(Sa1Units, ADmaSourceWrapsAtTheEndOfItsMemory) {
    for (const uint32_t bank : {0xC0, 0x41, 0x7F}) {
        put(long_address(bank, 0xFFFF), {1});
        // The byte after 0x41FFFF is at 0x400000 and the one after 0x7FFFFF at 0x7E0000, while
        // 0xC0FFFF wraps within its own bank.
        put(long_address(bank & ~1U, 0), {2, low_byte(bank)});
        transfer(0x80, long_address(bank, 0xFFFF), 0, 3);
        EXPECT_EQ(bytes_at(iram(), 3), (Bytes{1, 2, low_byte(bank)}));
    }
}

TEST_F(Sa1Units, Type1TurnsAnyPartOfABitmapIntoTiles) {
    fill_with_noise(memory_map.sram, SRAM_SIZE);
    // The low two bits of `cdma` select the depth, the next three the width as a power of two:
    // 0x09 means 4 bits and 1 << 2 = 4 tiles.
    const struct {
        uint8_t cdma, bank;
        unsigned depth, width, first_tile, length;
    } cases[] = {
        {0x00, 0x40, 8, 1, 0, 100},     {0x09, 0x40, 4, 4, 7, 200},   {0x06, 0x41, 2, 2, 1, 48},
        {0x1F, 0x42, 2, 128, 130, 999}, {0x14, 0x4F, 8, 32, 1023, 0},  // past the end of BW-RAM
    };
    for (const auto& c : cases) {
        write(SA1_CDMA, {c.cdma});
        const DmaChannel channel{.a_bank = c.bank,
                                 .a_address = offset_of(c.first_tile * 8 * c.depth),
                                 .byte_count = offset_of(c.length)};
        const uint8_t* tiles = sa1_char_conv_type1(channel);
        for (unsigned n = 0; n * 8 * c.depth < dma_length(channel); ++n) {
            const unsigned left = (c.first_tile + n) % c.width * 8;
            const unsigned top = (c.first_tile + n) / c.width * 8;
            const Bytes expected = planar_tile(c.depth, [&](unsigned x, unsigned y) {
                // The bitmap is linear, its pixels packed from the lowest bit up. In the second
                // case tile 7 sits at (24, 8), so its first pixel is bit (8 * 32 + 24) * 4 = 1120,
                // in byte 140.
                const unsigned bit = ((top + y) * c.width * 8 + left + x) * c.depth;
                return memory_map.sram[(c.bank * BANK_SIZE + bit / 8) % SRAM_SIZE] >> bit % 8;
            });
            ASSERT_EQ(bytes_at(tiles + n * 8 * c.depth, 8 * c.depth), expected) << +c.cdma;
        }
    }
}

TEST_F(Sa1Units, Type2FillsTwoTilesInTurnWithoutLeavingTheIram) {
    Bytes pixels(3 * 64);
    fill_with_noise(pixels.data(), pixels.size());
    const auto send_tile = [&](unsigned n) {
        for (unsigned i = 0; i < 4; ++i) write(SA1_BRF, bytes_at(&pixels[n * 64 + i * 16], 16));
        return planar_tile(8, [&](unsigned x, unsigned y) { return pixels[n * 64 + y * 8 + x]; });
    };
    // 0xFFC0 comes down to offset 0x7C0, the last 64 bytes of I-RAM. The second tile therefore
    // wraps to 0, and the third reuses the first one's place.
    transfer(0xA0, 0, 0xFFC0, 0);
    for (const auto& [n, offset] : {std::pair(0, 0x7C0), {1, 0}, {2, 0x7C0}}) {
        const Bytes expected = send_tile(n);
        EXPECT_EQ(bytes_at(iram() + offset, 64), expected) << n;
    }

    const Bytes before = bytes_at(iram(), IRAM_SIZE);
    write(SA1_CDMA, {1});
    send_tile(0);
    EXPECT_EQ(bytes_at(iram(), IRAM_SIZE), before) << "lesser depths are not converted";
}

TEST_F(Sa1Units, TheArithmeticUnitMultipliesAndDivides) {
    // Results are five bytes, lowest first. A division puts the quotient in the first two and the
    // remainder in the next two, rounding towards zero: -7 / 4 is -1, remainder -3. The divisor is
    // unsigned, so 0xFFFF is 65535, and dividing by zero leaves the dividend as remainder.
    const struct {
        uint8_t mode;
        int a, b;
        Bytes result;
    } cases[] = {
        {0, 0x7FFF, 0x7FFF, {0x01, 0x00, 0xFF, 0x3F, 0x00}},
        {0, -2, 3, {0xFA, 0xFF, 0xFF, 0xFF, 0xFF}},
        {1, 7, 2, {0x03, 0x00, 0x01, 0x00, 0x00}},
        {1, -8, 2, {0xFC, 0xFF, 0x00, 0x00, 0x00}},
        {1, -7, 4, {0xFF, 0xFF, 0xFD, 0xFF, 0xFF}},
        {1, 5, 0, {0x00, 0x00, 0x05, 0x00, 0x00}},
        {1, -0x8000, 0xFFFF, {0x00, 0x00, 0x00, 0x80, 0xFF}},
    };
    for (const auto& c : cases) {
        write(SA1_MCNT, {c.mode});
        EXPECT_EQ(calculate(c.a, c.b), c.result) << c.a << ", " << c.b;
    }
}

TEST_F(Sa1Units, ASumOfProductsOverflowsAtThirtyTwoBits) {
    calculate(5, 5);
    // This write must clear the 25 left by the multiplication, or it would show in the sum. Each
    // product is 0x40000000, so three make 0xC0000000 and the fourth carries into the fifth byte.
    write(SA1_MCNT, {2});
    for (int i = 0; i < 3; ++i) calculate(-0x8000, -0x8000);
    EXPECT_FALSE(sa1_state.math_overflow);
    EXPECT_EQ(calculate(-0x8000, -0x8000), (Bytes{0, 0, 0, 0, 1}));
    EXPECT_TRUE(sa1_state.math_overflow);
}

TEST_F(Sa1Units, TheBitPortStepsOnCommandOrAfterEachRead) {
    put(0x40FFFE, {0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0xF0, 0xDE});
    write(SA1_VDA, three_bytes(0x40FFFE));
    EXPECT_EQ(sa1_read_word(SA1_VDP), 0x1234);
    // With bit 7 clear the write itself steps, here by 4 bits: 0x56781234 >> 4 ends in 0x8123. A
    // count of zero, as in the next write, means 16.
    write(SA1_VBD, {0x04});
    EXPECT_EQ(sa1_read_word(SA1_VDP), 0x8123);
    write(SA1_VBD, {0x00});
    EXPECT_EQ(sa1_read_word(SA1_VDP), 0xC567);
    // This write steps 12 bits, from offset 20 to 32, and bit 7 makes each read step 12 more, so
    // the second one starts at 44.
    write(SA1_VBD, {0x8C});
    EXPECT_EQ(sa1_read_word(SA1_VDP), 0x9ABC);
    EXPECT_EQ(sa1_read_word(SA1_VDP), 0xEF09);
    // Reading has carried the port's address into bank 0x41, so replacing its low byte alone
    // points it at 0x410000, with the bit offset back at zero.
    write(SA1_VDA, {0x00});
    EXPECT_EQ(sa1_read_word(SA1_VDP), 0x5678);
}

TEST_F(Sa1Units, TheBitPortSurvivesBeingPointedAtItself) {
    write(SA1_VBD, {0x81});
    write(SA1_VDA, three_bytes(SA1_VDP));
    sa1_read_word(SA1_VDP);
    EXPECT_EQ(sa1_state.bitport_pending, 1);
}

}  // namespace
