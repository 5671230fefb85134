#pragma once
// The gallery navigation's album data: what the level-1 keys of a gallery
// view path select. Keys are "1" (this computer), "2" (a phone) and "4" (an
// album); their values stand in the same order and are read by position.
// Today it resolves a library album ("1" and "4", the album's ID second);
// the phones' albums on this computer come with the album lists, and until
// then those paths select nothing.
#include <QList>
#include <QString>
#include <QStringList>

#include <any>
#include <memory>
#include <optional>

class PCPhotoAlbum;
class PCPhotoAlbumGroup;

class QVNaviGalleryDataManager
{
public:
    using PCPhotoAlbumList = QList<std::shared_ptr<PCPhotoAlbum>>;

    virtual ~QVNaviGalleryDataManager();

    static std::shared_ptr<QVNaviGalleryDataManager> sharedQVNaviGalleryDataManager();

    // The album IDs the keys select; none when they select nothing.
    virtual std::optional<QStringList> fetchPhotoAlbumsForKeys(const QStringList& keys, const QStringList& values);
    // The name of what the keys select; null when they select nothing.
    virtual QString albumNameForKeys(const QStringList& keys, const QStringList& values);

    // The phones' album groups (PCPhotoAlbumGroup), then the other library
    // albums; none until the lists are built.
    virtual std::optional<PCPhotoAlbumList> fetchLeveledPhotoAlbums();
    // Every phone group's albums, then the other library albums.
    virtual std::optional<PCPhotoAlbumList> fetchFlatPhotoAlbums();
    // The two lists are the result of a finished build.
    bool dataAvailable() const;

    // The navigation's album data made anew, and after a change of the
    // library's albums or media. The answers above read the library at each
    // call, so there is nothing to reload yet; the album lists will have.
    virtual void initData() {}
    virtual void notifyMediaRefreshed(const std::any& object) { (void)object; }
    virtual void notifyGalleryAlbumCreated(const std::any& object) { (void)object; }
    virtual void notifyGalleryAlbumRemoved(const std::any& object) { (void)object; }

private:
    // The library album's ID when the keys name one ("1" and "4" without "2").
    static std::optional<QString> libraryAlbumID(const QStringList& keys, const QStringList& values);
};
