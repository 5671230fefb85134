#include "SyncDirectory.h"

#include "PCDevice.h"

const QString SyncDirectory::backupPathKey = QStringLiteral("BackupPath");
const QString SyncDirectory::defaultFolderName = QStringLiteral("OBLBackup");

QString SyncDirectory::syncDirectory() { return {}; }
QString SyncDirectory::syncUUIDDirectoryByDevice(const std::shared_ptr<PCDevice>&) { return {}; }
QString SyncDirectory::syncUUIDDirectory(const QString&) { return {}; }
