#include "OBLUserDefaults.h"

#include <QSettings>

namespace {

QSettings openDefaults()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orbilo"), QStringLiteral("Orbilo"));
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
