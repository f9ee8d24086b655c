// Painting a window, in answer to WM_PAINT or WM_DRAWITEM.
#pragma once

#include <cstdint>
#include <span>

#include "platform/geometry.h"
#include "platform/pictures.h"
#include "platform/text.h"

struct Window;
struct DeviceContext;

constexpr int LOGPIXELSY = 96;  // the screen's pixels to an inch

using Colour = uint32_t;  // 0xRRGGBB

struct Font {
    TextView face;
    int height;  // of a character, in pixels
    bool bold, underlined;
};

// Text is always centred across its rectangle.
enum TextPlacement { DT_TOP, DT_VCENTER };

DeviceContext* BeginPaint(Window* window);
void EndPaint(DeviceContext* context);

void FillRect(DeviceContext* context, Rect area, Colour colour);

// Copies from the bitmap's top left corner as much of `area` as the bitmap has.
void BitBlt(DeviceContext* context, Rect area, const Bitmap& bitmap);

// The icon is a PNG file, which may have transparent parts.
void DrawIcon(DeviceContext* context, Point corner, std::span<const uint8_t> icon);

void DrawTextW(DeviceContext* context, TextView text, Rect area, const Font& font, Colour colour,
               TextPlacement placement);
