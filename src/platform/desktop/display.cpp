/*
 * Lends the program the device's frame buffer: opening shows it, GXBeginDraw gives the address of
 * its pixels and GXEndDraw repaints from them.
 */
#include "platform/display.h"

#include "platform/desktop/device.h"

bool GXOpenDisplay() {
    if (!device) return false;
    device->show_frame_buffer(true);
    return true;
}

void GXCloseDisplay() {
    device->show_frame_buffer(false);
}

// Only checks. With `top` known not to be negative, the subtraction cannot overflow as top +
// height could.
bool GXSetViewport(int top, int height) {
    return top >= 0 && height <= DEVICE_HEIGHT - top;
}

GXDisplayProperties GXGetDisplayProperties() {
    const QImage& buffer = device->frame_buffer;
    return {buffer.width(), buffer.height(), sizeof(uint16_t),
            static_cast<int32_t>(buffer.bytesPerLine()), buffer.depth()};
}

bool GXIsDisplayDRAMBuffer() {
    return true;
}

uint16_t* GXBeginDraw() {
    return reinterpret_cast<uint16_t*>(device->frame_buffer.bits());
}

// At once, because the program may well sleep before it next looks at its messages.
void GXEndDraw() {
    device->repaint();
}
