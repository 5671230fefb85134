#include "BackupDefaults.h"

#include <QSettings>

#include <mutex>

namespace {

// One writer at a time: a read-modify-write of the file by two threads would
// lose one of the changes.
std::mutex defaultsLock;

QSettings openDefaults()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orbilo"),
                     QStringLiteral("Orbilo"));
}

} // namespace

QVariant BackupDefaults::objectForKey(const QString& key)
{
    const std::scoped_lock lock(defaultsLock);
    return openDefaults().value(key);
}

void BackupDefaults::setObject(const QString& key, const QVariant& value)
{
    const std::scoped_lock lock(defaultsLock);
    QSettings defaults = openDefaults();
    defaults.setValue(key, value);
    defaults.sync();
}

void BackupDefaults::removeObject(const QString& key)
{
    const std::scoped_lock lock(defaultsLock);
    QSettings defaults = openDefaults();
    defaults.remove(key);
    defaults.sync();
}
