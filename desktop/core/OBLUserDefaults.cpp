#include "OBLUserDefaults.h"

#include <QSettings>

namespace {

QSettings openDefaults()
{
    // On Linux the native format is INI, in "<config>/Orbilo/Orbilo.conf".
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orbilo"), QStringLiteral("Orbilo"));
}

} // namespace

QString OBLUserDefaults::filePath()
{
    return openDefaults().fileName();
}

bool OBLUserDefaults::contains(const QString& key)
{
    return openDefaults().contains(key);
}

QVariant OBLUserDefaults::objectForKey(const QString& key)
{
    return openDefaults().value(key);
}

void OBLUserDefaults::setObject(const QString& key, const QVariant& value)
{
    QSettings defaults = openDefaults();
    defaults.setValue(key, value);
    defaults.sync();
}

void OBLUserDefaults::removeObject(const QString& key)
{
    QSettings defaults = openDefaults();
    defaults.remove(key);
    defaults.sync();
}

void OBLUserDefaults::synchronize()
{
    openDefaults().sync();
}
