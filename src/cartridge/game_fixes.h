// What particular games need in order to run on this emulator's approximations.
#pragma once

// Once for each load: after the map is built, and while the header's texts are still raw.
// Whatever a fix can change is set for every cartridge, here or before.
void rom_apply_game_fixes();

// The fixes that change the memory map or the bytes in it.
void rom_apply_memory_fixes();

// Tells the SA-1 where this game waits for the main CPU, if that is known.
void rom_set_sa1_idle_loop();
