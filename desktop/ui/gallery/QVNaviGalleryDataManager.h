#pragma once
// The gallery navigation's album data: the library's photo albums sorted
// into one group per phone ever synchronised (the albums of the pictures
// copied from it, below its folder in the device-media folder) and all
// other albums, and what the level-1 keys of a gallery view path select.
// Keys are "1" (this computer), "2" (a phone) and "4" (an album); their
// values stand in the same order and are read by position.
//
// The lists are built away from the lock on the manager's worker, from the
// media database and the album folders on disk, and swapped in whole:
// readers see the old lists, none while a rebuild is due, or the new ones.
// Paths stay as they are on disk; every comparison is made on the folded
// key (PCMediaKey) at a "/" boundary.
#include <QList>
#include <QString>
#include <QStringList>

#include <any>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class OBLOperationQueue;
class PCPhotoAlbum;
class PCPhotoAlbumGroup;

class QVNaviGalleryDataManager
{
public:
    using PCPhotoAlbumList = QList<std::shared_ptr<PCPhotoAlbum>>;
    using PCPhotoAlbumGroupList = QList<std::shared_ptr<PCPhotoAlbumGroup>>;

    QVNaviGalleryDataManager();
    virtual ~QVNaviGalleryDataManager();
    QVNaviGalleryDataManager(const QVNaviGalleryDataManager&) = delete;
    QVNaviGalleryDataManager& operator=(const QVNaviGalleryDataManager&) = delete;

    static std::shared_ptr<QVNaviGalleryDataManager> sharedQVNaviGalleryDataManager();

    // The album IDs the keys select; none when they select nothing or
    // before the lists are built.
    virtual std::optional<QStringList> fetchPhotoAlbumsForKeys(const QStringList& keys, const QStringList& values);
    // The name of what the keys select; null when they select nothing.
    virtual QString albumNameForKeys(const QStringList& keys, const QStringList& values);

    // The phones' album groups (PCPhotoAlbumGroup), then the other library
    // albums; none until the lists are built. New lists, shared albums.
    virtual std::optional<PCPhotoAlbumList> fetchLeveledPhotoAlbums();
    // Every phone group's albums, then the other library albums.
    virtual std::optional<PCPhotoAlbumList> fetchFlatPhotoAlbums();
    // The two lists are the result of a finished build.
    bool dataAvailable() const;

    // Builds the lists now, the caller waiting (the first tree needs them);
    // announces nothing.
    virtual void initData();
    // Drops the lists and builds them anew in the background; the finished
    // build posts QV_NOTIFICATION_NAVI_MEDIAREFRESHED on the main thread.
    void mediaRefreshed(const std::any& object);
    virtual void notifyMediaRefreshed(const std::any& object) { mediaRefreshed(object); }
    virtual void notifyGalleryAlbumCreated(const std::any& object) { mediaRefreshed(object); }
    virtual void notifyGalleryAlbumRemoved(const std::any& object) { mediaRefreshed(object); }

    // Waits until no build is queued or running (tests, and quitting).
    void waitForLoads();

    // The manager's own copies of the phone gallery's folder lists.
    static const QStringList& cameraShotsFolders();
    static const QStringList& downloadsFolders();
    static const QStringList& phoneStorageRoots();

    // A phone's folder on this computer: the device-media folder and its UUID.
    static QString deviceFolder(const QString& deviceUUID);
    // The folder of a phone's special group on this computer: the first of
    // "<phone folder>/GALLERY<root><folder>" over the storage roots that
    // exists (found whatever the case of its names on disk, and answered as
    // it is on disk); without one, the one of the last root.
    static QString devicePathWithPath(const QString& deviceUUID, const QString& relativePath);
    // Whether a path below a phone's folder lies in (or is) one of the
    // folders under one of the storage roots, below "/gallery"; case ignored.
    static bool isSpecialAlbumPath(const QString& relativePath, const QStringList& phonePaths);
    // Whether the folder directly holds a regular file that is a picture or
    // a video by its extension; a folder that cannot be listed holds none.
    static bool folderHoldsGalleryFile(const QString& folder);

private:
    struct Lists;
    // The phones with an album group each, by name.
    static PCPhotoAlbumGroupList fetchAllDevices();
    static std::shared_ptr<const Lists> buildLists();
    void loadPhotoAlbums(quint64 generation);
    void store(quint64 generation, std::shared_ptr<const Lists> lists);
    quint64 resetLists();
    std::optional<QStringList> fetchPhotoAlbumsForKeys(const QStringList& keys, const QStringList& values,
                                                       bool isName, QString* name);

    mutable std::mutex m_lock;
    // Null while no finished build is stored.
    std::shared_ptr<const Lists> m_lists;
    // Each reset takes the next number; only the build of the newest stores.
    std::atomic<quint64> m_generation{0};
    // Last: its work goes before the lists it fills.
    std::unique_ptr<OBLOperationQueue> m_loader;
};
