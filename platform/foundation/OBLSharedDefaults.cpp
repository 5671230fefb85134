#include "OBLSharedDefaults.h"

#include <QSettings>

#include <mutex>
#include <optional>

namespace {

struct Installed
{
    std::mutex lock;
    std::optional<OBLSharedDefaults::Store> store;
    // One writer of the file at a time: a read-modify-write by two threads
    // would lose one of the changes.
    std::mutex fileLock;
};

Installed& installed()
{
    static Installed i;
    return i;
}

std::optional<OBLSharedDefaults::Store> current()
{
    Installed& i = installed();
    const std::scoped_lock lock(i.lock);
    return i.store;
}

QSettings openFile()
{
    // On Linux the native format is INI, in "<config>/Orbilo/Orbilo.conf".
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orbilo"), QStringLiteral("Orbilo"));
}

} // namespace

void OBLSharedDefaults::install(const Store& store)
{
    Installed& i = installed();
    const std::scoped_lock lock(i.lock);
    i.store = store;
}

QVariant OBLSharedDefaults::objectForKey(const QString& key)
{
    if (const auto store = current())
        return store->objectForKey(key);
    const std::scoped_lock lock(installed().fileLock);
    return openFile().value(key);
}

void OBLSharedDefaults::setObject(const QString& key, const QVariant& value)
{
    if (const auto store = current()) {
        store->setObject(key, value);
        return;
    }
    const std::scoped_lock lock(installed().fileLock);
    QSettings file = openFile();
    file.setValue(key, value);
    file.sync();
}

void OBLSharedDefaults::removeObject(const QString& key)
{
    if (const auto store = current()) {
        store->removeObject(key);
        return;
    }
    const std::scoped_lock lock(installed().fileLock);
    QSettings file = openFile();
    file.remove(key);
    file.sync();
}
