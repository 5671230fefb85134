#include "OBLUserDefaults.h"

#include <QSettings>

#include <mutex>

namespace {

// Every open, read and write of the settings file in this process takes this
// lock. QSettings objects for one file share a cache under Qt's own lock,
// which the thread sanitizer cannot see; with this one, the launch's and the
// background start's settings work on different threads is ordered where it
// can see it.
std::mutex& defaultsLock()
{
    static std::mutex lock;
    return lock;
}

QSettings openDefaults()
{
    // On Linux the native format is INI, in "<config>/Orbilo/Orbilo.conf".
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orbilo"), QStringLiteral("Orbilo"));
}

} // namespace

QString OBLUserDefaults::filePath()
{
    const std::scoped_lock lock(defaultsLock());
    return openDefaults().fileName();
}

bool OBLUserDefaults::contains(const QString& key)
{
    const std::scoped_lock lock(defaultsLock());
    return openDefaults().contains(key);
}

QVariant OBLUserDefaults::objectForKey(const QString& key)
{
    const std::scoped_lock lock(defaultsLock());
    return openDefaults().value(key);
}

void OBLUserDefaults::setObject(const QString& key, const QVariant& value)
{
    const std::scoped_lock lock(defaultsLock());
    QSettings defaults = openDefaults();
    defaults.setValue(key, value);
    defaults.sync();
}

void OBLUserDefaults::removeObject(const QString& key)
{
    const std::scoped_lock lock(defaultsLock());
    QSettings defaults = openDefaults();
    defaults.remove(key);
    defaults.sync();
}

void OBLUserDefaults::synchronize()
{
    const std::scoped_lock lock(defaultsLock());
    openDefaults().sync();
}
