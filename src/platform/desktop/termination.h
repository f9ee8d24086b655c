// The ways in which the desktop ends a program without asking it. Each becomes a request to close
// the main window, so that the program writes its files first.
#pragma once

void watch_for_termination();

bool termination_was_signalled();
