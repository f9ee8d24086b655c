// The two controller ports. A pad is a shift register, which a game reads bit by bit or has the
// console read for it early in V-blank.
#pragma once

#include <cstdint>

// Samples the host's buttons, and does the automatic reading if that is on.
void io_joypad_latch();

// Steps the second port to the next kind of controller that the game allows.
void io_cycle_controller();

// Plugs in what the settings ask for, or the nearest thing that the game allows.
void joypads_reset();

void joypads_write_strobe(uint8_t value);
uint8_t joypads_read_port1();
uint8_t joypads_read_port2();
