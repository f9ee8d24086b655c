// Where the stand-in handheld keeps its things among the user's XDG folders.
#pragma once

#include <QStandardPaths>
#include <QString>

inline QString registry_folder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/brindlefox";
}

inline QString device_root_folder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/brindlefox";
}
