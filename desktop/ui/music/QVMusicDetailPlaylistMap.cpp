#include "QVMusicDetailPlaylistMap.h"

#include "DevicePlaylist.h"
#include "PCDevice.h"
#include "PCDeviceMusic.h"
#include "PCDeviceOperation.h"
#include "PCDeviceSyncDatabase.h"
#include "PCMapPool.h"
#include "PCMediaFile.h"
#include "PCMusicContent.h"
#include "PCSyncDevice.h"
#include "QVMusicGroupContent.h"
#include "VLResultSet.h"

namespace {

QString playlistMapLastComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString playlistMapNameSizeKey(const QString& path, qint64 size)
{
    return PCMediaFile::pathKey(playlistMapLastComponent(path)) + u'\n' + QString::number(size);
}

} // namespace

QVMusicDetailPlaylistMap QVMusicDetailPlaylistMap::isPlaylistMaped(const QVMusicGroupContent& group,
                                                                   int playlistMapStatus)
{
    QVMusicDetailPlaylistMap map;
    if (playlistMapStatus > 0)
        return map;
    const PCSyncDevicePtr phone = PCMapPool::usablePhone(true);
    if (!phone)
        return map;
    const auto database = phone->deviceOperation()->deviceSyncDatabase();
    bool sameName = false;
    database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        ++map.m_queryCount;
        auto rows = db.executeQuery(QStringLiteral("SELECT * FROM devicePlaylist WHERE id = ?"), {group.uuid()});
        if (rows && rows->next())
            sameName = rows->stringForColumn(QStringLiteral("playlistName")) == group.musicPlaylist();
        if (rows)
            rows.close();
    });
    // A playlist renamed since it was sent has no copy under its name.
    if (!sameName)
        return map;
    const auto playlists = phone->device()->devicePlaylistsForMapping();
    if (!playlists)
        return map;
    for (const auto& playlist : *playlists) {
        if (playlist && playlist->playlistName() == group.musicPlaylist()) {
            QVMusicDetailPlaylistMap mapped = forDevicePlaylist(playlist);
            mapped.m_queryCount += map.m_queryCount;
            return mapped;
        }
    }
    return map;
}

QVMusicDetailPlaylistMap QVMusicDetailPlaylistMap::forDevicePlaylist(std::shared_ptr<DevicePlaylist> devicePlaylist)
{
    QVMusicDetailPlaylistMap map;
    if (!devicePlaylist)
        return map;
    map.m_devicePlaylist = std::move(devicePlaylist);
    for (const PCDeviceMusicPtr& music : map.m_devicePlaylist->musics()) {
        if (!music)
            continue;
        map.m_memberPathKeys.insert(PCMediaFile::pathKey(music->deviceMediaPath()));
        map.m_memberNameSizeKeys.insert(playlistMapNameSizeKey(music->deviceMediaPath(), qint64(music->size())));
    }
    map.loadLocalDeviceRows();
    return map;
}

void QVMusicDetailPlaylistMap::loadLocalDeviceRows()
{
    const PCSyncDevicePtr phone = PCMapPool::usablePhone(true);
    if (!phone)
        return;
    phone->deviceOperation()->deviceSyncDatabase()->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        ++m_queryCount;
        auto rows = db.executeQuery(
            QStringLiteral("SELECT localFileID, deviceFilePath FROM localDevice WHERE fileGroup = ?"),
            {QStringLiteral("")});
        while (rows && rows->next())
            m_localDevicePaths.insert(rows->stringForColumn(QStringLiteral("localFileID")),
                                      rows->stringForColumn(QStringLiteral("deviceFilePath")));
        if (rows)
            rows.close();
    });
}

int QVMusicDetailPlaylistMap::musicMapStatusInPlaylist(const PCMusicContent& song) const
{
    if (!m_devicePlaylist)
        return 0;
    const auto row = m_localDevicePaths.constFind(song.musicUUID());
    if (row != m_localDevicePaths.cend() && !row.value().isEmpty())
        return m_memberPathKeys.contains(PCMediaFile::pathKey(row.value())) ? 1 : 0;
    return m_memberNameSizeKeys.contains(playlistMapNameSizeKey(song.musicPath(), song.musicSize())) ? 1 : 0;
}
