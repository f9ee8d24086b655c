/*
 * Keeps the program's files under one desktop folder that acts as the device's root; desktop_path
 * translates the paths for the other functions.
 */
#include "platform/file_system.h"

#include <QDir>

#include "platform/desktop/qt_text.h"
#include "platform/desktop/user_folders.h"

namespace {

// A path with a leading forward slash is taken as the desktop's own. Others go under the root,
// where cleanPath merges the double slash that a leading backslash causes.
QString desktop_path(TextView path) {
    QString with_slashes = to_qt(path).replace('\\', '/');
    if (path.starts_with(u'/')) return with_slashes;
    QDir().mkpath(device_root_folder());
    return QDir::cleanPath(device_root_folder() + '/' + with_slashes);
}

}  // namespace

std::string native_path(TextView path) {
    return desktop_path(path).toStdString();
}

void CreateDirectoryW(TextView path) {
    QDir().mkdir(desktop_path(path));
}

std::vector<Text> FindFilesW(TextView folder, TextView pattern) {
    const QStringList found =
        QDir(desktop_path(folder))
            .entryList({to_qt(pattern)}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    std::vector<Text> names;
    for (const QString& name : found) names.push_back(name.toStdU16String());
    return names;
}
