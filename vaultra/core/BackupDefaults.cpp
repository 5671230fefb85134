#include "BackupDefaults.h"

#include "OBLSharedDefaults.h"

QVariant BackupDefaults::objectForKey(const QString& key)
{
    return OBLSharedDefaults::objectForKey(key);
}

void BackupDefaults::setObject(const QString& key, const QVariant& value)
{
    OBLSharedDefaults::setObject(key, value);
}

void BackupDefaults::removeObject(const QString& key)
{
    OBLSharedDefaults::removeObject(key);
}
