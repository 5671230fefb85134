#pragma once
// The media database "Hubrix.db3": the library's playlists and their songs,
// photo albums and their members, categories (the folders the library is
// built from) with their sub-folder dates, the album-cover bookkeeping of
// music identification and the layout version. One connection, shared by
// every thread behind one recursive lock: an update holds it for its
// statement, a query from prepare until its result set closes, a
// transaction from beginTransaction() to commit().
//
// Every value is bound. Paths are stored as given; lookups and containment
// compare their keys (PCMediaFile::pathKey) through the SQL function
// pathKey() registered on the connection.
#include "PCMediaCategory.h"
#include "PCMusicPlaylist.h"
#include "PCMusicPlaylistIDs.h"
#include "PCPhotoAlbum.h"
#include "PCPhotoAlbumIDs.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class PCWalCheckpointer;
class VLDatabase;
class VLResultSet;

// The rows of one query on the media database. It holds the database lock
// until it is closed or destroyed, so another thread cannot step the
// connection meanwhile. Empty (false) when the statement failed.
class PCMediaResultSet
{
public:
    PCMediaResultSet() = default;
    PCMediaResultSet(PCMediaResultSet&&) noexcept = default;
    PCMediaResultSet& operator=(PCMediaResultSet&&) = delete;
    ~PCMediaResultSet();

    explicit operator bool() const { return m_rows != nullptr; }
    VLResultSet* operator->() const { return m_rows.get(); }
    VLResultSet& operator*() const { return *m_rows; }
    // Closes the rows and releases the lock.
    void close();

private:
    friend class PCMediaDatabase;
    // Declared before the rows: the rows close first, then the lock goes.
    std::unique_lock<std::recursive_mutex> m_lock;
    std::unique_ptr<VLResultSet> m_rows;
};

// Where membership changes of the playlist rows are mirrored in memory (the
// playlist collection, which also keeps the songs' order). Called after the
// statement succeeded, while the caller may hold the database lock.
class PCPlaylistMirror
{
public:
    virtual ~PCPlaylistMirror() = default;
    virtual void addMusicArrayToPlaylistCollection(const QString& playlistID, const QStringList& musicArray) = 0;
    virtual void removePlaylistsFromPlaylistCollection(const QStringList& playlistIDs) = 0;
    virtual void removeMusicsFromPlaylistCollection(const QStringList& musicIDs) = 0;
    virtual void removeMusicArrayFromPlaylistCollection(const QString& playlistID, const QStringList& musicArray) = 0;
};

class PCMediaDatabase
{
public:
    // Root of library playlists and photo albums; parent of folders the user adds.
    static const QString defaultRootID;     // "5DF05449-EED7-40D0-803D-53BA55E2B584"
    static const QString iTunesRootID;      // "A476BDB3-AC30-4F56-B2AB-C3FCD40E780E"
    static const QString categoryOBL;       // "MEDIA_CATEGORY_OBL"
    static const QString categoryAll;       // "MEDIA_CATEGORY_ALL", never stored
    static const QString deviceGalleryCategoryID; // phone-import gallery, never stored
    static const QString deviceMusicCategoryID;   // phone-import music, never stored
    static constexpr int categoryTypeGallery = 2;
    static constexpr int categoryTypeMusic = 4;
    static constexpr int version20006000 = 20006000;
    static constexpr int version20300000 = 20300000;
    // Most IDs in one "IN (...)" list.
    static constexpr int sqlIDsPerChunk = 1000;
    // Posted on the calling thread with the playlist ID as object.
    static const QString updatePlaylistStatusNotification; // "PCMediaDatabase_updatePlaylistStatus"

    // Opens getDatabaseFile().
    PCMediaDatabase();
    // Opens the given file (tests, tools).
    explicit PCMediaDatabase(const QString& databaseFile);
    ~PCMediaDatabase();
    PCMediaDatabase(const PCMediaDatabase&) = delete;
    PCMediaDatabase& operator=(const PCMediaDatabase&) = delete;

    static std::shared_ptr<PCMediaDatabase> sharedPCMediaDatabase();
    // "<data folder>/Hubrix.db3", the folder made when missing.
    static QString getDatabaseFile();
    // "<cache folder>/ThumbDB", made when missing.
    static QString getMediaThumbnailFolder();
    // "yyyy-MM-dd'T'HH:mm:ss" in the local time zone.
    static QString formatDate(double secondsSince1970);

    // The mirror of playlist membership (held weakly; none by default).
    static void setPlaylistMirror(std::weak_ptr<PCPlaylistMirror> mirror);

    // Opens the connection and builds the tables; NO when the file does not open.
    bool openMediaDatabase();
    bool isOpen() const;
    // At quit: waits for the lock, then closes the connection. Afterwards
    // every statement fails.
    void close();
    const QString& databasePath() const { return m_path; }

