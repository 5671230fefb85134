#pragma once
// Operations that touch several stores at once (the media store, the media
// database, the playlist collection, the phones' sync databases). The only
// state is the stop-reading flag, set at quit so that a running collection
// of playlist songs ends early.
#include "PCMediaFile.h"

#include <QVariant>

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class PCDatabaseOperation
{
public:
    static std::shared_ptr<PCDatabaseOperation> sharedPCDatabaseOperation();

    // Import types (library folder types) and map types of the operations below.
    static constexpr int importTypeGallery = 2;
    static constexpr int importTypeMusic = 4;
    static constexpr int mapTypeGallery = 1;
    static constexpr int mapTypeMusic = 2;

    // Marks every library playlist holding the song changed now, and the same
    // playlist in every phone's sync database (once per membership row).
    static void updatePlaylistsWithMediaID(const QString& mediaID);
    // Re-reads the file into its record; a song's playlists are marked changed.
    static void updateMediaFileAndPlaylists(const QVariant& unused, const QString& file, int importType,
                                            const QString& mediaID);
    // The item and everything related, from every store: memberships (a
    // song's on every phone too, its playlists marked changed first), the
    // record (the caller saves) and its thumbnails.
    static void removeMediaFileAndRelated(const QVariant& unused, const PCMediaFilePtr& mediaFile, int importType,
                                          const QString& mediaID);
    // The songs from every playlist of the library, the collection and every
    // phone, in chunks of the media database's ID lists; nothing is marked
    // changed. deviceMusic changes nothing.
    static void multipleRemovePlaylistIDs(const QStringList& mediaIDs, bool deviceMusic);
    // The same for one playlist.
    static void multipleRemovePlaylistIDs(const QStringList& mediaIDs, const QString& playlistID);
    static void multipleRemovePlaylistIDs(const QStringList&, const char*) = delete;
    // On-phone status of a library file, keeping the phone's localDevice row
    // in step: -2 unusable input or an unreadable file, -1 no usable phone,
    // 1 on the phone (not under a hidden folder), else 0.
    static int getMediaFileStatus(const PCMediaFilePtr& mediaFile, const QString& mediaID, const QString& mediaPath,
                                  int mediaMapType);
    // The same for a record known by its ID and the path of its file (what
    // the record itself gives), when no record copy is at hand: a pass over
    // the whole library reads only those two fields.
    static int getMediaFileStatus(const QString& recordID, const QString& filePath, const QString& mediaID,
                                  const QString& mediaPath, int mediaMapType);
    // With a usable phone: the document's row takes the phone copy's date and
    // path when the phone copy is newer.
    static void checkDeviceDocumentFile(const QVariant& unused, const QString& localPath, const QString& devicePath);

    void setStopReadPlaylistState(bool stop) { m_stopReadPlaylist.store(stop); }
    bool stopReadPlaylistState() const { return m_stopReadPlaylist.load(); }
    // Appends the media-store record of every playlist member, in membership
    // row order (a song in two playlists twice); returns as soon as the
    // stop-reading flag is set.
    void getAllIDsInPlaylist(QList<PCMediaFilePtr>& array);

private:
    std::atomic<bool> m_stopReadPlaylist{false};
};
