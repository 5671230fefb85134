#include "QVNaviGalleryDataManager.h"

#include "OBLSingleton.h"
#include "PCMediaDatabase.h"

QVNaviGalleryDataManager::~QVNaviGalleryDataManager() = default;

std::shared_ptr<QVNaviGalleryDataManager> QVNaviGalleryDataManager::sharedQVNaviGalleryDataManager()
{
    return OBLSingleton<QVNaviGalleryDataManager>::instance();
}

std::optional<QString> QVNaviGalleryDataManager::libraryAlbumID(const QStringList& keys, const QStringList& values)
{
    const QString thisComputer = QStringLiteral("1");
    const QString phone = QStringLiteral("2");
    const QString album = QStringLiteral("4");
    // The first value belongs to "1" and is not read; the album's ID is the
    // second.
    if (!keys.contains(thisComputer) || !keys.contains(album) || keys.contains(phone) || values.size() < 2)
        return std::nullopt;
    return values.at(1);
}

std::optional<QStringList> QVNaviGalleryDataManager::fetchPhotoAlbumsForKeys(const QStringList& keys,
                                                                               const QStringList& values)
{
    if (const std::optional<QString> albumID = libraryAlbumID(keys, values))
        return QStringList{*albumID};
    return std::nullopt;
}

QString QVNaviGalleryDataManager::albumNameForKeys(const QStringList& keys, const QStringList& values)
{
    const std::optional<QString> albumID = libraryAlbumID(keys, values);
    if (!albumID)
        return {};
    const std::optional<PCPhotoAlbum> album = PCMediaDatabase::sharedPCMediaDatabase()->fetchPhotoAlbumWithAlbumID(*albumID);
    return album ? album->albumName() : QString();
}

std::optional<QVNaviGalleryDataManager::PCPhotoAlbumList> QVNaviGalleryDataManager::fetchLeveledPhotoAlbums()
{
    return std::nullopt;
}

std::optional<QVNaviGalleryDataManager::PCPhotoAlbumList> QVNaviGalleryDataManager::fetchFlatPhotoAlbums()
{
    return std::nullopt;
}

bool QVNaviGalleryDataManager::dataAvailable() const
{
    return false;
}
