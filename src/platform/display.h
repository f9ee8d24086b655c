// The games interface: the frame buffer and the hardware keys, without the window system between.
#pragma once

#include <cstdint>

struct GXDisplayProperties {
    int32_t cxWidth, cyHeight;
    int32_t cbxPitch, cbyPitch;  // bytes to the pixel on the right, and to the one below
    int32_t cBPP;
};

// Virtual-key codes.
struct GXKeyList {
    uint32_t vkUp, vkDown, vkLeft, vkRight;
    uint32_t vkA, vkB, vkC, vkStart;
};

// The two keys that start applications, and the one that opens the start menu.
constexpr uint32_t VK_APP1 = 0xC1;
constexpr uint32_t VK_APP2 = 0xC2;
constexpr uint32_t VK_LWIN = 0x5B;

bool GXOpenDisplay();
void GXCloseDisplay();

// Asks for these rows of the display; false if it has not got them.
bool GXSetViewport(int top, int height);

GXDisplayProperties GXGetDisplayProperties();

// True when what is drawn shows only after `GXEndDraw`.
bool GXIsDisplayDRAMBuffer();

// The address of the top left pixel.
uint16_t* GXBeginDraw();
void GXEndDraw();

// While open, the system gives no key a meaning of its own.
bool GXOpenInput();
void GXCloseInput();

GXKeyList GXGetDefaultKeys();
