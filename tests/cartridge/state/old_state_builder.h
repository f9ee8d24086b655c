#pragma once

#include "cartridge/state/block_file.h"

// A state of the older format in which the CPU is at 00:8000 in native mode. Nearly all else is 0.
BlockFile old_state(int version = 4, bool with_sound = true);
