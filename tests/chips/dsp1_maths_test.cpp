// The expected values are either plain to see, or were worked out from the formulas by a separate
// calculation in double precision.
#include "chips/dsp1_fixture.h"

namespace {

class Dsp1Maths : public Dsp1Test {
protected:
    struct Exchange {
        uint8_t command;
        Words params, results;
    };

    // In both layouts, and each time on a chip that is fresh.
    void expect(const std::vector<Exchange>& exchanges) {
        for (const bool hirom : {false, true}) {
            insert_board(hirom);
            for (const auto& [command, params, results] : exchanges) {
                EXPECT_EQ(ask(command, params, results.size()), results)
                    << "command " << +command << testing::PrintToString(params);
            }
        }
    }
};

constexpr int MIN = -32768, MAX = 32767;

TEST_F(Dsp1Maths, ProductsReciprocalsAndLengths) {
    expect({
        {0x00, {0x4000, 0x2000}, {0x1000}},
        {0x00, {-1, 1}, {0}},
        {0x00, {MIN, MIN}, {MIN}},
        {0x10, {0x4000, 0}, {0x4000, 2}},  // 1 / 0.5 is 0.5 * 2^2
        {0x10, {0x6000, 3}, {21845, -2}},  // 1 / 6 is 2/3 * 2^-2
        {0x10, {-0x4000, 0}, {MIN, 1}},
        {0x10, {0, MIN}, {0, MIN}},
        {0x08, {100, -200, 300}, {0x45C0, 4}},  // 280000
        {0x08, {MIN, MIN, MIN}, {0, MIN}},
        {0x18, {3, 4, -12, 14}, {-27}},
        {0x18, {MIN, MIN, MIN, 0}, {MAX}},
        {0x18, {0, 0, 0, 200}, {MIN}},
        {0x28, {3, -4, 12}, {13}},
        {0x28, {MIN, MIN, MIN}, {56755 - 65536}},
    });
}

TEST_F(Dsp1Maths, Rotations) {
    expect({
        {0x04, {0x1000, 10000}, {3826, 9238}},  // 22.5 degrees
        {0x04, {-0x1000, 0x8000}, {-12539, 30273}},
        {0x0C, {0x1000, 1000, 2000}, {1689, 1465}},
        {0x0C, {-1, 10000, 0}, {9999, 30}},  // the last step of the table
        {0x1C, {0x1000, 0, 0, 1000, 2000, 7}, {1689, 1465, 7}},
        {0x1C, {0, 0x1000, 0, 2000, 7, 1000}, {1465, 7, 1689}},
        {0x1C, {0, 0, 0x1000, 7, 1000, 2000}, {7, 1689, 1465}},
        {0x1C, {0x1000, 0x3000, 0xD000, 1000, 2000, 3000}, {-2125, -1941, 2389}},
        {0x14, {1000, 5000, -7000, 300, -400, 500}, {984, 4500, -6751}},
    });
}

TEST_F(Dsp1Maths, EachObjectHasItsOwnMatrixAndScale) {
    const Words v = {1000, 3000, 5000};
    expect({
        {0x0D, v, v},  // never set
        {0x1D, v, {0, 0, 0}},
        {0x2D, v, {0, 0, 0}},
        {0x01, {MAX, 0, 0, -1}, {}},  // a signed angle rounds towards zero
        {0x11, {0x4000, 0x1000, 0, 0}, {}},
        {0x21, {0x6000, 0x1000, -0x2400, 0x5000}, {}},
        {0x03, v, {499, 1499, 2499}},
        {0x0D, v, {499, 1499, 2499}},
        {0x0B, v, {1000}},
        {0x13, {4000, 8000, 10}, {1689, 1465, 2}},
        {0x1D, {4000, 8000, 10}, {158, 2230, 2}},  // the same turn, backwards
        {0x1B, v, {-224}},
        {0x23, v, {-536, 1631, -1404}},
        {0x2D, v, {-1502, -1491, 662}},
        {0x2B, v, {-4007}},
    });
}

TEST_F(Dsp1Maths, PerspectiveOfACameraLookingDown) {
    expect({
        {0x02, {100, 200, 50, 256, 256, 0x1000, 0x2000}, {0, -256, 119, 153}},
        {0x06, {100, 200, 50}, {0, 0, 256}},  // the point that it looks at
        {0x06, {150, 150, 0}, {20, -8, 194}},
        {0x06, {100, 200, 1000}, {0, 224, -1}},  // behind it
        {0x0E, {40, 30}, {143, -118}},
        {0x0A, {30}, {270, -158, 112, 382}},
        {0x1A, {-60}, {403, -231, 167, 559}},
        {0x0E, {0, 0}, {119, -180}},
        {0x02, {0, 0, 0, 256, 0, 0, 0x2000}, {0, 0, 0, 0}},
        {0x0E, {40, 30}, {119, -180}},  // no screen distance: the last point again
    });
}

TEST_F(Dsp1Maths, PerspectiveOfFlatAndFarViews) {
    expect({
        {0x02, {100, 200, 50, 256, 256, 0xD000, 0x4200}, {0, 12, -205, 73}},
        {0x0A, {90}, {47, 762, -114, 315}},
        {0x0A, {50}, {95, 0, -230, 0}},  // the horizon, 38 lines below the vanishing line
        {0x02, {0, 0, 0, 256, 20000, 0, 0x3000}, {28934, 28318, 0, 0}},
        {0x02, {0, 0, 0, 256, 32000, 0, 0x3000}, {-9198, -21498, 0, 0}},
    });
}

TEST_F(Dsp1Maths, ResultsBeyond32BitsSaturate) {
    expect({
        {0x02, {0, 0, 0, 0, 14000, 0, 0x8000}, {0, 0, 0, 0}},  // the tangent of a right angle
        {0x02, {0, 0, 0, 0, -14000, 0, 0x8000}, {0, -1, 0, 0}},
        {0x02, {0, 0, 0, 1, MIN, 0, 0}, {0, 0, 0, 0}},
        {0x06, {0, 0, 0}, {0, 0, 0}},  // a negative size
    });
}

}  // namespace
