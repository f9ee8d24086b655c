// Bitmaps are enlarged pixel for pixel; text is drawn at the desktop's own resolution.
#include "platform/drawing.h"

#include <QPainter>

#include "platform/desktop/device.h"
#include "platform/desktop/look.h"
#include "platform/desktop/qt_text.h"

struct DeviceContext {
    QPainter painter;
};

namespace {

// The target is as large as the image times the magnification, so the image is stretched evenly.
void draw_image(QPainter& painter, Point corner, const QImage& image) {
    painter.drawImage(
        magnified({corner.x, corner.y, corner.x + image.width(), corner.y + image.height()}),
        image);
}

}  // namespace

// Valid only while the widget is being painted. Moves the origin to the client area's corner, so
// callers draw in client coordinates. The caller owns the context and must give it to EndPaint.
DeviceContext* BeginPaint(Window* window) {
    auto* context = new DeviceContext{QPainter(window->widget)};
    context->painter.translate(magnified(window->client).topLeft());
    return context;
}

// Deleting the context ends its painter, which has to happen before another can start on the same
// widget.
void EndPaint(DeviceContext* context) {
    delete context;
}

void FillRect(DeviceContext* context, Rect area, Colour colour) {
    context->painter.fillRect(magnified(area), QColor(colour));
}

void BitBlt(DeviceContext* context, Rect area, const Bitmap& bitmap) {
    if (bitmap.pixels.empty()) return;
    // Crops to the area and never stretches to it. The line length stays that of the whole bitmap:
    // 10 pixels cut to 6 still advance 20 bytes a row.
    const QImage part(reinterpret_cast<const uchar*>(bitmap.pixels.data()),
                      std::min(bitmap.width, area.width()), std::min(bitmap.height, area.height()),
                      bitmap.width * qsizetype{sizeof(uint16_t)}, QImage::Format_RGB16);
    draw_image(context->painter, {area.left, area.top}, part.convertToFormat(QImage::Format_RGB32));
}

void DrawIcon(DeviceContext* context, Point corner, std::span<const uint8_t> icon) {
    draw_image(context->painter, corner,
               QImage::fromData(icon.data(), static_cast<int>(icon.size()), "png"));
}

void DrawTextW(DeviceContext* context, TextView text, Rect area, const Font& font, Colour colour,
               TextPlacement placement) {
    const int flags = Qt::AlignHCenter | (placement == DT_TOP ? Qt::AlignTop : Qt::AlignVCenter);
    const QRect place = magnified(area);
    QPainter& painter = context->painter;
    // Fitting and drawing get the same place and flags, so the text is drawn in the layout it was
    // measured in.
    painter.setFont(fitted_font(desktop_font(font), to_qt(text), place.size(), flags));
    painter.setPen(QColor(colour));
    painter.drawText(place, flags, to_qt(text));
}
