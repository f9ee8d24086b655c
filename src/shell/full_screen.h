// A game's life on the screen: started, paused, resumed, stopped.
#pragma once

enum GameStart {
    FROM_POWER_ON,
    FROM_STATE,  // in the middle of things: the music must go on as it was
};

// Takes the display, and opens the sound output in the format that the settings now ask for.
bool shell_enter_full_screen(GameStart start);

// Writes the battery RAM, since a paused game may never be resumed.
void shell_pause();
bool shell_resume();

// Writes the battery RAM and goes back to the title screen.
void shell_stop_game();

// The same without the writing, for a game whose cartridge has already been taken out.
void shell_abandon_game();
