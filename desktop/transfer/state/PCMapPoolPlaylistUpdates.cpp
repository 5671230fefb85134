// The pool's partial updates of playlists.
#include "PCMapPool.h"

#include "DevicePlaylist.h"
#include "PCDevice.h"
#include "PCDeviceSyncDatabase.h"
#include "PCLogControl.h"
#include "PCMapPoolTable.h"
#include "PCMediaFile.h"
#include "PCMusicContent.h"
#include "PCPlaylist.h"
#include "VLResultSet.h"

#include <QSet>

void PCMapPool::updatePlaylistStatusWithID(const QString& playlistID)
{
    const PCSyncDevicePtr phone = playlistID.isEmpty() ? nullptr : usablePhone(false);
    if (!phone)
        return;
    const int status = getPlaylistMapStatus(playlistID);
    if (m_playlistTable->storeIfChanged(phone->deviceUUID(), playlistID, status))
        postOnMainThread(QStringLiteral("PC_NOTIFICATION_PLAYLISTMAPDIRTY"));
}

void PCMapPool::updatePlaylistStatusWithName(const QString& playlistName)
{
    const PCSyncDevicePtr phone = playlistName.isEmpty() ? nullptr : usablePhone();
    if (!phone)
        return;
    // Only a playlist that still exists in the library, and only the first.
    phone->deviceOperation()->deviceSyncDatabase()->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        auto rows = db.executeQuery(
            QStringLiteral("SELECT * FROM devicePlaylist WHERE playlistName = ? AND playlistState = ?"),
            {playlistName, 1});
        if (rows && rows->next())
            updatePlaylistStatusWithID(rows->stringForColumn(QStringLiteral("id")));
    });
}

void PCMapPool::updatePlaylistStatus(const QStringList& hostPlaylistIDs)
{
    const PCSyncDevicePtr phone = usablePhone(false);
    if (!phone)
        return;
    const QString uuid = phone->deviceUUID();
    PCLogControl::outputLog("updatePlaylistStatus:playlistArray:[%ld]", long(hostPlaylistIDs.size()));
    bool changed = false;
    for (const QString& playlistID : hostPlaylistIDs) {
        if (m_playlistTable->storeIfChanged(uuid, playlistID, getPlaylistMapStatus(playlistID)))
            changed = true;
    }
    if (changed)
        postOnMainThread(QStringLiteral("PC_NOTIFICATION_PLAYLISTMAPDIRTY"));
    PCLogControl::outputLog("updatePlaylistStatus end");
}

void PCMapPool::updatePlaylistStatus(const QList<DevicePlaylistPtr>& playlists)
{
    QStringList ids;
    for (const DevicePlaylistPtr& playlist : playlists)
        ids.append(playlist ? playlist->hostPlaylistID() : QString());
    updatePlaylistStatus(ids);
}

void PCMapPool::updatePlaylistStatus(const QList<std::shared_ptr<PCPlaylist>>& playlists)
{
    QStringList ids;
    for (const auto& playlist : playlists)
        ids.append(playlist ? playlist->hostPlaylistID() : QString());
    updatePlaylistStatus(ids);
}

void PCMapPool::removePlaylistStatusWithID(const QString& playlistID)
{
    const PCSyncDevicePtr phone = playlistID.isEmpty() ? nullptr : usablePhone(false);
    if (!phone)
        return;
    m_playlistTable->remove(phone->deviceUUID(), playlistID);
    postOnMainThread(QStringLiteral("PC_NOTIFICATION_PLAYLISTMAPDIRTY"));
}

void PCMapPool::updatePlaylistStatusWithMusics(const QList<PCMapItem>& songs)
{
    const PCSyncDevicePtr phone = usablePhone();
    if (!phone)
        return;
    // The cached list, never a read of the phone: a send ends here on the
    // main thread, and a phone whose playlists could not be listed would be
    // listed again, with its retries, after every send. Playlists never
    // listed have no statuses to recompute.
    const DevicePlaylistList playlists = phone->device()->cachedDevicePlaylists().value_or(DevicePlaylistList());
    if (playlists.isEmpty())
        return;

    QStringList ids;
    const std::size_t kind = songs.isEmpty() ? std::variant_npos : songs.first().index();
    for (const PCMapItem& song : songs) {
        if (song.index() != kind)
            continue;
        if (kind == 0) {
            const auto& file = std::get<0>(song);
            if (file && file->mediaClass().value_or(QString()) == u"object.item.audioItem.musicTrack")
                ids.append(file->mediaID().value_or(QString()));
        } else if (kind == 2) {
            if (const auto& music = std::get<2>(song))
                ids.append(music->musicUUID());
        }
    }

    QSet<QString> phonePaths;
    phone->deviceOperation()->deviceSyncDatabase()->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        for (const QString& id : std::as_const(ids)) {
            auto rows = db.executeQuery(QStringLiteral("SELECT * FROM localDevice WHERE localFileID = ?"), {id});
            if (rows && rows->next()) {
                const QString path = rows->stringForColumn(QStringLiteral("deviceFilePath"));
                if (!path.isNull())
                    phonePaths.insert(path.toCaseFolded());
            }
        }
    });
    if (!usablePhone())
        return;

    for (const DevicePlaylistPtr& playlist : playlists) {
        if (!playlist)
            continue;
        bool holds = phonePaths.isEmpty();
        for (qsizetype i = 0; !holds && i < playlist->musics().size(); ++i) {
            const PCDeviceMusicPtr& music = playlist->musics().at(i);
            holds = music && phonePaths.contains(music->deviceMediaPath().toCaseFolded());
        }
        if (holds)
            updatePlaylistStatusWithName(playlist->playlistName());
    }
}
