// The playlist pass, the media transfer callbacks and the document step of
// the sync engine answer here until their own sources replace them: every
// step does nothing and lets the run go on.
#include "PCDeviceOperation.h"

#include "OBLMainThread.h"
#include "PCDeviceContents.h"

void PCDeviceOperation::syncPlaylist(const QStringList&) {}
void PCDeviceOperation::syncDevicePlaylistThread(const QStringList&) {}
void PCDeviceOperation::syncPlaylistFinished(const PCSyncDeviceRecordPtr&) {}
bool PCDeviceOperation::syncDevicePlaylist_2(const QStringList&, const PCSyncDeviceRecordPtr&, qint32)
{
    return true;
}
bool PCDeviceOperation::syncDevicePlaylist(const QStringList&, const PCSyncDeviceRecordPtr&, qint32)
{
    return true;
}
bool PCDeviceOperation::deleteDevicePlaylist(const QStringList&, const PCSyncDeviceRecordPtr&)
{
    return true;
}
bool PCDeviceOperation::syncDevicePlaylist(const PCSyncDeviceRecordPtr&)
{
    return true;
}
std::optional<QString> PCDeviceOperation::localPlaylistID(const QString&, const QString&)
{
    return std::nullopt;
}
void PCDeviceOperation::removePlaylist() {}
bool PCDeviceOperation::answers(DevicePlaylistSyncDelegate::Method method) const
{
    return method == DevicePlaylistSyncDelegate::Method::deviceMapPlaylistsUpdated;
}
void PCDeviceOperation::playlistSyncingDidStart(const PCPlaylistPtr&, int, const QVariant&) {}
bool PCDeviceOperation::syncing(const PCDeviceMusicPtr&, const PCPlaylistPtr&, qint64, qint64, int, const QVariant&)
{
    return !stopSyncing();
}
void PCDeviceOperation::synced(const PCDeviceMusicPtr&, const PCPlaylistPtr&, qint64, qint64, const OBLError&, int,
                               const QVariant&)
{
}
void PCDeviceOperation::playlistSyncingFinished(const PCPlaylistPtr&, qint64, int, const OBLError&, const QVariant&) {}
void PCDeviceOperation::playlistImportingDidStart(const DevicePlaylistPtr&, const QVariant&) {}
bool PCDeviceOperation::importing(const PCDeviceMusicPtr&, const DevicePlaylistPtr&, int, int, const QVariant&)
{
    return !stopSyncing();
}
void PCDeviceOperation::imported(const PCDeviceMusicPtr&, const DevicePlaylistPtr&, int, int, const OBLError&,
                                 const QVariant&)
{
}
void PCDeviceOperation::playlistImportingFinished(const DevicePlaylistPtr&, const OBLError&, const QVariant&) {}

void PCDeviceOperation::sendToDevice(const QList<PCDeviceMediaPtr>&) {}
void PCDeviceOperation::sendDeviceThread(const QList<PCDeviceMediaPtr>&) {}
void PCDeviceOperation::sendFinished() {}
void PCDeviceOperation::sendFailed(const std::optional<OBLError>&) {}
bool PCDeviceOperation::importDeviceGallery(const PCSyncDeviceRecordPtr&)
{
    return true;
}
bool PCDeviceOperation::importDeviceMusic(const PCSyncDeviceRecordPtr&)
{
    return true;
}
void PCDeviceOperation::generateImportingPath(const PCDeviceMediaPtr&, int) {}
bool PCDeviceOperation::answers(DeviceMediaImportDelegate::Method) const
{
    return false;
}
void PCDeviceOperation::mediaImportingDidStart(const PCDevicePtr&, const QVariant&) {}
bool PCDeviceOperation::importing(const PCDeviceMediaPtr&, qint64, qint64, const QVariant&)
{
    return !stopSyncing();
}
void PCDeviceOperation::imported(const PCDeviceMediaPtr&, qint64, qint64, const OBLError&, const QVariant&) {}
void PCDeviceOperation::mediaImportingFinished(const OBLError&, const QVariant&) {}
std::optional<QList<PCDeviceMediaPtr>> PCDeviceOperation::getDeviceContents(int mediaType)
{
    const auto contents = deviceContents();
    if (!contents)
        return std::nullopt;
    switch (mediaType) {
    case 1: return contents->deviceMusic();
    case 2: return contents->deviceGallery();
    case 5: return contents->deviceDocuments();
    default: return std::nullopt;
    }
}
void PCDeviceOperation::mediaSyncingDidStart(const PCDevicePtr&, const QVariant&) {}
bool PCDeviceOperation::syncing(const PCDeviceMediaPtr&, qint64, qint64, const QVariant&)
{
    return !stopSyncing();
}
void PCDeviceOperation::synced(const PCDeviceMediaPtr&, qint64, qint64, const OBLError&, const QVariant&) {}
bool PCDeviceOperation::syncing2(const PCDeviceMediaPtr&, PCMediaSyncOperationPtr*, const QVariant&)
{
    return !stopSyncing();
}
void PCDeviceOperation::synced2(const PCDeviceMediaPtr&, const PCMediaSyncOperationPtr&, const OBLError&,
                                const QVariant&)
{
}
void PCDeviceOperation::mediaSyncingFinished(const OBLError&, qint64, const QVariant&) {}
void PCDeviceOperation::albumDeletingDidStart(const QString&, const QVariant&) {}
bool PCDeviceOperation::deleting(const QString&, const QString&, qint64, qint64, const QVariant&)
{
    return !stopSyncing();
}
void PCDeviceOperation::deleted(const QString&, const QString&, qint64, qint64, const OBLError&, const QVariant&) {}
void PCDeviceOperation::albumDeletingFinished(const QString&, const OBLError&, const QVariant&) {}

bool PCDeviceOperation::syncDeviceDocuments(const PCSyncDeviceRecordPtr&)
{
    return true;
}
void PCDeviceOperation::insertLocalIPhotolocalFilePath(const QString&, const QDateTime&, const QString&,
                                                       const QDateTime&)
{
}
double PCDeviceOperation::selectLocalIPhoto(const QString&)
{
    return 0;
}
std::optional<QStringList> PCDeviceOperation::selectPathLocalIPhoto(const QString&)
{
    return std::nullopt;
}
void PCDeviceOperation::deleteLocalIPhoto(const QString&) {}
QString PCDeviceOperation::iPhotoMasterPath()
{
    return QStringLiteral("");
}
QString PCDeviceOperation::iPhotoPreviewsPath()
{
    return QStringLiteral("");
}
