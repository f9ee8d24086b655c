/*
 * Plays whole sessions: two starts in a row, a reset, a lost focus, a turned device and changed
 * settings. The fox's column shows that input has reached the game, and the leaps in the battery
 * RAM show what was kept. A walk proves something only if the fox was not yet past its column, so
 * the walks change sides.
 */
#include "shell/window/player_test.h"

namespace {

using Playing = PlayerTest;

TEST_F(Playing, FromTheFirstStartToTheSecond) {
    start();
    play_demo();
    leap_and_walk_to(RIGHT_SIDE);
    const Point skin_left = {22, 276};
    // Pressed and held, so that the skin's button moves the fox until it has crossed.
    stylus(skin_left, "mousedown");
    wait_for_fox(LEFT_SIDE);
    stylus(skin_left, "mouseup");
    wait_for_music();

    pause();
    open_dialog(SYSTEM);
    tap({110, 148});  // Cycles Percent
    // ctrl+a selects the old value, so that 95 replaces it.
    keyboard({"key", "ctrl+a", "9", "5"});
    close_dialog(Screen::PAUSED);
    // The pause has already written the leap, while the program still runs.
    EXPECT_EQ(saved_leaps(), 1);
    resume();
    walk_to(RIGHT_SIDE);
    pause();
    choose(EXIT);
    expect_clean_exit();

    start();
    play_demo();
    leap_and_walk_to(LEFT_SIDE);
    keyboard({"key", "ctrl+q"});
    expect_clean_exit();
    // The second session adds to the first one's leap, so it must have read the file.
    EXPECT_EQ(saved_leaps(), 2);
    expect_settings({"Cycles=95", "SoundEmulation=1", "SoundQuality=5", "SNES%20L=81"});
}

TEST_F(Playing, ResetStartsOverAndKeepsTheBatteryRamWithNoSoundDevice) {
    // SDL has no driver of this name (its silent one is "dummy"), so the sound cannot be opened.
    setenv("SDL_AUDIODRIVER", "none", 1);
    start();
    // No game is loaded yet. Neither this item nor the next may keep the demo from loading
    // afterwards.
    choose(RESET_GAME);
    choose(save_position(0));
    play_demo();
    leap_and_walk_to(RIGHT_SIDE);
    pause();
    choose(RESET_GAME);
    wait_for(Screen::PLAYING);
    wait_until("the fox to be back",
               [&] { return fox().value_or(Point{RIGHT_SIDE}).x < RIGHT_SIDE; });
    leap_and_walk_to(LEFT_SIDE);
    keyboard({"key", "ctrl+q"});
    expect_clean_exit();
    EXPECT_EQ(saved_leaps(), 2);
}

TEST_F(Playing, LosingTheFocusPausesAndASecondStartBringsTheFirstBack) {
    start();
    play_demo();
    keyboard({"keydown", "Right"});
    wait_for_fox(RIGHT_SIDE);
    desktop.take_focus_away();
    // wait_for would not do here, because it asks for the focus that was just taken away.
    wait_until("the pause", [&] { return screen() == Screen::PAUSED; });
    // No window has the focus now, so the program does not see this release.
    keyboard({"keyup", "Right"});

    const auto second = start_process();
    wait_until("the second to end", [&] { return second->exit_code().has_value(); });
    EXPECT_EQ(second->exit_code(), 0);
    // This asks for the focus too, so it shows that the second start gave it back to the first
    // window.
    wait_for(Screen::PAUSED);
    resume();
    walk_to(LEFT_SIDE);  // which it could not if Right were still held
}

TEST_F(Playing, TurningTheDeviceMakesLandscapeUprightForThisStartAndTheNext) {
    const auto wait_for_fox_on_its_feet = [&] {
        wait_until("the fox to be on its feet", [&] {
            const auto device = window();
            const auto place = fox();
            return device && device->place.width() > device->place.height() && place &&
                   place->y > 160;
        });
    };
    start();
    open_dialog(DISPLAY);
    tap({60, 76});  // Landscape Left
    close_dialog(Screen::TITLE);
    play_demo();
    keyboard({"key", "F12"});
    wait_for_fox_on_its_feet();
    walk_to(LEFT_SIDE);
    walk_to(RIGHT_SIDE);
    pause();
    expect_settings({"Landscape=1", "LandscapeLeft=1", "Widescreen=0"});
    choose(EXIT);
    expect_clean_exit();

    start();
    play_demo();
    wait_for_fox_on_its_feet();
    walk_to(LEFT_SIDE);
}

TEST_F(Playing, WhatTheDialogsChangeHoldsForTheNextGame) {
    write_registry("SoundQuality=5\nSixteenBitSound=1\nLastOpenDir=" + folder.path(GAME + ".SFC"));
    start();
    open_dialog(SOUND);
    tap({60, 61});  // Sound Emulation
    close_dialog(Screen::TITLE);
    open_dialog(BUTTONS);
    tap({35, 100});  // Left
    // Return, and not the Super key before it, must become Left: the walk below holds Return.
    keyboard({"key", "Super_L", "Return"});
    close_dialog(Screen::TITLE);
    open_dialog(SKIN_CHOOSER);
    tap({18, 196});  // back from the first skin to the last
    close_dialog(Screen::TITLE);
    open_dialog(CREDITS);
    close_dialog(Screen::TITLE);
    tap({120, 247});  // the link
    wait_for_window("README.md");
    keyboard({"key", "Escape"});
    wait_for(Screen::TITLE);
    expect_settings({"SoundEmulation=1", "SNES%20left=13", "SNES%20start=0"});

    play_demo();
    wait_for_music();
    tap({145, 290});  // B on the second skin, and nothing on the first
    keyboard({"keydown", "Return"});
    wait_for_fox(LEFT_SIDE);
    keyboard({"keyup", "Return", "key", "ctrl+q"});
    expect_clean_exit();
    // No key for leaping is pressed in this test, so the leap comes from the tap on the skin.
    EXPECT_EQ(saved_leaps(), 1);
}

}  // namespace
