#include "OBLMonitorDefaults.h"

#include <QSettings>

namespace {

QSettings openDefaults()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("OBLMonitor"),
                     QStringLiteral("OBLMonitor"));
}

} // namespace

const QString OBLMonitorDefaults::kOpenOBL = QStringLiteral("kOpenOBL");
const QString OBLMonitorDefaults::OrbiloPath = QStringLiteral("OrbiloPath");

QString OBLMonitorDefaults::filePath()
{
    return openDefaults().fileName();
}

bool OBLMonitorDefaults::contains(const QString& key)
{
    return openDefaults().contains(key);
}

QVariant OBLMonitorDefaults::objectForKey(const QString& key)
{
    return openDefaults().value(key);
}

void OBLMonitorDefaults::setObject(const QString& key, const QVariant& value)
{
    QSettings defaults = openDefaults();
    defaults.setValue(key, value);
    defaults.sync();
}

void OBLMonitorDefaults::removeObject(const QString& key)
{
    QSettings defaults = openDefaults();
    defaults.remove(key);
    defaults.sync();
}
