/*
 * Checks the DSP-1's port protocol more than its arithmetic: byte order, recovery after an
 * interrupted command, streamed results, and what a reset keeps. A test sends a command word with
 * its parameters and reads back a chosen number of results, with NOTHING where none is left.
 */
#include "chips/dsp1_fixture.h"

namespace {

using Dsp1Protocol = Dsp1Test;
constexpr int NOTHING = -1;

TEST_F(Dsp1Protocol, ResultsAreReadLowByteFirstAndOnlyHighBytesAdvance) {
    for (const bool hirom : {false, true}) {
        insert_board(hirom);
        send(0x08, {0x1234, 0, 0});  // twice the square is 0x0296B520
        mem_write_word(0, status);
        Bytes seen;
        // The result words are 0xB520, then 0x0296. Even addresses repeat the low byte 0x20,
        // status + 1 gives 0x80 without advancing, and data + 1 and data + 3 give 0xB5 and 0x02
        // and move on, so the last read finds nothing.
        for (const uint32_t address : {data, data, status + 1, data + 1, data + 3, data}) {
            seen.push_back(mem_read_byte(address));
        }
        EXPECT_EQ(seen, (Bytes{0x20, 0x20, 0x80, 0xB5, 0x02, 0xFF}));
    }
}

TEST_F(Dsp1Protocol, FindsTheNextCommandAfterAnyInterruption) {
    const auto multiplies = [&] {
        // With 0x8000 as one, this is 0.5 * 0.25 = 0.125, or 0x1000. NOTHING after it shows that
        // no earlier result is left over.
        return ask(0x00, {0x4000, 0x2000}, 2) == Words{0x1000, NOTHING};
    };

    mem_write_byte(0x05, data);  // no command
    EXPECT_TRUE(multiplies());
    mem_write_word(0x8002, data);  // a command, cancelled
    EXPECT_TRUE(multiplies());
    send(0x1C, {0, 0, 0, 1, 2, 3});  // results left unread
    EXPECT_TRUE(multiplies());
    send(0x02, {1, 2});
    system_reset();
    EXPECT_TRUE(multiplies());

    mem_write_word(0x7F00, data);  // any other high byte leaves the command standing
    for (int i = 0; i < 2; ++i) mem_write_word(0x4000, data);
    EXPECT_EQ(receive(1), Words{0x2000});
}

TEST_F(Dsp1Protocol, ACommandWithoutResultsLeavesTheUnreadOnes) {
    EXPECT_EQ(ask(0x1C, {0, 0, 0, 1, 2, 3}, 1), Words{1});
    EXPECT_EQ(ask(0x01, {0, 0, 0, 0}, 3), (Words{2, 3, NOTHING}));
}

TEST_F(Dsp1Protocol, ScanLinesStreamUntilAnotherCommand) {
    send(0x02, {100, 200, 50, 256, 256, 0x1000, 0x2000});
    Words expected;
    for (const int line : {-2, -1, -1, 1, 2}) {  // line 0 repeats the one before
        const Words matrix = ask(0x0A, {line}, 4);
        expected.insert(expected.end(), matrix.begin(), matrix.end());
    }
    // If all the lines had the same matrix, the comparisons below would prove nothing.
    EXPECT_NE(expected[0], expected[16]);
    EXPECT_EQ(ask(0x0A, {-2}, 20), expected);
    EXPECT_EQ(ask(0x1A, {-2}, 20), expected);
    EXPECT_EQ(ask(0x28, {3, 4, 0}, 2), (Words{5, NOTHING}));
}

TEST_F(Dsp1Protocol, MatricesOutlastAResetButNotTheCartridge) {
    send(0x01, {0x7FFF, 0, 0, 0});
    system_reset();
    EXPECT_EQ(ask(0x0B, {7, 8, 9}, 1), Words{7});
    insert_board(false);
    EXPECT_EQ(ask(0x0B, {7, 8, 9}, 1), Words{0});
}

}  // namespace
