/*
 * Writes C4 command codes to 0x7F4F and checks what the chip leaves in its memory, read back over
 * the bus.
 */
#include "core/bus.h"
#include "fixtures/machine_test.h"

namespace {

class C4 : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        insert({.title = "MEGAMAN X2", .type = 0xF3});
    }

    static void command(uint8_t code) { mem_write_byte(code, 0x7F4F); }

    static Bytes read(uint32_t address, uint32_t count) {
        Bytes bytes;
        for (uint32_t i = 0; i < count; ++i) bytes.push_back(mem_read_byte(address + i));
        return bytes;
    }
};

TEST_F(C4, UnusedSpritesAreMovedOffTheScreen) {
    const Bytes before = read(0x6000, 0x400);
    // None of these may change a byte: subcommand 1 hides nothing, and with 128 or more sprites in
    // use none is left to hide. The last case leaves 0x7F4D at 0 for the command after the loop.
    for (const auto& [subcommand, sprites] : {std::pair{1, 126}, {0, 128}, {0, 255}}) {
        mem_write_byte(subcommand, 0x7F4D);
        mem_write_byte(sprites, 0x6626);
        command(0x00);
        EXPECT_EQ(read(0x6000, 0x400), before);
    }
    mem_write_byte(126, 0x6626);
    command(0x00);
    Bytes expected = before;
    // The Y bytes of sprites 126 and 127, at 4 * 126 + 1 and 4 * 127 + 1.
    expected[0x1F9] = expected[0x1FD] = 0xE0;
    EXPECT_EQ(read(0x6000, 0x400), expected);
}

TEST_F(C4, AnswersTheStartUpChecks) {
    command(0x89);
    EXPECT_EQ(read(0x7F80, 3), (Bytes{0x36, 0x43, 0x05}));
    mem_write_byte(0x77, 0x6030);
    command(0x5C);
    EXPECT_EQ(read(0x6014, 4), (Bytes{0x80, 0xFF, 0xFF, 0x7F}));
    // The 0x77 at 0x6030 shows that the pattern ends at 0x602F.
    EXPECT_EQ(read(0x602D, 4), (Bytes{0xFF, 0xFE, 0x00, 0x77}));
}

}  // namespace
