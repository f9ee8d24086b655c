#include "cartridge/companion_files.h"

#include <gtest/gtest.h>

namespace {

TEST(CompanionFiles, LieBesideTheRomInItsOwnSpelling) {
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

}  // namespace
