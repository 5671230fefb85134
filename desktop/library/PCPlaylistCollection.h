#pragma once
// The playlist collection: which songs each library playlist holds, in
// order. The media database keeps membership only; this keeps the order,
// mirrors every membership change the database makes, and survives runs in
// an archive (".playlistTable.xml" in the data folder, an XML property list
// of playlist ID -> media IDs).
//
// The archive is written to a temporary file, synced and renamed into place,
// so the file on disk is always a whole archive. The setting
// "bArchivePlaylistCollection" says the archive was written at a clean quit;
// without it the next load reconciles the archive with the database
// (archived order, database membership).
//
// Lock order: the media database's lock before the collection's.
#include "OBLClock.h"
#include "PCMediaDatabase.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class PCPlaylistCollection : public PCPlaylistMirror
{
public:
    using Collection = QHash<QString, QStringList>;

    static constexpr std::chrono::seconds archiveInterval{600};
    static const QString archivedSettingKey; // "bArchivePlaylistCollection"

    // Empty, with the archive timer running on the main thread.
    PCPlaylistCollection();
    ~PCPlaylistCollection() override;
    PCPlaylistCollection(const PCPlaylistCollection&) = delete;
    PCPlaylistCollection& operator=(const PCPlaylistCollection&) = delete;

    // Made on first use; it mirrors the media database's playlist rows.
    static std::shared_ptr<PCPlaylistCollection> sharedPCPlaylistCollection();
    static std::shared_ptr<PCPlaylistCollection> makeSingleton();
    // "<data folder>/.playlistTable.xml".
    static QString archivePath();

    // At launch, once the media database is open.
    void unArchivePlaylistCollection();

    // Empty for a playlist it does not hold.
    QStringList fetchMusicsFromPlaylistCollection(const QString& playlistID) const;
    // The list becomes the playlist's order; nothing for an empty ID.
    void updateMusicArrayWithPlaylistCollection(const QString& playlistID, const QStringList& musicArray);
    // The playlist's list edited where it stands, under the collection's
    // lock, so a reorder moves the IDs instead of copying them: the editor
    // gets the list (empty for a playlist it does not hold) and answers
    // whether it changed it. Nothing for an empty ID. The editor must not
    // call the collection.
    void editMusicArrayInPlaylistCollection(const QString& playlistID, const std::function<bool(QStringList&)>& editor);
    void addMusicArrayToPlaylistCollection(const QString& playlistID, const QStringList& musicArray) override;
    // Every occurrence; a playlist it does not hold is made, empty.
    void removeMusicArrayFromPlaylistCollection(const QString& playlistID, const QStringList& musicArray) override;
    // Every occurrence, from every playlist.
    void removeMusicsFromPlaylistCollection(const QStringList& musicIDs) override;
    void removePlaylistsFromPlaylistCollection(const QStringList& playlistIDs) override;

    // Playlist -> songs from the database's rows, in row order.
    Collection fetchPlaylistMusicsFormDB();
    // Keeps the archive's order and the database's membership: playlists
    // without database songs go, stale lists lose songs the database lacks
    // and gain the ones it adds (at the end, in database order), playlists
    // only the database has are added.
    static void fetchPlaylistMusics(Collection& archive, const Collection& comparedWithDB);

    // Writes the archive when something changed; NO only when a write failed
    // (the changed flag stays, so the next tick tries again).
    bool archivePlaylistCollection();
    // At quit, after the final archive: the timer stops.
    void close();

    bool isChanged() const { return m_changed.load(); }
    Collection playlistCollection() const;

    // The archive file: null when it is missing, unreadable or not a
    // dictionary of lists of texts.
    static std::optional<Collection> readArchive(const QString& path);
    static bool writeArchive(const Collection& collection, const QString& path);
    // Tests: run between the temporary file's sync and its rename.
    static void setArchiveWillRenameHook(std::function<void()> hook);

private:
    void changed() { m_changed.store(true); }

    mutable std::recursive_mutex m_lock;
    Collection m_collection;
    std::atomic<bool> m_changed{false};
    std::shared_ptr<OBLClock> m_clock;
    std::optional<OBLClock::TimerId> m_timer;
};
