#pragma once
// The music library's lists, built once and shared: the artists, albums,
// genres and playlists as groups, and every song. A list is built from the
// media store and the media database on the asking data source's worker,
// handed out in growing parts while it is built, cached when the build ran
// to its end unfiltered and uncancelled, and dropped when the library, the
// playlists or the phone sync change.
//
// One list is built at a time: every query holds the object's recursive
// lock. clearAllContents and clearApointedContents raise cancel before they
// take the lock, so a running build stops at its next step and they do not
// wait for a whole build; they may be called from the main thread.
//
// The update handlers and the observer are called on the query's thread
// with the lock held, each time with an immutable snapshot of the list
// built so far (copying it is cheap).
#include "PCMusicContent.h"
#include "QVMusicGroupContent.h"

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

// What a query asks of the data source it runs for.
class QVMusicQueryParameter
{
public:
    virtual ~QVMusicQueryParameter() = default;
    // The data source gave up.
    virtual bool queryCanceled() const = 0;
    // Empty when not searching.
    virtual QString searchFilter() const = 0;
    // Whether it has an observer to tell of partial results.
    virtual bool hasQueryObserver() const = 0;
    // Tells its observer queryResultUpdated with the data source.
    virtual void notifyQueryResultUpdated() = 0;
};

class QVMusicUniversalDataSource
{
public:
    using GroupUpdateBlock = std::function<void(const QVMusicGroupList& builtSoFar)>;
    using MusicUpdateBlock = std::function<void(const PCMusicContentList& builtSoFar)>;

    // Songs are read this many at a time.
    static constexpr int musicPageSize = 1000;
    static inline const QString musicTrackClass = QStringLiteral("object.item.audioItem.musicTrack");

    QVMusicUniversalDataSource() = default;
    // Stops a running build first.
    ~QVMusicUniversalDataSource();
    QVMusicUniversalDataSource(const QVMusicUniversalDataSource&) = delete;
    QVMusicUniversalDataSource& operator=(const QVMusicUniversalDataSource&) = delete;

    // The cached list when there is one (parameter and handler unread);
    // empty when the parameter or cancel is already set; else the list
    // built now. Each clears cancel first. A group list that finds nothing
    // is empty and not cached; the song list is cached also when empty.
    QVMusicGroupList queryArtist(QVMusicQueryParameter* parameter, const GroupUpdateBlock& resultUpdateBlock);
    QVMusicGroupList queryAlbum(QVMusicQueryParameter* parameter, const GroupUpdateBlock& resultUpdateBlock);
    QVMusicGroupList queryGenre(QVMusicQueryParameter* parameter, const GroupUpdateBlock& resultUpdateBlock);
    QVMusicGroupList queryPlaylist(QVMusicQueryParameter* parameter, const GroupUpdateBlock& resultUpdateBlock);
    PCMusicContentList queryMusic(QVMusicQueryParameter* parameter, const MusicUpdateBlock& resultUpdateBlock);

    // The same without clearing cancel.
    QVMusicGroupList _queryArtist(QVMusicQueryParameter* parameter, const GroupUpdateBlock& resultUpdateBlock);
    QVMusicGroupList _queryAlbum(QVMusicQueryParameter* parameter, const GroupUpdateBlock& resultUpdateBlock);
    QVMusicGroupList _queryGenre(QVMusicQueryParameter* parameter, const GroupUpdateBlock& resultUpdateBlock);
    QVMusicGroupList _queryPlaylist(QVMusicQueryParameter* parameter, const GroupUpdateBlock& resultUpdateBlock);
    PCMusicContentList _queryMusic(QVMusicQueryParameter* parameter, const MusicUpdateBlock& resultUpdateBlock);

    // Builds the lists not cached yet (albums, artists, playlists, genres
    // for the collection data source, then the songs for the table one),
    // going on only while neither data source nor cancel stops it.
    void fillDataWithCVDS(QVMusicQueryParameter* cvds, QVMusicQueryParameter* tds);

    // Drop all five lists / the song list only (the argument is not read).
    void clearAllContents();
    void clearApointedContents(unsigned groupType);

    // Marks the playing song of the player among these (no song is
    // selected here).
    static void initMusicPlayingImageForSongs(const PCMusicContentList& songs);

    // Cached lists; nullopt while not built.
    std::optional<QVMusicGroupList> artistAry() const;
    std::optional<QVMusicGroupList> albumAry() const;
    std::optional<QVMusicGroupList> playlistAry() const;
    std::optional<QVMusicGroupList> genreAry() const;
    std::optional<PCMusicContentList> musicAry() const;

    bool cancel() const { return m_cancel.load(); }
    void setCancel(bool value) { m_cancel.store(value); }
    bool isDataDirtyForPlaylist() const { return m_isDataDirtyForPlaylist.load(); }
    void setIsDataDirtyForPlaylist(bool value) { m_isDataDirtyForPlaylist.store(value); }

    // Case-insensitive order of the names (full Unicode case folding; ties
    // fall back to the exact text, so the order is total) and the search
    // test, shared with the pages that sort and filter the same lists.
    static bool caseInsensitiveLess(const QString& a, const QString& b);
    static bool matchesFilter(const QString& text, const QString& filter);

private:
    enum class NameGroup { Artist, Album, Genre };
    QVMusicGroupList buildNamedGroups(NameGroup kind, QVMusicQueryParameter* parameter,
                                      const GroupUpdateBlock& resultUpdateBlock);
    bool stopped(QVMusicQueryParameter* parameter) const;

    mutable std::recursive_mutex m_lock;
    // Guards the cached lists only, so that their getters never wait for a
    // build.
    mutable std::mutex m_cacheLock;
    std::optional<QVMusicGroupList> m_artistAry;
    std::optional<QVMusicGroupList> m_albumAry;
    std::optional<QVMusicGroupList> m_playlistAry;
    std::optional<QVMusicGroupList> m_genreAry;
    std::optional<PCMusicContentList> m_musicAry;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_isDataDirtyForPlaylist{false};
};