    // Statements. "?" placeholders take the arguments in order.
    PCMediaResultSet executeQuery(const QString& sql, const QVariantList& arguments = {});
    bool executeUpdate(const QString& sql, const QVariantList& arguments = {});
    // For the thread inside beginTransaction()/commit(); the lock is
    // recursive, so this is executeUpdate().
    bool executeUpdateWithTrans(const QString& sql, const QVariantList& arguments = {});
    bool tableExists(const QString& table);
    bool columnExists(const QString& column, const QString& inTableWithName);
    // Takes the lock and begins an exclusive transaction; the lock stays held
    // until commit(), also when BEGIN fails.
    bool beginTransaction();
    // The commit's real outcome; a failed COMMIT rolls back. Releases the
    // lock either way.
    bool commit();
    void lockDatabase();
    void unlockDatabase();
    // Gives the pages the connection caches back to the heap (they are read
    // again when next wanted): for the end of a long run of statements.
    void releaseCache();

    // The IDs in lists of at most sqlIDsPerChunk, in order; none for none.
    static QList<QStringList> sqlArrayForIDs(const QStringList& ids);
    // "?,?,…" with one placeholder per ID of a chunk.
    static QString sqlPlaceholders(qsizetype count);

    // Tests: told the text of every statement the connection runs (with its
    // placeholders, never a bound value). Empty stops it.
    void setStatementTrace(std::function<void(const QString&)> trace);

    // --- Playlists -----------------------------------------------------------
    bool buildMusicPlaylistTable();
    bool isPlaylistNameExisted(const QString& name);
    // A null ID gets a new UUID, an invalid date now; the ID, or null on failure.
    QString insertIntoPlaylist(const QString& playlistID, const QString& playlistName, const QString& rootid,
                               int playlistType, const QDateTime& date = {});
    bool updatePlaylistNameWithPlaylistName(const QString& newName, const QString& oldName);
    bool updatePlaylistNameWithPlaylistID(const QString& newName, const QString& playlistID);
    bool updatePlaylistModifyDate(const QString& playlistID, bool changeToLocal);
    void addMediaToPlaylist(const QString& mediaID, const QString& playlistID);
    void addMediaToPlaylistUnq(const QString& mediaID, const QString& playlistID);
    QString uniquePlaylistName(const QString& name);
    bool isMusicExisted(const QString& mediaID, const QString& inPlaylist);
    std::optional<PCMusicPlaylist> queryMusicPlaylistWithPlaylistID(const QString& playlistID);
    std::optional<PCMusicPlaylist> queryMusicPlaylistWithPlaylistName(const QString& name, int playlistType);
    int queryMusicPlaylistCount();
    QList<PCMusicPlaylist> fetchMusicPlaylists();
    QList<PCMusicPlaylistIDs> fetchMusicPlaylistIDs();
    QList<PCMusicPlaylistIDs> fetchMusicPlaylistIDsWithMusicID(const QString& mediaID);
    QList<PCMusicPlaylistIDs> fetchMusicPlaylistIDsWithPlaylistID(const QString& playlistID);
    bool removeMusicPlaylistWithID(const QString& playlistID);
    bool removeMusicPlaylistIDsWithPlaylistID(const QString& playlistID);
    bool removeMusicPlaylistIDsWithMusicID(const QString& mediaID);
    bool removeMusicPlaylistIDsWithMusicID(const QString& mediaID, const QString& playlistID);
    // Row readers.
    static PCMusicPlaylist fetchMusicPlaylists(VLResultSet& rs);
    static void fetchMusicPlaylists(QList<PCMusicPlaylist>& array, VLResultSet& rs);
    static void fetchMusicPlaylistIDs(QList<PCMusicPlaylistIDs>& array, VLResultSet& rs);
    static void loopMusicPlaylistIDs(const QList<PCMusicPlaylistIDs>& list,
                                     const std::function<void(const QString& musicID, const QString& playlistID,
                                                              bool& stop)>& block);

