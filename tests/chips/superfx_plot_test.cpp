/*
 * Checks how PLOT turns coordinates and a colour into bytes of cartridge RAM. Layout works out the
 * same bytes independently, one bit at a time, and the tests compare the whole RAM, so a stray
 * write shows up as well as a missing one. plot draws a single pixel and reads it back, and the
 * tests of screen layout, options and dithering build on it. The last tests take a LOOP with PLOT
 * in its delay slot and require the picture that separate PLOTs leave.
 */
#include <random>

#include "chips/superfx_fixture.h"
#include "core/settings.h"

namespace gsu {
namespace {

constexpr uint8_t OPAQUE = 0x01, DITHER = 0x02, HIGH_NIBBLE = 0x04, FREEZE_HIGH = 0x08, OBJ = 0x10;
// Mode 2 has no name here. It has four planes, as mode 1 does.
constexpr uint8_t COLOURS_4 = 0, COLOURS_16 = 1, COLOURS_256 = 3;

struct Layout {
    unsigned planes, height;
    uint32_t base;

    // One bit at a time, as the picture unit's character format is described.
    void draw(Bytes& ram, unsigned x, unsigned y, unsigned colour) const {
        // At height 256 the screen is four squares of 128 by 128 pixels, each numbered row by row;
        // at other heights the characters are numbered down the columns. The pixel (130, 9) is in
        // character 256 + 16 = 272 in the first case, and in 16 * 16 + 1 = 257 with 128 lines.
        const unsigned character =
            height == 256 ? y / 128 * 512 + x / 128 * 256 + y / 8 % 16 * 16 + x / 8 % 16
                          : x / 8 * (height / 8) + y / 8;
        for (unsigned plane = 0; plane < planes; ++plane) {
            uint8_t& byte =
                ram.at(base + character * planes * 8 + plane / 2 * 16 + y % 8 * 2 + plane % 2);
            // The leftmost pixel is the highest bit.
            const unsigned bit = 7 - x % 8;
            byte = (byte & ~(1 << bit)) | (colour >> plane & 1) << bit;
        }
    }
};

class SuperFxPlot : public SuperFxTest {
protected:
    // Plots, steps back and returns what RPIX finds; 0xBAD if it writes nothing.
    static uint16_t plot(unsigned x, unsigned y, uint8_t colour, uint8_t options) {
        set(1, x);
        set(2, y);
        set(3, colour);
        set(4, options);
        set(5, 0xBAD);
        // The options go in before the colour because some of them change how COLOR takes its
        // value. PLOT moves R1 on by one, so DEC brings it back for ALT1 PLOT, which reads the
        // pixel into R5.
        run({FROM + 4, ALT1, COLOR, FROM + 3, COLOR, PLOT, DEC + 1, TO + 5, ALT1, PLOT});
        EXPECT_EQ(r(1), x);
        return r(5);
    }

