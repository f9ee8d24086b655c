/*
 * Checks how names beside a ROM are derived and recognised. The path tests work on text alone,
 * while is_companion_file also depends on which files lie in the folder, so its test creates two
 * images first.
 */
#include "cartridge/companion_files.h"

#include <gtest/gtest.h>

#include "fixtures/test_files.h"

namespace {

TEST(CompanionFiles, LieBesideTheRomInItsOwnSpelling) {
    // The suffix replaces what follows the last dot of the file's name, and dots in folders don't
    // count: "my.roms/game" has no extension to lose. A lone trailing dot goes too.
    const std::pair<const char*, const char*> cases[] = {
        {"/Roms/Süper Fox.v1.SMC", "/Roms/Süper Fox.v1.srm"},
        {"my.roms/game", "my.roms/game.srm"},
        {"../game.1", "../game.srm"},
        {"/game.smc", "/game.srm"},
        {"//roms//game.", "//roms//game.srm"},
        {"game", "game.srm"},
        {"c:game.smc", "c:game.srm"},
        {"\\storage card\\game.smc", "\\storage card\\game.srm"},
    };
    for (const auto& [rom, battery] : cases) EXPECT_EQ(path_with_suffix(rom, ".srm"), battery);
}

TEST(CompanionFiles, APathSplitsAndJoinsAgain) {
    const PathParts parts = shell_split_path("/a.b/c/d.e.f");
    EXPECT_EQ(std::tie(parts.directory, parts.name, parts.extension),
              std::tuple("/a.b/c", "d.e", "f"));
    EXPECT_EQ(shell_make_path({"/a.b/c", "d.e", "000"}), "/a.b/c/d.e.000");
}

TEST(CompanionFiles, AreToldFromImagesByTheirNamesAndNeighbours) {
    const TemporaryFolder folder;
    folder.write("Game.Sfc", {});
    folder.write("odd.image", {});
    // Game.png is a companion because Game.Sfc lies beside it; the same name in a folder that
    // isn't there is not. Game.ZIP stays an image in spite of that neighbour.
    const std::pair<const char*, bool> cases[] = {
        {"Game.png", true},
        {"Game.zst", true},
        {"odd.SRM", true},
        {"odd.008", true},
        {"Game.Sfc", false},
        {"Game.ZIP", false},
        {"Game.1", false},
        {"Game", false},
        {"odd.image", false},
        {"Game.v2.image", false},
        {"no folder/Game.png", false},
    };
    for (const auto& [name, companion] : cases) {
        EXPECT_EQ(is_companion_file(folder.path(name)), companion) << name;
    }
}

}  // namespace
