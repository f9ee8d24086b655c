/*
 * Checks how options and key assignments pass between the stored registry, the globals and the
 * joypad word. `start` plays the part of a program start, and `settings_save` writes the globals
 * back for `expect_stored` to search. Keys are tested by pressing them through `keys_handle`.
 */
#include "shell/options.h"

#include <gmock/gmock.h>

#include "core/settings.h"
#include "platform/user_folders_test.h"
#include "shell/keys.h"

namespace {

using testing::HasSubstr;

constexpr uint32_t LEFT = 0x25, UP = 0x26, RIGHT = 0x27, DOWN = 0x28;

class Options : public UserFoldersTest {
protected:
    // The globals are cleared first, so that what a test sees comes from the registry and not from
    // an earlier test. The key table is selected last, because it depends on the keys and
    // orientation just loaded.
    static void start() {
        settings = {};
        shell_options = {};
        keys_portrait_table = {};
        settings_load();
        keys_select_table();
    }

    static uint32_t buttons_of(uint32_t code) {
        shell_joypad_word = 0;
        keys_handle(code, true);
        return shell_joypad_word;
    }

    void expect_stored(std::initializer_list<std::string> lines) const {
        const std::string stored = read_text(REGISTRY);
        // The line breaks on both sides make this match whole lines: "Stereo=1" is not found in
        // "Stereo=10".
        for (const std::string& line : lines) EXPECT_THAT(stored, HasSubstr('\n' + line + '\n'));
    }
};

TEST_F(Options, AnEmptyRegistryGivesTheHandheldsDefaults) {
    start();
    settings_save();
    expect_stored({"Landscape=0",
                   "LandscapeLeft=1",
                   "AutoSkip=1",
                   "Widescreen=0",
                   "FrameSkip=5",
                   "Cycles=100",
                   "SoundEmulation=0",
                   "SixteenBitSound=0",
                   "SoundQuality=1",
                   "ResumeAfterLoadState=1",
                   "ResumeAfterSaveState=1",
                   "DisplayFrameRate=0",
                   "DisableSoundEcho=1",
                   "Stereo=0",
                   "SoundSync=1",
                   "SNES%20up=38",
                   "SNES%20B=90",
                   "SNES%20A=88",
                   "SNES%20X=193",
                   "SNES%20Y=194",
                   "SNES%20start=13",
                   "SNES%20select=8",
                   "SNES%20L=0",
                   "SNES%20R=0"});
}

TEST_F(Options, StoredValuesAreBroughtIntoRange) {
    // Numbers go to the nearest limit, even one too large for a signed 32-bit integer. Text that
    // is no number and the key code 256 give the default. Of two buttons with the same key, A
    // loses it and R keeps it.
    write_registry(
        "Stereo=2\nFrameSkip=4000000000\nCycles=0\nSoundQuality=8\nAutoSkip=no\n"
        "SNES up=256\nSNES A=32\nSNES R=32\n");
    start();
    settings_save();
    expect_stored({"Stereo=1", "FrameSkip=10", "Cycles=70", "SoundQuality=7", "AutoSkip=1",
                   "SNES%20up=38", "SNES%20A=0", "SNES%20R=32"});
}

TEST_F(Options, AStateWithoutSoundDoesNotChangeThePlayersChoice) {
    write_registry("SoundEmulation=1\n");
    start();
    // Stands for loading a state that has no sound. Saving must not store this running value in
    // place of the player's 1.
    settings.sound_emulation = false;
    settings_save();
    expect_stored({"SoundEmulation=1"});
}

TEST_F(Options, AnAssignedKeyLeavesItsOldButtonAndIsKept) {
    start();
    // X was the key of A and Z that of B. Afterwards A has no key, stored as 0, and Z does
    // nothing. The second `start` shows that this comes back from the registry.
    keys_assign('X', BUTTON_B);
    keys_assign('Q', BUTTON_R);
    settings_save();
    start();
    EXPECT_EQ(buttons_of('X'), BUTTON_B);
    EXPECT_EQ(buttons_of('Q'), BUTTON_R);
    EXPECT_EQ(buttons_of('Z'), 0U);
    EXPECT_EQ(buttons_of(256), 0U);
    expect_stored({"SNES%20A=0"});
}

TEST_F(Options, TheDirectionKeysTurnWithThePicture) {
    const struct {
        bool landscape, left;
        uint32_t up, right, down, left_key;
    } cases[] = {
        {true, true, BUTTON_RIGHT, BUTTON_DOWN, BUTTON_LEFT, BUTTON_UP},
        {true, false, BUTTON_LEFT, BUTTON_UP, BUTTON_RIGHT, BUTTON_DOWN},
        {false, true, BUTTON_UP, BUTTON_RIGHT, BUTTON_DOWN, BUTTON_LEFT},
    };
    start();
    for (const auto& c : cases) {
        shell_options = {c.landscape, c.left};
        // Needed after each change of orientation. The last case follows two turned ones, so it
        // also shows that turns do not add up, and that `left` has no effect in portrait.
        keys_select_table();
        EXPECT_EQ(buttons_of(UP), c.up);
        EXPECT_EQ(buttons_of(RIGHT), c.right);
        EXPECT_EQ(buttons_of(DOWN), c.down);
        EXPECT_EQ(buttons_of(LEFT), c.left_key);
        EXPECT_EQ(buttons_of('Z'), BUTTON_B);
    }
}

}  // namespace