    static void expect_layout(const Layout& layout, uint8_t options) {
        std::fill_n(memory_map.sram, SRAM_SIZE, 0x5A);
        Bytes expected(SRAM_SIZE, 0x5A);
        std::minstd_rand random;
        for (int i = 0; i < 300; ++i) {
            // The first pixel is on the line just below the screen. The coordinates go up to 511
            // because only their low eight bits count.
            const unsigned x = random() % 512, y = i == 0 ? layout.height : random() % 512;
            const unsigned colour = random() % (1U << layout.planes);
            const bool visible = y % 256 < layout.height;
            if (visible) layout.draw(expected, x % 256, y % 256, colour);
            // OPAQUE makes colour 0 write its pixel too. Below the screen nothing is drawn, and
            // the reading leaves R5 as it was.
            ASSERT_EQ(plot(x, y, colour, options | OPAQUE), visible ? colour : 0xBAD);
        }
        EXPECT_TRUE(std::ranges::equal(expected, std::span(memory_map.sram, SRAM_SIZE)));
    }
};

TEST_F(SuperFxPlot, PixelsLandInCharacterFormatInEveryModeAndHeight) {
    const std::pair<uint8_t, unsigned> heights[] = {{0, 128}, {4, 160}, {0x20, 192}, {0x24, 256}};
    const unsigned planes[] = {2, 4, 4, 8};
    // The base is counted in units of 1 KB, so 2 means 2048.
    mem_write_byte(2, SCBR);
    for (uint8_t mode = 0; mode < 4; ++mode) {
        for (const auto& [bits, height] : heights) {
            SCOPED_TRACE(testing::Message() << "mode " << +mode << ", height " << height);
            mem_write_byte(OWNS_BUSES | bits | mode, SCMR);
            // OBJ selects the layout of 256 lines whatever height the mode register gives.
            expect_layout({planes[mode], 256, 2048}, OBJ);
            expect_layout({planes[mode], height, 2048}, 0);
        }
    }
}

TEST_F(SuperFxPlot, TheScreenFollowsItsBaseButStaysInsideTheRam) {
    mem_write_byte(3, SCBR);
    expect_layout({2, 128, 3072}, 0);
    mem_write_byte(0xFF, SCBR);
    // A screen of 128 lines in two planes takes 32 * 16 characters of 16 bytes, or 8192 bytes, so
    // it is held back to end at 0x10000.
    expect_layout({2, 128, 0x10000 - 8192}, 0);
    mem_write_byte(OWNS_BUSES | 0x24 | COLOURS_256, SCMR);
    expect_layout({8, 256, 0x8000}, 0);
}

TEST_F(SuperFxPlot, OptionsDecideWhatIsDrawnOverColourOne) {
    const struct {
        // The result is 1 where the new pixel is transparent. Below 256 colours the low nibble
        // decides that, even if fewer bits are stored: 0x30 leaves the 1, while 0x04 in four
        // colours is drawn as 0. Dithering takes the high nibble at odd x, so 0x23 gives 3 at x =
        // 0 and 2 at x = 1, but it has no effect in 256 colours.
        uint8_t mode, options, colour, x, result;
    } cases[] = {
        {COLOURS_16, 0, 0x30, 0, 1},
        {COLOURS_16, OPAQUE, 0x30, 0, 0},
        {COLOURS_4, 0, 0x04, 0, 0},
        {COLOURS_16, DITHER, 0x23, 0, 3},
        {COLOURS_16, DITHER, 0x23, 1, 2},
        {COLOURS_4, DITHER, 0x03, 1, 1},
        {COLOURS_256, DITHER, 0x23, 1, 0x23},
        {COLOURS_256, 0, 0x00, 0, 1},
        {COLOURS_256, 0, 0x30, 0, 0x30},
        {COLOURS_256, OPAQUE, 0x00, 0, 0},
        {COLOURS_256, HIGH_NIBBLE, 0x5A, 0, 0x55},
        {COLOURS_256, FREEZE_HIGH, 0x5A, 0, 0x7A},
        {COLOURS_256, FREEZE_HIGH, 0x50, 0, 1},
        {COLOURS_256, FREEZE_HIGH | OPAQUE, 0x50, 0, 0x70},
        {COLOURS_256, FREEZE_HIGH | HIGH_NIBBLE, 0x5A, 0, 0x75},
    };
    for (const auto& c : cases) {
        mem_write_byte(OWNS_BUSES | c.mode, SCMR);
        plot(c.x, 0, 1, 0);
        // Gives FREEZE_HIGH a high nibble of 7 to keep. It has to follow the plot above, which
        // sets the colour to 1.
        run({IBT + 0, 0x77, COLOR});
        EXPECT_EQ(plot(c.x, 0, c.colour, c.options), c.result) << "case " << &c - cases;
    }
}

TEST_F(SuperFxPlot, TheColourOutlastsAStopButTheOptionsDoNot) {
    mem_write_byte(OWNS_BUSES | COLOURS_16, SCMR);
    mem_write_byte(0x40, ROMBR);
    memory_map.rom[0x100] = 0x65;
    set(14, 0x100);
    run({GETC, IBT + 0, DITHER, ALT1, COLOR});
    // At x = 1, dithering would draw the high nibble of 0x65. Reading back 5 shows that the colour
    // was kept and the option dropped.
    run({INC + 1, ALT2, PLOT, DEC + 1, ALT3, PLOT});
    EXPECT_EQ(r(0), 5);
}

// Each pixel takes the colour, options and colour mode in force when it is plotted: a change
// within a run, and a new mode for the colour that a run leaves behind.
TEST_F(SuperFxPlot, EachPixelTakesTheColourInForceWhenItIsPlotted) {
    Bytes expected(SRAM_SIZE, 0);
    const Layout sixteen = {4, 128, 0}, all = {8, 128, 0};
    // Pixels 3 and 4 are plotted with colour 0x21 and dithering, so the odd one takes 2 and the
    // even one 1.
    for (const auto& [x, colour] : {std::pair{0U, 5U}, {1, 5}, {2, 3}, {3, 2}, {4, 1}}) {
        sixteen.draw(expected, x, 0, colour);
    }
    // With the base at 0, character 0 starts at the same byte in both modes, so this pixel shares
    // its first four planes with the five before it.
    all.draw(expected, 5, 0, 0x21);

    mem_write_byte(OWNS_BUSES | COLOURS_16, SCMR);
    set(1, 0);
    run({IBT + 0, 0x65, COLOR, PLOT, PLOT, IBT + 0, 0x03, COLOR, PLOT, IBT + 0, DITHER, ALT1, COLOR,
         IBT + 0, 0x21, COLOR, PLOT, PLOT});
    // The colour is still 0x21 from the run before. The new mode must apply to the next pixel
    // without changing those already plotted.
    mem_write_byte(OWNS_BUSES | COLOURS_256, SCMR);
    run({PLOT});
    EXPECT_EQ(r(1), 6);
    EXPECT_TRUE(std::ranges::equal(expected, std::span(memory_map.sram, SRAM_SIZE)));
}

// LOOP jumping back to itself with PLOT in its delay slot fills a run of pixels, and must leave
// what the same number of PLOTs one after another would.
class SuperFxPlotLoop : public SuperFxPlot {
protected:
    struct Run {
        unsigned x, y, length;
    };

