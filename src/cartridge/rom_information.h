// What can be told about the loaded cartridge: whether it is intact, and a line that describes it.
#pragma once

// Whether the sum of the ROM's bytes is the one that its header states.
bool rom_checksum_is_good();

// Sets what `rom_information_line` returns.
void rom_compose_information_line(bool checksum_good);
