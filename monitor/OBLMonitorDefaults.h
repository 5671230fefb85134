#pragma once
// The monitor's own user defaults: OBLMonitor/OBLMonitor.conf in the XDG
// config folder, apart from the desktop application's settings (which the
// monitor reads through the framework's adb state store).
#include <QString>
#include <QVariant>

class OBLMonitorDefaults
{
public:
    OBLMonitorDefaults() = delete;

    // Keys.
    static const QString kOpenOBL;
    // The desktop application's program, for a setup that keeps it apart.
    static const QString OrbiloPath;

    static QString filePath();
    static bool contains(const QString& key);
    static QVariant objectForKey(const QString& key);
    // Written to the file before it returns.
    static void setObject(const QString& key, const QVariant& value);
    static void removeObject(const QString& key);
};