    // --- Photo albums --------------------------------------------------------
    bool buildPhotoAlbumTable();
    bool createPhotoAlbum(const QString& albumName, const QString& albumID, int albumType, const QString& albumPath);
    bool updateAlbumDate(const QString& albumID);
    bool isPhotoExisted(const QString& photoID, const QString& inAblum);
    bool isAlbumExistedByID(const QString& albumID);
    std::optional<PCPhotoAlbum> fetchPhotoAlbumWithAlbumID(const QString& albumID);
    QString queryAlbumPathWithID(const QString& albumID);
    QString queryAlbumIDWithPath(const QString& albumPath);
    QString queryAlbumIDWithPhotoID(const QString& photoID);
    int queryPhotoCountWithAlbumID(const QString& albumID); // -1 when it cannot be read
    bool insertPhotoAlbumIDs(const QString& photoID, const QString& photoName, const QString& albumID);
    bool updatePhotoAlbumIDs(const QString& albumID, const QString& byAlbumName);
    bool removePhotoAlbum(const QString& albumID);
    bool removePhotoAlbumIDsWithAlbumID(const QString& albumID);
    bool removePhotoAlbumIDsWithAlbumID(const QString& albumID, const QString& andPhotoID);
    bool removePhotoAlbumIDsWithPhotoID(const QString& photoID);
    bool removePhotoAlbumIDsWithPhotoIDs(const QStringList& photoIDs);
    bool removeAllPhotoAlbums();
    QList<PCPhotoAlbum> fetchAllPhotoAlbums();
    QList<PCPhotoAlbum> fetchAllPhotoAlbumsOrderByName();
    QList<PCPhotoAlbumIDs> fetchPhotoAlbumIDsWithAlbumID(const QString& albumID);
    QList<PCPhotoAlbumIDs> fetchPhotoAlbumIDsOrderByName(const QString& albumID);
    QList<PCPhotoAlbumIDs> fetchPhotoAlbumIDsOrderByNameLimit(const QString& albumID);
    // Row readers.
    static PCPhotoAlbum fetchPhotoAlbum(VLResultSet& rs);
    static void fetchPhotoAlbum(QList<PCPhotoAlbum>& array, VLResultSet& rs);
    static void fetchPhotoAlbumIDs(QList<PCPhotoAlbumIDs>& array, VLResultSet& rs);
    static void loopPhotoAlbumIDs(const QList<PCPhotoAlbumIDs>& list,
                                  const std::function<void(const QString& photoID, const QString& photoName,
                                                           bool& stop)>& block);

    // --- Categories ----------------------------------------------------------
    bool buildMediaCategoryTable();
    // The ID of the category that equals or holds the path (nothing written),
    // else of a new row; null on failure.
    QString addMediaCategory(const QString& categoryName, const QString& categoryPath, int type,
                             const QString& parentid, const QString& rootid, qint64 categoryDate);
    bool updateCategoryDate(const QString& categoryID, qint64 categoryDate);
    bool removeMediaCategory(const QString& categoryID);
    QString queryCategoryPathWithSource(const QString& parentID, int type);
    QString queryCategoryIDWithSource(const QString& parentID, int type);
    QList<PCMediaCategory> fetchMediaCategorys(const QString& parentID, int categoryType, bool includeSpecial);
    // The categories whose folder is the path (compared by key).
    QList<PCMediaCategory> fetchMediaCategorysWithCategoryPath(const QString& parentID, int categoryType,
                                                              const QString& categoryPath);
    bool isSubpathDirectory(const QString& path, int type);
    QString queryCategoryIDWithFolderPath(const QString& path, int type);
    void checkInternalCategorys();
    static void fetchMediaCategorys(QList<PCMediaCategory>& array, VLResultSet& rs);

    // --- Sub-folder dates ----------------------------------------------------
    bool buildMediaCategoryFolderTable();
    qint64 getModifydate(const QString& categoryID, const QString& folder);
    bool setCategoryFolder(const QString& categoryID, const QString& folder, qint64 modifydate);
    // A null folder removes every row of the category.
    bool deleteCategoryFolder(const QString& categoryID, const QString& folder = {});

    // --- Version -------------------------------------------------------------
    bool buildDBVersionTable();
    int getDBVersion();
    // The version read back after the write.
    int updateDBVersion(int version);
    int updateDBVersion20006000();
    int updateDBVersion20300000();

    // --- Album-cover progress ------------------------------------------------
    bool buildMusicAlbumThumbnailTable();
    bool buildMusicAlbumThumbnailGetCountTable();
    bool insertThumbnail(const QString& mediaID, int thumbType);
    bool deleteThumbnail(const QString& mediaID);
    bool deleteThumbnails(const QStringList& mediaIDs);
    // Adds the settled songs, then those asked for more than three times.
    void getAllIDs(QSet<QString>& ids);
    void addGracenoteQueryCount(const QString& mediaID);
    int getCountOfGetGracenote(const QString& mediaID);
    bool isThumbnailExistedByID(const QString& mediaID);

private:
    void openAt(const QString& databaseFile);
    // A bound statement under the lock; NO when the connection is closed.
    bool update(const QString& sql, const QVariantList& arguments);
    void mirror(const std::function<void(PCPlaylistMirror&)>& change);

    QString m_path;
    std::recursive_mutex m_databaseLock;
    std::unique_ptr<VLDatabase> m_db;
    // While the connection is open; goes before it closes.
    std::unique_ptr<PCWalCheckpointer> m_checkpointer;
    std::function<void(const QString&)> m_trace;
};
