/*
 * Checks what reaches the disk, and when: states, each game's battery RAM and the settings. The
 * tests remove, cut off or move files while the program runs, and then read the folder and the
 * log. A pause writes the battery RAM, so whether a test pauses before it breaks something or ends
 * decides which write it is testing. Where a message is expected, a plain tap replaces pause(),
 * whose wait allows no second window.
 */
#include <csignal>
#include <filesystem>

#include "shell/window/player_test.h"

namespace {

namespace fs = std::filesystem;

using Saving = PlayerTest;

TEST_F(Saving, SlotsBringBackThePlaceAndTheMusicGoesOn) {
    start();
    play_demo();
    wait_for_music();
    walk_to(RIGHT_SIDE);
    for (int slot = 0; slot < 9; ++slot) {
        pause();
        // Gone before each save, so the music after the loop must have been played since the last
        // one.
        fs::remove(folder.path("sound.raw"));
        choose(save_position(slot));
        wait_for(Screen::PLAYING);
        EXPECT_TRUE(fs::exists(folder.path(GAME + ".00" + std::to_string(slot))));
    }
    wait_for_music();

    // The fox leaves the saved place, so only a loaded state can put it back on the right.
    walk_to(LEFT_SIDE);
    pause();
    // One missing slot must be reported and leave the game paused, with the next slot still
    // usable.
    fs::remove(folder.path(GAME + ".007"));
    choose(load_position(7));
    dismiss_message_about(GAME + ".007");
    wait_for(Screen::PAUSED);
    fs::remove(folder.path("sound.raw"));
    choose(load_position(8));
    wait_for_fox(RIGHT_SIDE);
    wait_for_music();
}

TEST_F(Saving, EachGamesBatteryRamGoesToItsOwnFile) {
    Bytes other_save(2048);
    // The first two bytes are a count of 40, to which one leap below adds up to 41.
    std::ranges::copy(Bytes{40, 0, 'B', 'F'}, other_save.begin());
    folder.write("other.srm", other_save);
    folder.write("other.smc", read_bytes(built_cartridge("demo")));
    folder.write("other.ips", Bytes{'P', 'A', 'T', 'C', 'H', 0x7F, 0xFF, 0xFF, 0x00});  // cut off
    write_text("broken.zip", "PK\3\4 and no more");

    start();
    play_demo();
    pause();
    choose(save_position(ANY_FILE));
    answer_file_dialog("Save State", "before.kst");
    wait_for(Screen::PAUSED);
    resume();
    leap_and_walk_to(RIGHT_SIDE);
    pause();

    // Neither file holds a cartridge, and refusing them must leave the current game as it was.
    for (const char* no_cartridge : {"broken.zip", "before.kst"}) {
        choose(LOAD_ROM);
        answer_file_dialog("Open ROM", no_cartridge);
        dismiss_message_about(no_cartridge);
        wait_for(Screen::PAUSED);
    }
    EXPECT_EQ(saved_leaps(), 1);
    resume();
    walk_to(LEFT_SIDE);
    pause();

    // The state takes the leap back, with no pause afterwards to write that down.
    choose(load_position(ANY_FILE));
    answer_file_dialog("Load State", "before.kst");
    wait_for(Screen::PAUSED);
    choose(LOAD_ROM);
    answer_file_dialog("Open ROM", "other.smc");
    // The patch is found by the ROM's name. That it is cut off is reported, and the game starts
    // all the same.
    dismiss_message_about("other.ips", "The patch is cut off");
    wait_for(Screen::PLAYING);
    leap_and_walk_to(RIGHT_SIDE);
    keyboard({"key", "ctrl+q"});
    expect_clean_exit();
    // Opening the other ROM wrote the loaded state's 0 over the 1 from the last pause.
    EXPECT_EQ(saved_leaps(), 0);
    EXPECT_EQ(saved_leaps("other"), 41);
}

TEST_F(Saving, TheStateDialogsOpenBesideTheGame) {
    folder.write("games/other.smc", read_bytes(built_cartridge("demo")));
    // The desktop's file dialogs were last left in another folder.
    const auto play_from_elsewhere = [&] {
        write_registry("LastOpenDir=" + folder.path());
        start();
        choose(LOAD_ROM);
        answer_file_dialog("Open ROM", "games/other.smc");
        wait_for(Screen::PLAYING);
    };
    // Types a bare name, unlike answer_file_dialog, so the folder is the one that the dialog
    // opened in.
    const auto answer_with_name = [&](const std::string& title) {
        wait_for_window(title);
        keyboard({"type", "beside.kst"});
        keyboard({"key", "Return"});
        wait_until(title + " to close", [&] { return !window(title); });
        wait_for(Screen::PAUSED);
    };
    play_from_elsewhere();
    pause();
    choose(save_position(ANY_FILE));
    answer_with_name("Save State");
    wait_until("the state beside the game",
               [&] { return fs::exists(folder.path("games/beside.kst")); });
    choose(EXIT);
    expect_clean_exit();

    play_from_elsewhere();
    // Moves the fox off its saved place, so that its return below shows the state was loaded.
    walk_to(RIGHT_SIDE);
    pause();
    choose(load_position(ANY_FILE));
    answer_with_name("Load State");
    resume();
    wait_until("the fox to be back",
               [&] { return fox().value_or(Point{RIGHT_SIDE}).x < RIGHT_SIDE; });

    // A folder that has gone since is no name to save under.
    fs::rename(folder.path("games"), folder.path("gone"));
    tap(PICTURE);
    dismiss_message_about("games/other.srm");  // which cannot be written there either
    wait_for(Screen::PAUSED);
    choose(save_position(ANY_FILE));
    wait_for_window("Save State");
    keyboard({"key", "Return"});  // takes whatever name the dialog offers
    // Closes the dialog if Return has not.
    keyboard({"key", "Escape"});
    wait_until("Save State to close", [&] { return !window("Save State"); });
    // Saving must not create the missing folder again either.
    EXPECT_FALSE(fs::exists(folder.path("games")));
}

TEST_F(Saving, AFailedWriteIsReportedAndTriedAgain) {
    start();
    play_demo();
    leap_and_walk_to(RIGHT_SIDE);
    // A directory under the file's name makes the write fail whatever the user's permissions are.
    fs::create_directory(folder.path(GAME + ".srm"));
    tap({120, 100});
    dismiss_message_about(GAME + ".srm");
    wait_for(Screen::PAUSED);

    fs::remove(folder.path(GAME + ".srm"));
    choose(LOAD_ROM);
    wait_for_window("Open ROM");
    // Read while the dialog is still open: the menu item alone has made the program try again.
    EXPECT_EQ(saved_leaps(), 1);
    keyboard({"key", "Escape"});
    wait_for(Screen::PAUSED);

    // The file just written has to go before a directory can take its name.
    fs::remove(folder.path(GAME + ".srm"));
    fs::create_directory(folder.path(GAME + ".srm"));
    choose(EXIT);
    dismiss_message_about(GAME + ".srm");
    // The write failed again, yet the program ends with code 0 once the message is dismissed.
    expect_clean_exit();
}

// Each pause writes, and a message each time would take the focus again and again.
TEST_F(Saving, AFailedWriteIsToldOnceForAGameUntilOneSucceeds) {
    const std::string games = fs::path(GAME).parent_path(), moved = games + " (moved)";
    const auto told = [&] {
        const std::string log = read_text("program.log");
        int count = 0;
        // `++at` steps past the start of each match, which would otherwise be found again without
        // end.
        for (size_t at = 0; (at = log.find(": The folder ", at)) != log.npos; ++at) ++count;
        return count;
    };
    const auto pause_and_hear_of = [&](const std::string& game, const std::string& missing) {
        tap(PICTURE);
        dismiss_message_about(game + ".srm",
                              "The folder " + folder.path(missing) + " cannot be written");
        wait_for(Screen::PAUSED);
    };

    start();
    play_demo();
    leap_and_walk_to(RIGHT_SIDE);
    fs::rename(folder.path(games), folder.path(moved));
    pause_and_hear_of(GAME, games);
    // These writes fail too, but silently: a message box would take the focus and pause() would
    // wait in vain.
    for (int again = 0; again < 3; ++again) {
        resume();
        pause();
    }
    EXPECT_EQ(told(), 1);

    fs::rename(folder.path(moved), folder.path(games));
    resume();
    pause();
    // This write succeeds, so the next failure is told again.
    EXPECT_EQ(saved_leaps(), 1);
    fs::rename(folder.path(games), folder.path(moved));
    resume();
    pause_and_hear_of(GAME, games);

    // The same cartridge from another place is another game, with files of its own.
    const std::string other_game = moved + "/" + fs::path(GAME).filename().string();
    choose(LOAD_ROM);
    answer_file_dialog("Open ROM", other_game + ".SFC");
    wait_for(Screen::PLAYING);
    fs::rename(folder.path(moved), folder.path("elsewhere"));
    pause_and_hear_of(other_game, moved);
    choose(EXIT);
    expect_clean_exit();
    // Two for the demo, with a success between them, and one for the other game. Exiting adds
    // none.
    EXPECT_EQ(told(), 3);
}

TEST_F(Saving, HoweverTheProgramIsEndedEverythingIsWritten) {
    const auto close_window = [&] { desktop.ask_to_close(window().value_or(DesktopWindow{})); };
    const auto interrupt = [&] { program->send_signal(SIGINT); };
    const auto terminate = [&] { program->send_signal(SIGTERM); };
    const auto option_dialog = [&] { open_dialog(SOUND); };
    const auto file_dialog = [&] {
        choose(LOAD_ROM);
        wait_for_window("Open ROM");
    };
    // A null first member means that the program is ended while the game is running.
    const struct {
        std::function<void()> open_while_paused, end;
    } cases[] = {
        {nullptr, interrupt},        {nullptr, close_window},  {option_dialog, close_window},
        {file_dialog, close_window}, {file_dialog, terminate},
    };
    int leaps = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(leaps);
        start();
        play_demo();
        leap_and_walk_to(RIGHT_SIDE);
        if (c.open_while_paused) {
            pause();
            c.open_while_paused();
        }
        // Only the write made at the end can bring this file back; an earlier pause's does not
        // count.
        fs::remove(folder.path(GAME + ".srm"));
        // Takes SoundQuality out of the stored settings, so the line expected below must be
        // written at the end. It also has the next round's dialog offer the demo.
        write_registry("LastOpenDir=" + folder.path(GAME + ".SFC"));
        c.end();
        expect_clean_exit();
        // Each round reads the file left by the one before and adds one leap, so a wrong count
        // would spoil the rounds after it.
        ASSERT_EQ(saved_leaps(), ++leaps);
        expect_settings({"SoundQuality=5"});
    }
}

TEST_F(Saving, TheBatteryRamOutlivesTheDesktop) {
    start();
    play_demo();
    leap_and_walk_to(RIGHT_SIDE);
    desktop.shut_down();
    // expect_clean_exit would ask the closed desktop for its windows. The exit code is left open
    // here.
    wait_until("the program to end", [&] { return program->exit_code().has_value(); });
    EXPECT_EQ(saved_leaps(), 1);
}

}  // namespace
