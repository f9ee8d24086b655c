#include "platform/pictures.h"

#include <QFileInfo>
#include <QImageReader>

#include "platform/file_system.h"

namespace {

// A file's header may claim any size, and the decoder would allocate it.
constexpr int LONGEST_SIDE = 4096;

Bitmap to_bitmap(const QImage& image) {
    Bitmap bitmap{image.width(), image.height()};
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x)
            bitmap.pixels.push_back(to_rgb565(image.pixel(x, y)));
    }
    return bitmap;
}

}  // namespace

Bitmap DecompressImageIndirect(std::span<const uint8_t> file) {
    return to_bitmap(QImage::fromData(file.data(), static_cast<int>(file.size()), "png"));
}

Bitmap SHLoadDIBitmap(TextView path) {
    const QString name = QString::fromStdString(native_path(path));
    if (!QFileInfo(name).isFile()) return {};  // Opening a pipe would wait for ever.
    QImageReader reader(name, "bmp");
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (size.width() > LONGEST_SIDE || size.height() > LONGEST_SIDE) return {};
    return to_bitmap(reader.read().convertToFormat(QImage::Format_RGB32));
}
