// Sprites of every shape, seen tile by tile.
#include <array>
#include <string>

#include "render/picture_unit_test.h"

namespace {

constexpr int OBSEL_SIZES_SHIFT = 5;
constexpr int SPRITE_HFLIP = 0x40, SPRITE_VFLIP = 0x80;

// Sprite 0 alone, in front of a black backdrop. Every tile of the sheet is solid: tile 0 shows as
// 'a', its neighbour to the right (tile 1) as 'b', the one below it (tile 16) as 'c', and all
// others as '#'.
class Sprites : public PictureUnitTest {
protected:
    void SetUp() override {
        PictureUnitTest::SetUp();
        for (int tile = 0; tile < 128; ++tile) {
            const int value = tile == 0 ? 2 : tile == 1 ? 3 : tile == 16 ? 4 : 1;
            for (int row = 0; row < 8; ++row) {
                write_vram(16 * tile + row, plane_bytes(value, 0));
                write_vram(16 * tile + 8 + row, plane_bytes(value, 2));
            }
        }
        for (int value = 1; value <= 4; ++value) write_colour(128 + value, value);
        for (int sprite = 1; sprite < 128; ++sprite) write_oam(2 * sprite, 0);
        for (int word = 256; word < 272; ++word) write_oam(word, 0x5555);  // all at x = -256
        write(BGMODE, 1);
        write(TM, 0x10);
        write(INIDISP, 0x0F);
    }

    // The low and high byte of a tile row's two planes from `first_plane`, all pixels `value`.
    static int plane_bytes(int value, int first_plane) {
        return (value >> first_plane & 1 ? 0x00FF : 0) |
               (value >> (first_plane + 1) & 1 ? 0xFF00 : 0);
    }

    static void place_sprite_0(int x, int y, int flips, bool large) {
        write_oam(0, (x & 0xFF) | (y & 0xFF) << 8);
        write_oam(1, flips << 8);
        write_oam(256, 0x5554 | (x >> 8 & 1) | (large ? 2 : 0));
    }

    // The top left 40 x 64 pixels of the picture, a character for each 8 x 8 cell.
    static std::array<std::string, 8> cells() {
        draw_frame();
        std::array<std::string, 8> rows;
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 5; ++column) {
                rows[row] += ".#abc"[pixel(8 * column + 4, 8 * row + 4) >> 11];
            }
        }
        return rows;
    }
};

// OBSEL's sizes 6 and 7 make sprites taller than they are wide; the tiles of a sheet are 16 to a
// row, and the flips mirror the sprite across its own width and height.
TEST_F(Sprites, TakeTheirWidthAndHeightFromTheSizeChosen) {
    const struct {
        int sizes, x, y, flips;
        bool large;
        std::array<std::string, 8> cells;
    } cases[] = {
        {6,
         0,
         0,
         0,
         false,
         {"ab...", "c#...", "##...", "##...", ".....", ".....", ".....", "....."}},
        {6,
         0,
         0,
         0,
         true,
         {"ab##.", "c###.", "####.", "####.", "####.", "####.", "####.", "####."}},
        {7,
         0,
         0,
         0,
         false,
         {"ab...", "c#...", "##...", "##...", ".....", ".....", ".....", "....."}},
        {7,
         0,
         0,
         0,
         true,
         {"ab##.", "c###.", "####.", "####.", ".....", ".....", ".....", "....."}},
        {6,
         0,
         0,
         SPRITE_HFLIP | SPRITE_VFLIP,
         false,
         {"##...", "##...", "#c...", "ba...", ".....", ".....", ".....", "....."}},
        {6,
         0,
         0,
         SPRITE_VFLIP,
         true,
         {"####.", "####.", "####.", "####.", "####.", "####.", "c###.", "ab##."}},
        // Cut by the left edge and the top: what is left of 32 x 32 at (-8, -16).
        {7,
         -8,
         240,
         SPRITE_HFLIP | SPRITE_VFLIP,
         true,
         {"##c..", "#ba..", ".....", ".....", ".....", ".....", ".....", "....."}},
    };
    for (const auto& c : cases) {
        write(OBSEL, c.sizes << OBSEL_SIZES_SHIFT);
        place_sprite_0(c.x, c.y, c.flips, c.large);
        EXPECT_EQ(cells(), c.cells) << "sizes " << c.sizes << (c.large ? ", large" : ", small")
                                    << ", flips " << c.flips << ", at " << c.x << ", " << c.y;
    }
}

}  // namespace
