// The picture unit alone, driven through its registers with no CPU running.
#pragma once

#include "core/io_registers.h"
#include "fixtures/machine_test.h"
#include "render/renderer.h"

// Turns register addresses and whole words into the byte writes that the ports take, then draws
// frames and reads back pixels. Tests set up registers and memories first, call draw_frame, and
// only then look at pixel, which reads the shared gfx_screen.
class PictureUnitTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        insert();
    }

    static void write(int address, int value) { io_write_ppu(value, address); }

    static void write_twice(int address, int word) {
        write(address, word);
        write(address, word >> 8);
    }

    static void write_vram(int word_address, int word) {
        // With 0x80 the address moves on after the high byte, so both bytes land in the same word.
        write(VMAIN, 0x80);
        write(VMADDL, word_address);
        write(VMADDH, word_address >> 8);
        write(VMDATAL, word);
        write(VMDATAH, word >> 8);
    }

    static void write_oam(int word_address, int word) {
        write(OAMADDL, word_address);
        // For sprite addresses this also clears the priority bit, so a test sets 0x80 here after
        // its last write_oam.
        write(OAMADDH, word_address >> 8);
        write_twice(OAMDATA, word);
    }

    static void write_colour(int index, int bgr) {
        write(CGADD, index);
        write_twice(CGDATA, bgr);
    }

    // `before_line` is called with each line's number, as HDMA would be.
    static void draw_frame(auto before_line) {
        gfx_start_frame();
        // The height is read afresh for each line, so a callback that lowers it can end the loop
        // early.
        for (int line = 0; line < ppu.screen_height; ++line) {
            before_line(line);
            gfx_capture_line(line);
        }
        gfx_end_frame();
    }

    static void draw_frame() {
        draw_frame([](int) {});
    }

    static uint16_t pixel(int x, int y) { return gfx_screen[y * SCREEN_WIDTH + x]; }
};
