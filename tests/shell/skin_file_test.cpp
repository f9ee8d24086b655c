/*
 * Feeds small UTF-16 texts to the skin parser and checks the fields that come out, including how
 * it treats malformed lines. `parse_lines` puts the signature in front, for tests concerned only
 * with what follows it.
 */
#include "shell/skin_file.h"

#include <gmock/gmock.h>

#include "core/host.h"
#include "shell/utf16_file.h"

namespace {

Skin parse_lines(const Text& lines) {
    return skin_parse_file(utf16_file(u"Brindlefox.Skin.1\n" + lines), u"\\skins").value();
}

TEST(SkinFile, KeysAreReadWhateverTheCaseLineEndsAndByteOrder) {
    for (const bool big_endian : {false, true}) {
        // The signature may have other capitals and text after it, `//` disables a line, and the
        // last line counts without a line end.
        const auto skin = skin_parse_file(
            utf16_file(u"\uFEFFBRINDLEFOX.skin.1 and more\r\n//Name=no\r\nBITMAP=pads\\a.bmp\r\n"
                       u"nonsense\r\n\r\nauthor=Bär\nLandscape=1\nName=No line end",
                       big_endian),
            u"\\skins");
        ASSERT_TRUE(skin);
        EXPECT_EQ(skin->bitmap_path, u"\\skins\\pads\\a.bmp");
        EXPECT_EQ(skin->author, u"Designed by: Bär");
        EXPECT_EQ(skin->name, u"No line end");
        EXPECT_TRUE(skin->landscape);
    }
}

TEST(SkinFile, OnlyTheSignatureMakesASkin) {
    EXPECT_TRUE(skin_parse_file(utf16_file(u"Brindlefox.Skin.1"), u""));
    for (const TextView text : {u"", u"Brindlefox.Skin.", u"\nBrindlefox.Skin.1"}) {
        EXPECT_FALSE(skin_parse_file(utf16_file(text), u""));
    }
}

TEST(SkinFile, ColourLines) {
    // Colours are reduced to 5, 6 and 5 bits: 0x00FC00 becomes 0x07E0. Characters that are not hex
    // digits are passed over, so 0xF?F?00 reads as 0xFF00. Unknown and empty button names add
    // nothing, and a line without buttons is still kept.
    const struct {
        Text line;
        SkinColour expected;
    } cases[] = {
        {u"0xFF0000 a+B", {0xF800, BUTTON_A | BUTTON_B}},
        {u"0x0000ff+start", {0x001F, BUTTON_START}},
        {u"0x00FC00=NE+what++select", {0x07E0, BUTTON_UP | BUTTON_RIGHT | BUTTON_SELECT}},
        {u"0xF?F?00 sw", {0x07E0, BUTTON_DOWN | BUTTON_LEFT}},
        {u"0xF8", {0x001F, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_THAT(parse_lines(c.line).colours, testing::ElementsAre(c.expected));
    }

    Text many;
    for (int i = 0; i < 40; ++i) many += u"0x000000 a\n";
    EXPECT_EQ(parse_lines(many).colours.size(), 32U);
}

TEST(SkinFile, TheBitmapCannotLieOutsideTheFolder) {
    // With either slash, a `..` that is a whole part of the path drops the bitmap but not the
    // skin. Dots inside a name are harmless, and a leading slash still ends up below the folder.
    for (const Text path : {u"..\\a.bmp", u"pads/../../a.bmp", u"pads\\.."}) {
        EXPECT_EQ(parse_lines(u"Bitmap=" + path).bitmap_path, u"");
    }
    EXPECT_EQ(parse_lines(u"Bitmap=/a..b.bmp").bitmap_path, u"\\skins\\/a..b.bmp");
}

}  // namespace
