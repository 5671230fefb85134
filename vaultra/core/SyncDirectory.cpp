#include "SyncDirectory.h"

#include "BackupDefaults.h"
#include "PCDevice.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

const QString SyncDirectory::backupPathKey = QStringLiteral("BackupPath");
const QString SyncDirectory::defaultFolderName = QStringLiteral("OBLBackup");

QString SyncDirectory::syncDirectory()
{
    const QVariant stored = BackupDefaults::objectForKey(backupPathKey);
    if (stored.typeId() == QMetaType::QString && !stored.toString().isEmpty())
        return stored.toString();

    // The data folder, not the caches folder: after a wipe of the phone the
    // backup is the only copy of its data.
    const QString root =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(defaultFolderName);
    if (!QFileInfo(root).isDir())
        QDir().mkpath(root);
    BackupDefaults::setObject(backupPathKey, root);
    return root;
}

QString SyncDirectory::syncUUIDDirectory(const QString& uuid)
{
    if (uuid.isEmpty() || uuid.contains(QLatin1Char('/')) || uuid == QLatin1String(".")
        || uuid == QLatin1String(".."))
        return {};
    return QDir(syncDirectory()).filePath(uuid);
}

QString SyncDirectory::syncUUIDDirectoryByDevice(const std::shared_ptr<PCDevice>& device)
{
    if (!device)
        return {};
    const QString folder = syncUUIDDirectory(device->deviceUUID());
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    return folder;
}