    // R3 holds the colour, R4 the options.
    static constexpr uint8_t SET_UP[] = {FROM + 4, ALT1, COLOR, FROM + 3, COLOR};
    // The set-up and the three bytes of IWT come first, so R13 is given the address of LOOP
    // itself.
    static constexpr uint16_t LOOP_ADDRESS = ORIGIN + sizeof SET_UP + 3;

    static void prepare_run(const Run& run, uint8_t colour, uint8_t options) {
        std::minstd_rand random(run.x << 8 | run.y);
        // A noisy background shows up pixels that should have been left alone. The seed depends
        // only on the run, so both ways of drawing start from the same RAM.
        std::generate_n(memory_map.sram, SRAM_SIZE, [&] { return random() >> 8; });
        set(1, run.x);
        set(2, run.y);
        set(3, colour);
        set(4, options);
        set(12, run.length);
    }

    static void plot_in_loop(const Run& run, uint8_t colour, uint8_t options) {
        prepare_run(run, colour, options);
        Bytes code(std::begin(SET_UP), std::end(SET_UP));
        // LOOP jumps to itself and each turn runs the PLOT behind it, the last one included, so a
        // count of n draws n pixels.
        code.insert(code.end(), {IWT + 13, LOOP_ADDRESS & 0xFF, LOOP_ADDRESS >> 8, LOOP, PLOT});
        SuperFxTest::run(code);
    }

    static Bytes plot_one_by_one(const Run& run, uint8_t colour, uint8_t options) {
        prepare_run(run, colour, options);
        Bytes code(std::begin(SET_UP), std::end(SET_UP));
        code.insert(code.end(), run.length, PLOT);
        SuperFxTest::run(code);
        EXPECT_EQ(r(1), (run.x + run.length) & 0xFFFF);
        // This has to be a copy, because the next run fills the RAM anew.
        return Bytes(memory_map.sram, memory_map.sram + SRAM_SIZE);
    }
};

TEST_F(SuperFxPlotLoop, DrawsAsPlotsOneByOne) {
    const uint8_t modes[] = {COLOURS_4, COLOURS_16, COLOURS_256};
    const uint8_t options[] = {0, OPAQUE, DITHER, DITHER | OPAQUE, FREEZE_HIGH, OBJ | DITHER};
    const uint8_t colours[] = {0x00, 0x30, 0x03, 0x21, 0xA5};
    // Within a character, across several, past x = 255, longer than the screen, below it.
    const Run runs[] = {{3, 10, 4},   {5, 17, 30},     {250, 3, 20},
                        {7, 11, 300}, {0xFFF0, 9, 40}, {5, 200, 10}};
    for (const uint8_t mode : modes) {
        mem_write_byte(OWNS_BUSES | mode, SCMR);
        for (const uint8_t option : options) {
            for (const uint8_t colour : colours) {
                for (const Run& run : runs) {
                    SCOPED_TRACE(testing::Message()
                                 << "mode " << +mode << ", options " << +option << ", colour "
                                 << +colour << ", run from " << run.x << ", " << run.y);
                    const Bytes expected = plot_one_by_one(run, colour, option);
                    plot_in_loop(run, colour, option);
                    // The last LOOP counts R12 down to 0 and sets Z, and the PLOT after it leaves
                    // the flag alone.
                    EXPECT_EQ(std::tuple(r(1), r(12), flags() & Z),
                              std::tuple((run.x + run.length) & 0xFFFF, 0, Z));
                    ASSERT_TRUE(
                        std::ranges::equal(expected, std::span(memory_map.sram, SRAM_SIZE)));
                }
            }
        }
    }
}

// The loop stops where the budget runs out, and the next run takes it up there.
TEST_F(SuperFxPlotLoop, StopsWhereTheBudgetEnds) {
    settings.superfx_budget = true;
    mem_write_byte(OWNS_BUSES | COLOURS_16, SCMR);
    const Run run = {20, 30, 300};
    // 171 separate PLOTs and their set-up stay well below 350 instructions, so the budget does not
    // cut this run short.
    const Bytes expected = plot_one_by_one({20, 30, 171}, 0x21, DITHER);
    // The NOP that begins a run, the set-up and IWT leave 343 of 350: 171 turns and a LOOP.
    plot_in_loop(run, 0x21, DITHER);
    // The last LOOP has counted but its PLOT has not run yet, so R12 is one turn ahead of R1.
    EXPECT_EQ(std::tuple(r(1), r(12), running()), std::tuple(20 + 171, 300 - 172, true));
    // The pixels plotted so far must be in RAM already, although the GSU has not reached a STOP.
    EXPECT_TRUE(std::ranges::equal(expected, std::span(memory_map.sram, SRAM_SIZE)));
}

}  // namespace
}  // namespace gsu
