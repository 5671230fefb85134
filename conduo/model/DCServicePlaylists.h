#pragma once
// A phone's playlist files ("_pavex_sync/__playlists" of its default
// storage) through its file and media services, for a phone whose storage
// stays with it: the desktop uploads a file, asks the phone to take it into
// its media store ("UpdateMediaStoreFromM3U"), and finds the file again
// under the name the phone gave it. Before a listing the phone rewrites the
// files from its media store, so they hold what the store holds. Every call
// runs on the caller's thread with the transport's default time-out.
#include "DevicePlaylist.h"
#include "OBLError.h"

#include <QList>
#include <QString>

#include <optional>

class DCDevice;

class DCServicePlaylists
{
public:
    // folder: the playlist folder's device path (empty: no storage).
    DCServicePlaylists(DCDevice& device, const QString& folder);

    // The phone's playlists, after the phone rewrote their files; none when
    // the phone could not be asked or its folder not listed.
    std::optional<QList<DevicePlaylistPtr>> playlists();
    DevicePlaylistPtr read(const QString& devicePath, OBLError* error);
    // A new playlist's file (its name from the playlist's ids); with
    // import, the phone then takes it into its media store.
    bool add(const DevicePlaylistPtr& playlist, bool import, OBLError* error);
    // The changed playlist's file. With import the phone takes it into its
    // store and the playlist takes the file name and id the phone gave it:
    // a file the phone did not take up is no success (error 27).
    bool write(const DevicePlaylistPtr& playlist, bool import, OBLError* error);
    // Through the media store; the phone removes its file.
    bool remove(const DevicePlaylistPtr& playlist, OBLError* error);
    // Asks the phone to take changed playlist files into its media store.
    void importIntoMediaStore();
    // Removes the deletion marks (".u3nd") from the folder.
    void removeDeletionMarks();

private:
    bool upload(const DevicePlaylistPtr& playlist, const QString& path, OBLError* error);
    std::optional<QStringList> names(OBLError* error);

    DCDevice& m_device;
    QString m_folder;
};
