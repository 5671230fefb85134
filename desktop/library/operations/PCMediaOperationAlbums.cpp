#include "PCMediaOperation.h"
#include "PCLogControl.h"
#include "PCMediaDatabase.h"
#include "PCPhotoAlbum.h"

QStringList PCMediaOperation::removeEmptyAlbums()
{
    QStringList removedPaths;
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    for (const PCPhotoAlbum& album : database->fetchAllPhotoAlbums()) {
        // Only an album known to be empty goes; one whose count failed stays.
        if (database->queryPhotoCountWithAlbumID(album.albumID()) != 0)
            continue;
        if (!database->removePhotoAlbum(album.albumID()))
            continue;
        PCLogControl::outputLog("removed empty album:%s albumID:%s", qPrintable(album.albumName()),
                                qPrintable(album.albumID()));
        removedPaths.append(album.albumPath());
    }
    return removedPaths;
}
