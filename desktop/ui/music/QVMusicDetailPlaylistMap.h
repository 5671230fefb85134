#pragma once
// Which songs of a library playlist are in the phone's copy of it. The
// phone copy is the phone playlist whose name is the one the library
// playlist was sent under, and still the library playlist's name. A song
// the sync database records on the phone (a localDevice row) is in the copy
// only when the copy holds that very phone path; a song without a row is
// matched by file name (any case) and size, as a phone copy made elsewhere
// can only be. Built once per load: the copy's paths and the localDevice
// rows are read once, then each song is a lookup.
//
// Any thread; the sync database is read inside its own serialised block.
#include <QHash>
#include <QSet>
#include <QString>

#include <memory>

class DevicePlaylist;
class PCMusicContent;
class QVMusicGroupContent;

class QVMusicDetailPlaylistMap
{
public:
    // Not mapped: no copy to compare with.
    QVMusicDetailPlaylistMap() = default;

    // The mapping of the playlist group under its pooled status: mapped only
    // when the status is 0 or below, a usable phone with a sync database is
    // there, its devicePlaylist row of the ID carries the group's name and
    // the phone has a playlist of that name.
    static QVMusicDetailPlaylistMap isPlaylistMaped(const QVMusicGroupContent& group, int playlistMapStatus);
    // The mapping against a given phone playlist (none: not mapped).
    static QVMusicDetailPlaylistMap forDevicePlaylist(std::shared_ptr<DevicePlaylist> devicePlaylist);

    bool isMapped() const { return m_devicePlaylist != nullptr; }
    const std::shared_ptr<DevicePlaylist>& mappedDevicePlaylist() const { return m_devicePlaylist; }

    // 1 when the song is in the copy, else 0.
    int musicMapStatusInPlaylist(const PCMusicContent& song) const;

    // The sync-database queries this mapping ran (tests and the benchmark).
    int databaseQueryCount() const { return m_queryCount; }

private:
    void loadLocalDeviceRows();

    std::shared_ptr<DevicePlaylist> m_devicePlaylist;
    // The copy's members: whole phone paths, and file names with sizes.
    QSet<QString> m_memberPathKeys;
    QSet<QString> m_memberNameSizeKeys;
    // Library ID -> phone path of the localDevice rows of plain media.
    QHash<QString, QString> m_localDevicePaths;
    int m_queryCount = 0;
};
