// Each key is an INI file at the key's path, which the user may edit by hand.
#include "platform/registry.h"

#include <QFileInfo>
#include <QSettings>

#include "platform/desktop/qt_text.h"
#include "platform/desktop/user_folders.h"
#include "support/files.h"

struct RegistryKey {
    QSettings file;
};

namespace {

// A key holds a few dozen values. Qt reads the whole of its file into memory, at some 50 MB a
// second, and a file of gigabytes costs no more to make than a sparse one.
constexpr qint64 LONGEST_KEY_FILE = 1 << 20;

// Qt would wait on a pipe for a writer: on the key's file, and on the lock file beside it that a
// save takes, and reads when it finds one there to learn whether it is stale; a lock that is a
// folder it would wait on for ever.
bool can_be_used(const QString& name) {
    return file_check_target(name.toStdString()) &&
           file_check_target((name + ".lock").toStdString()) &&
           QFileInfo(name).size() <= LONGEST_KEY_FILE;
}

}  // namespace

// A key whose files cannot be used as they are is kept in memory alone, empty at first and lost at
// the end, and its files are left as they are.
OpenKey RegCreateKeyExW(TextView path) {
    QString name = registry_folder() + '/' + to_qt(path).replace('\\', '/') + ".ini";
    if (!can_be_used(name)) name.clear();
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
