// The console as a whole.
#pragma once

// Puts the console and the cartridge's chips into their power-on state. Battery RAM is kept.
void system_reset();

// Runs every processor for one frame, line by line.
void frame_run();
