// Each key is an INI file at the key's path, which the user may edit by hand.
#include "platform/registry.h"

#include <QSettings>

#include "platform/desktop/qt_text.h"
#include "platform/desktop/user_folders.h"
#include "support/files.h"

struct RegistryKey {
    QSettings file;
};

// Qt would wait on a pipe for a writer: on the key's file, and on the lock file beside it that a
// save takes, and reads when it finds one there to learn whether it is stale; a lock that is a
// folder it would wait on for ever. A key is kept in memory alone, empty at first and lost at the
// end, when either is anything but a plain file.
OpenKey RegCreateKeyExW(TextView path) {
    QString name = registry_folder() + '/' + to_qt(path).replace('\\', '/') + ".ini";
    if (!file_check_target(name.toStdString()) ||
        !file_check_target((name + ".lock").toStdString())) {
        name.clear();
    }
    return {new RegistryKey{{name, QSettings::IniFormat}}, RegCloseKey};
}

void RegCloseKey(RegistryKey* key) {
    delete key;
}

bool RegQueryValueExW(const OpenKey& key, TextView name, uint32_t& value) {
    const QString text = key->file.value(to_qt(name)).toString();
    bool is_number = false;
    const uint number = text.toUInt(&is_number, text.startsWith("0x") ? 16 : 10);
    if (is_number) value = number;
    return is_number;
}

bool RegQueryValueExW(const OpenKey& key, TextView name, Text& value) {
    const QVariant stored = key->file.value(to_qt(name));
    // A text with commas that was typed in without quotes comes back as a list.
    const QString text = stored.toStringList().join(", ");
    if (!stored.isValid() || text.contains(QChar::Null)) return false;
    value = text.toStdU16String();
    return true;
}

void RegSetValueExW(const OpenKey& key, TextView name, uint32_t value) {
    key->file.setValue(to_qt(name), value);
}

void RegSetValueExW(const OpenKey& key, TextView name, TextView value) {
    key->file.setValue(to_qt(name), to_qt(value));
}
