// The program that the sound CPU wakes up in: it takes blocks of bytes from the main CPU through
// the four ports, and then jumps into them.
//
// It greets with AA BB in ports 0 and 1 and waits for CC in port 0. Each command has an address in
// ports 2 and 3, and in port 1 whether a block follows (0: jump there instead). Each byte of a
// block comes in port 1 with the low byte of its index in port 0; an index that is ahead of the
// expected one announces the next command. Whatever is taken is acknowledged by echoing port 0.
//
// Drivers come back to FFC0, or to FFC9 to keep their direct page. They start with A, X and Y at 0
// and their own address in bytes 0 and 1.
#pragma once

#include <array>
#include <cstdint>

constexpr uint16_t BOOT_ROM_ADDRESS = 0xFFC0;

// clang-format off
constexpr std::array<uint8_t, 64> spc700_boot_rom = {
    0xCD, 0xEF,        // FFC0  reset:   mov  x, #$EF
    0xBD,              // FFC2           mov  sp, x
    0xE8, 0x00,        // FFC3           mov  a, #0
    0xC6,              // FFC5  clear:   mov  (x), a       the direct page below the I/O page
    0x1D,              // FFC6           dec  x
    0xD0, 0xFC,        // FFC7           bne  clear
    0x8F, 0xAA, 0xF4,  // FFC9  greet:   mov  port0, #$AA
    0x8F, 0xBB, 0xF5,  // FFCC           mov  port1, #$BB
    0x78, 0xCC, 0xF4,  // FFCF  wait:    cmp  port0, #$CC
    0xD0, 0xFB,        // FFD2           bne  wait
    0xBA, 0xF6,        // FFD4  command: movw ya, port2
    0xDA, 0x00,        // FFD6           movw $00, ya
    0xBA, 0xF4,        // FFD8           movw ya, port0    port 1 is read before the echo frees it
    0xC4, 0xF4,        // FFDA           mov  port0, a
    0xDD,              // FFDC           mov  a, y
    0x5D,              // FFDD           mov  x, a
    0xD0, 0x03,        // FFDE           bne  block
    0x1F, 0x00, 0x00,  // FFE0           jmp  [$0000+x]
    0xEB, 0xF4,        // FFE3  block:   mov  y, port0     wait for index 0
    0xD0, 0xFC,        // FFE5           bne  block
    0x7E, 0xF4,        // FFE7  poll:    cmp  y, port0
    0xD0, 0x0B,        // FFE9           bne  other
    0xE4, 0xF5,        // FFEB           mov  a, port1
    0xCB, 0xF4,        // FFED           mov  port0, y     echo first: the sender can get ready
    0xD7, 0x00,        // FFEF           mov  [$00]+y, a
    0xFC,              // FFF1           inc  y
    0xD0, 0xF3,        // FFF2           bne  poll
    0xAB, 0x01,        // FFF4           inc  $01          the index has wrapped: next page
    0x10, 0xEF,        // FFF6  other:   bpl  poll         still the previous index
    0x7E, 0xF4,        // FFF8           cmp  y, port0     look again, as INC comes this way too
    0x10, 0xEB,        // FFFA           bpl  poll
    0x2F, 0xD6,        // FFFC           bra  command
    0xC0, 0xFF,        // FFFE  the reset vector
};
// clang-format on
