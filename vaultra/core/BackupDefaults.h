#pragma once
// The application's user defaults as the backup engine reads and writes
// them (BackupPath, "<UUID>_InstanceID"): the same settings file the desktop
// application keeps, Orbilo/Orbilo.conf in the user's settings folder.
// Setters write the file before they return.
#include <QString>
#include <QVariant>

class BackupDefaults
{
public:
    BackupDefaults() = delete;

    // A null QVariant when nothing is stored.
    static QVariant objectForKey(const QString& key);
    static void setObject(const QString& key, const QVariant& value);
    static void removeObject(const QString& key);
};
