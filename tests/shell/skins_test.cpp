/*
 * Checks the list of skins, their drawing and which buttons a tap presses. The fixture points the
 * registry at a temporary folder, `choose` loads the list and then one skin's bitmap, and
 * `buttons_at` taps it and reads the joypad word. Two built-in skins come first in the list, so
 * those from the folder start at index 2.
 */
#include "shell/skins.h"

#include <filesystem>

#include "core/host.h"
#include "platform/bmp_file.h"
#include "platform/user_folders_test.h"
#include "shell/options.h"
#include "shell/test_display.h"
#include "shell/utf16_file.h"

namespace {

class Skins : public UserFoldersTest {
protected:
    Skins() {
        shell_options = {};
        write_registry("Skins Path=" + folder.path("skins"));
    }

    // The list has to be loaded first, since `skin_current` is an index into it.
    static void choose(size_t skin) {
        skin_load_files();
        ASSERT_LT(skin, skin_list.size());
        skin_current = skin;
        skin_load_bitmap();
    }

    static uint32_t buttons_at(Point point) {
        shell_joypad_word = 0;
        skin_hit_test(point, true);
        return shell_joypad_word;
    }
};

TEST_F(Skins, EachDrawnButtonOfTheBuiltInSkinsPressesItsOwn) {
    const struct {
        size_t skin;
        Point point;
        uint32_t buttons;
    } cases[] = {
        {0, {42, 256}, BUTTON_UP},    {0, {42, 296}, BUTTON_DOWN},   {0, {22, 276}, BUTTON_LEFT},
        {0, {62, 276}, BUTTON_RIGHT}, {0, {198, 255}, BUTTON_X},     {0, {198, 296}, BUTTON_B},
        {0, {177, 275}, BUTTON_Y},    {0, {219, 275}, BUTTON_A},     {0, {95, 239}, BUTTON_L},
        {0, {145, 239}, BUTTON_R},    {0, {98, 304}, BUTTON_SELECT}, {0, {142, 304}, BUTTON_START},
        {0, {120, 273}, 0},           {1, {44, 252}, BUTTON_UP},     {1, {145, 253}, BUTTON_Y},
        {1, {179, 253}, BUTTON_X},    {1, {213, 253}, BUTTON_L},     {1, {145, 290}, BUTTON_B},
        {1, {179, 290}, BUTTON_A},    {1, {213, 290}, BUTTON_R},
    };
    for (const auto& c : cases) {
        choose(c.skin);
        EXPECT_EQ(buttons_at(c.point), c.buttons) << "case " << &c - cases;
    }
}

TEST_F(Skins, ATapReleasesOnlyWhatItEndsOnAndLandscapeHasNoSkin) {
    choose(0);
    ASSERT_EQ(buttons_at({219, 275}), BUTTON_A);
    // Lifting the pen over B leaves A pressed, as only the button under the lifted pen is
    // released.
    skin_hit_test({198, 296}, false);
    EXPECT_EQ(shell_joypad_word, BUTTON_A);
    skin_hit_test({219, 275}, false);
    EXPECT_EQ(shell_joypad_word, 0U);

    shell_options.landscape = true;
    EXPECT_EQ(buttons_at({219, 275}), 0U);
}

TEST_F(Skins, ABitmapOfAnySizeIsShownAndTappedOnlyWhereItIs) {
    // The bitmap is named in other capitals than its file. Black is given to B so that a tap
    // beyond the bitmap, if it were read as black, would press something.
    folder.write("skins/pad.txt",
                 utf16_file(u"Brindlefox.Skin.1\nBitmap=Pad.BMP\n0x00FF00 a\n0x000000 b"));
    for (const Point size : {Point{240, 192}, {100, 120}, {300, 400}, {0, 0}}) {
        SCOPED_TRACE(size.x);
        // The upper 96 rows are the picture and those below are the map of buttons. The point (0,
        // 224) shows row 0, which is red, but is looked up in row 96, where green means A.
        folder.write("skins/pad.bmp", bmp_file(size.x, size.y, [](int, int y) {
                         return y < 96 ? 0xFF0000 : 0xFF00;
                     }));
        choose(2);
        const TestDisplay display(2, 480);
        skin_draw_screen();
        EXPECT_EQ(display.at(0, 223), 0);
        EXPECT_EQ(display.at(0, 224), size.x ? 0xF800 : 0);
        EXPECT_EQ(display.at(239, 319), size.x >= 240 ? 0xF800 : 0);
        EXPECT_EQ(buttons_at({0, 224}), size.x ? BUTTON_A : 0);
        EXPECT_EQ(buttons_at({239, 319}), size.x >= 240 ? BUTTON_A : 0);
        // One step beyond each edge of the panel, and a row that would be -1 in sixteen bits.
        for (const Point outside : {Point{0, 223}, {0, 320}, {240, 224}, {-1, 224}, {0, 65535}}) {
            EXPECT_EQ(buttons_at(outside), 0U);
        }
    }
}

TEST_F(Skins, TheFolderIsMadeAndThirtyTwoOfItsSkinsAreRead) {
    skin_load_files();
    EXPECT_TRUE(std::filesystem::is_directory(folder.path("skins")));

    // Sorts before the others, but as it is not a skin it must not use up one of the 32 places.
    // Files 10 to 41 fill them in order of name, which with the two built-in skins makes 34.
    write_text("skins/0 read me.txt", "Not a skin");
    for (int i = 10; i < 50; ++i) {
        const std::string name = std::to_string(i);
        folder.write("skins/" + name + ".TXT",
                     utf16_file(to_wide("Brindlefox.Skin.1\nName=" + name)));
    }
    skin_load_files();
    ASSERT_EQ(skin_list.size(), 34U);
    EXPECT_EQ(skin_list.back().name, u"41");
}

}  // namespace
