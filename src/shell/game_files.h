// Opening a ROM, and keeping the player's progress: battery RAM and save states. Whatever fails
// here is reported in one message box.
#pragma once

// True when another cartridge is in, with its battery RAM. Otherwise the old game is as it was.
bool ui_open_rom();

// Slots 0 to 8 are files beside the ROM. The game may be resumed afterwards, as the options say.
bool shell_save_slot(int slot);
bool shell_load_slot(int slot);

bool ui_save_state_dialog();
bool ui_load_state_dialog();

// The battery RAM may no longer be what its file holds.
void shell_note_battery_ram_changed();
