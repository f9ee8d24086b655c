// A handheld lies in the hand as it was left, and so the stand-in comes up turned as it was. The
// turn is one word in a file of its own beside the settings, which a person may edit.
#pragma once

// How the handheld is held, in quarter turns clockwise.
enum Turn { UPRIGHT = 0, TURNED_CLOCKWISE = 1, TURNED_ANTICLOCKWISE = 3 };

// Upright unless the file holds one of the words that `turn_file_write` writes.
Turn turn_file_read();

// A file that cannot be written leaves the next start upright, which F12 mends.
void turn_file_write(Turn turn);
