#pragma once
// A playlist held on the phone.
#include "PCDeviceMusic.h"

#include <QList>

class DevicePlaylist : public PCRecord
{
    PC_FIELD(bool, isDeleted, setIsDeleted)
    // Not on the phone yet: saving adds it instead of rewriting it.
    PC_FIELD(bool, isNew, setIsNew)
    // -1 for a playlist not yet on the phone.
    PC_FIELD(qint64, devicePlaylistID, setDevicePlaylistID)
    PC_FIELD(QString, hostPlaylistID, setHostPlaylistID)
    // Compared exactly (case counts) by the lookups.
    PC_FIELD(QString, playlistName, setPlaylistName)
    PC_FIELD(QDateTime, deviceLastModifiedDate, setDeviceLastModifiedDate)
    PC_FIELD(QList<PCDeviceMusicPtr>, musics, setMusics)
    // Device path of the playlist file.
    PC_FIELD(QString, playlistFile, setPlaylistFile)
    PC_FIELD(bool, noUpdate, setNoUpdate)

public:
    QString description() const override;
};

using DevicePlaylistPtr = std::shared_ptr<DevicePlaylist>;
