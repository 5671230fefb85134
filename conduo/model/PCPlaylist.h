#pragma once
// A host playlist as the playlist synchronisation sees it.
#include "PCDeviceMusic.h"

#include <QList>

class PCPlaylist : public PCRecord
{
    PC_FIELD(bool, isDeleted, setIsDeleted)
    PC_FIELD(qint64, devicePlaylistID, setDevicePlaylistID)
    PC_FIELD(QString, hostPlaylistID, setHostPlaylistID)
    PC_FIELD(QString, playlistName, setPlaylistName)
    PC_FIELD(QDateTime, lastSyncedDate, setLastSyncedDate)
    PC_FIELD(QDateTime, hostLastModifiedDate, setHostLastModifiedDate)
    // The device-side version seen at the last synchronisation.
    PC_FIELD(QDateTime, deviceLastModifiedDate, setDeviceLastModifiedDate)
    PC_FIELD(QList<PCDeviceMusicPtr>, musics, setMusics)
    PC_FIELD(QList<PCDeviceMusicPtr>, deviceMusics, setDeviceMusics)

public:
    QString description() const override;
};

using PCPlaylistPtr = std::shared_ptr<PCPlaylist>;
