#include "platform/pictures.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

#include "platform/file_system.h"
#include "support/files.h"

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

// The handheld's file names know no case, and skins that were made there may rely on it.
QString spelling_on_disk(const QString& path) {
    const QFileInfo file(path);
    if (file.exists()) return path;
    for (const QString& name : file.dir().entryList(QDir::Files)) {
        if (name.compare(file.fileName(), Qt::CaseInsensitive) == 0)
            return file.dir().filePath(name);
    }
    return path;
}

}  // namespace

Bitmap DecompressImageIndirect(std::span<const uint8_t> file) {
    return to_bitmap(QImage::fromData(file.data(), static_cast<int>(file.size()), "png"));
}

Bitmap SHLoadDIBitmap(TextView path) {
    const QString name = spelling_on_disk(QString::fromStdString(native_path(path)));
    File opened;
    QFile file;
    if (!file_open_to_read(name.toStdString(), opened) ||
        !file.open(opened.get(), QIODevice::ReadOnly)) {
        return {};
    }
    QImageReader reader(&file, "bmp");
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (size.width() > LONGEST_SIDE || size.height() > LONGEST_SIDE) return {};
    return to_bitmap(reader.read().convertToFormat(QImage::Format_RGB32));
}
