// Placeholder bodies of the gallery collection steps, so that the library
// links; the gallery's own implementation replaces this file.
#include "BREFile.h"

struct BRECopyEvent
{
};

QString BREFile::getPackageName() const
{
    return m_devVersion < 6 ? QStringLiteral("com.zelto.providers.mediacollection")
                            : QStringLiteral("com.zelto.mediamanager.backup.MCPBackupAgent");
}
QList<WSBREFilePtr> BREFile::getPhotoEventFiles(const BREStoragePtr&, int, QList<WSBREFilePtr> origArray) { return origArray; }
void BREFile::getFilesInCollection(const BREStoragePtr&, const QString&, QList<WSBREFilePtr>&) {}
void BREFile::queryMMPFile(const BREStoragePtr&) {}
void BREFile::backupMCPDatabase(bool, const QString&) {}
void BREFile::restoreMCPDatabase(bool, const QString&) {}
void BREFile::startCopyEvent() {}
void BREFile::timerStart() {}
void BREFile::copyingReport() {}
void BREFile::stopCopyEvent() {}
void BREFile::updateMediaFile(WSItemFile&) {}
QString BREFile::rebuildRestorePath(const QString& path) const { return m_fileMapDict.value(path, path); }
void BREFile::updateMMPFile() {}
bool BREFile::updateMMPFileFromVeldra6DB() { return true; }
void BREFile::updateMMPFileFromVeldra5DB() {}
void BREFile::updateMountPointFromVelra5DB() {}
