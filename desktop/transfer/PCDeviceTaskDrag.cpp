// The device task runner's drag entry points: one DragOp per drop, queued
// behind whatever the application task queue holds.
#include "PCDeviceTask.h"

#include "DragOp.h"
#include "OBLTaskQueue.h"
#include "PCDeviceAudio.h"
#include "PCDeviceMedia.h"
#include "PCSyncDevice.h"

bool PCDeviceTask::queueDrag(qint32 dragType, const PhonePtr& device, QVariantMap params)
{
    // The task works on the phone the drop was made for, never on whichever
    // phone is current when it runs.
    if (device)
        params.insert(DragOpKey::DeviceUUID, device->deviceUUID());
    const auto operation = DragOp::initWithParam(dragType, params);
    operation->publishKey(OBLTaskQueue::sharedOBLTaskQueue()->addOperation(operation));
    return true;
}

bool PCDeviceTask::dragMusicToDevicePlaylist(const PhonePtr& device, const MediaList& musicArray,
                                             const QString& playlistName)
{
    return queueDrag(DragOp::KindMusicToDevicePlaylist, device,
                     {{DragOpKey::PlaylistName, playlistName}, {DragOpKey::Musics, QVariant::fromValue(musicArray)}});
}

bool PCDeviceTask::dragMediaToDeviceAlbum(const PhonePtr& device, const QString& albumPath,
                                          const MediaList& hostMediaArray, const QString& albumName)
{
    return queueDrag(DragOp::KindMediaToDeviceAlbum, device,
                     {{DragOpKey::AlbumPath, albumPath},
                      {DragOpKey::HostMedias, QVariant::fromValue(hostMediaArray)},
                      {DragOpKey::AlbumName, albumName}});
}

bool PCDeviceTask::dragSystemFileToDeviceRootAlbum(const PhonePtr& device, const QString& albumPath,
                                                   const MediaList& hostMediaArray, const QString& albumName)
{
    return queueDrag(DragOp::KindMediaToDeviceAlbum, device,
                     {{DragOpKey::AlbumPath, albumPath},
                      {DragOpKey::HostMedias, QVariant::fromValue(hostMediaArray)},
                      {DragOpKey::AlbumName, albumName},
                      {DragOpKey::RootFlag, true}});
}

bool PCDeviceTask::dragMediaFromDevice(const PhonePtr& device, bool dragToOblOrNot, const QString& albumID,
                                       const QString& albumDir, const QStringList& deviceMediaArray,
                                       const QString& albumName)
{
    return queueDrag(dragToOblOrNot ? DragOp::KindMediaFromDeviceToLibrary : DragOp::KindMediaFromDeviceToFolder,
                     device,
                     {{DragOpKey::AlbumID, albumID},
                      {DragOpKey::AlbumDir, albumDir},
                      {DragOpKey::DeviceMedias, deviceMediaArray},
                      {DragOpKey::AlbumName, albumName}});
}

bool PCDeviceTask::dragMediaToPlaylist(const PhonePtr& device, const QString& hostID,
                                       const AudioList& deviceMediaArray, const QString& playlistName)
{
    return queueDrag(DragOp::KindMusicToHostPlaylist, device,
                     {{DragOpKey::HostID, hostID},
                      {DragOpKey::DeviceMedias, QVariant::fromValue(deviceMediaArray)},
                      {DragOpKey::playlistName, playlistName}});
}

bool PCDeviceTask::dragAlbumFromDutToDut(const PhonePtr& device, const QString& albumDir,
                                         const QStringList& deviceMediaArray, const QString& albumName)
{
    return queueDrag(DragOp::KindAlbumDutToDut, device,
                     {{DragOpKey::AlbumDir, albumDir},
                      {DragOpKey::DeviceMedias, deviceMediaArray},
                      {DragOpKey::AlbumName, albumName}});
}

bool PCDeviceTask::newAlbumFromDutToDut(const PhonePtr& device, const QString& albumDir,
                                        const QStringList& deviceMediaArray, const QString& albumName)
{
    return queueDrag(DragOp::KindNewAlbumDutToDut, device,
                     {{DragOpKey::AlbumDir, albumDir},
                      {DragOpKey::DeviceMedias, deviceMediaArray},
                      {DragOpKey::AlbumName, albumName}});
}

bool PCDeviceTask::dragPlaylistFromDutToDut(const PhonePtr& device, const QString& destPlaylist,
                                            const QString& fromPlaylist, bool remove,
                                            const AudioList& deviceMediaArray)
{
    return queueDrag(DragOp::KindPlaylistDutToDut, device,
                     {{DragOpKey::DestPlaylist, destPlaylist},
                      {DragOpKey::FromPlaylist, fromPlaylist},
                      {DragOpKey::Remove, remove},
                      {DragOpKey::DeviceMedias, QVariant::fromValue(deviceMediaArray)}});
}

bool PCDeviceTask::newPlaylistFromDutToDut(const PhonePtr& device, const QString& destPlaylist,
                                           const QString& fromPlaylist, bool remove,
                                           const AudioList& deviceMediaArray)
{
    return queueDrag(DragOp::KindNewPlaylistDutToDut, device,
                     {{DragOpKey::DestPlaylist, destPlaylist},
                      {DragOpKey::FromPlaylist, fromPlaylist},
                      {DragOpKey::Remove, remove},
                      {DragOpKey::DeviceMedias, QVariant::fromValue(deviceMediaArray)}});
}
