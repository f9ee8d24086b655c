// Any file as a skin. Whatever it says, its bitmap must lie inside the skins folder.
#include <cstdlib>
#include <filesystem>

#include "fuzz/fuzz_target.h"
#include "shell/skin_file.h"
#include "support/bytes.h"

std::vector<Bytes> fuzz_seeds() {
    constexpr TextView skin =
        u"\uFEFFBrindlefox.Skin.1\r\n// A comment\r\nBitmap=pads/round.bmp\r\nName=Round\r\n"
        u"Author=Me\r\nLandscape=1\r\n0xFF0000 ne+a\r\n0x00ff80 select+start";
    Bytes file;
    // Low byte first makes this UTF-16LE, and the mark at the front comes out as FF FE.
    for (const char16_t unit : skin) file = joined(file, Bytes{low_byte(unit), high_byte(unit)});
    return {file};
}

void fuzz_one(ByteReader input) {
    const auto skin = skin_parse_file(take_rest(input), u"/skins");
    if (!skin || skin->bitmap_path.empty()) return;
    std::string path;
    for (const char16_t unit : skin->bitmap_path) {
        path += unit == u'\\' ? '/' : unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    // Normalizing resolves the dots without touching the disk: "/skins/../a.bmp" becomes "/a.bmp"
    // and aborts. The closing slash in the prefix also rules out a neighbour such as "/skins2".
    if (!std::filesystem::path(path).lexically_normal().string().starts_with("/skins/"))
        std::abort();
}
