#include "QVAlbumIconsCVDataSource.h"

#include "PCCoreDataMgr.h"
#include "PCGalleryContent.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCPhotoAlbumIDs.h"
#include "QVPVMediaContent.h"
#include "QVTimelineIconsCVDataSource.h"
#include "VLPredicate.h"

#include <algorithm>

QVAlbumIconsCVDataSource::QVAlbumIconsCVDataSource()
    : QVIconsCVDataSource("QVAlbumIconsCVDataSource")
{
}

QVAlbumIconsCVDataSource::~QVAlbumIconsCVDataSource()
{
    stopQueries();
}

QStringList QVAlbumIconsCVDataSource::albumUUIDs() const
{
    const std::scoped_lock lock(m_mutex);
    return m_albumUUIDs;
}

void QVAlbumIconsCVDataSource::setAlbumUUIDs(QStringList value)
{
    const std::scoped_lock lock(m_mutex);
    m_albumUUIDs = std::move(value);
}

QVAlbumIconsCVDataSource::Members QVAlbumIconsCVDataSource::fetchMembers(const QStringList& albumUUIDs,
                                                                         const std::function<bool()>& halted)
{
    Members members;
    QVariantList ids;
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    for (const QString& albumUUID : albumUUIDs) {
        for (const PCPhotoAlbumIDs& row : database->fetchPhotoAlbumIDsWithAlbumID(albumUUID)) {
            if (halted())
                return members;
            if (row.photoID().isEmpty())
                continue;
            // A file in two of the albums is listed under the later one, and
            // fetched once.
            if (!members.albumOf.contains(row.photoID()))
                ids.append(row.photoID());
            members.albumOf.insert(row.photoID(), albumUUID);
        }
    }
    if (halted() || ids.isEmpty())
        return members;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    members.files = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                           VLPredicate::in(QStringLiteral("mediaID"), ids));
    // The store orders by bytes; the grid lists by name, case ignored.
    std::stable_sort(members.files.begin(), members.files.end(),
                     [](const std::shared_ptr<PCMediaFile>& a, const std::shared_ptr<PCMediaFile>& b) {
                         return a->mediaName().value_or(QString()).compare(b->mediaName().value_or(QString()),
                                                                           Qt::CaseInsensitive)
                             < 0;
                     });
    return members;
}

bool QVAlbumIconsCVDataSource::readMediaContents(quint64 generation)
{
    const QStringList albums = albumUUIDs();
    if (albums.isEmpty())
        return true;
    const bool firstLoad = beginRead();
    if (halted(generation))
        return false;
    const Members members = fetchMembers(albums, [&] { return halted(generation); });
    if (halted(generation))
        return false;
    QHash<QString, std::shared_ptr<PCMediaFile>> filesByID;
    filesByID.reserve(members.files.size());
    for (const std::shared_ptr<PCMediaFile>& file : members.files)
        filesByID.insert(file->mediaID().value_or(QString()), file);
    return publishEntries(members.files, firstLoad, generation, [&](const PCGalleryContent& item) {
        return QVTimelineIconsCVDataSource::entryForItem(item, filesByID.value(item.gallaryID()),
                                                         members.albumOf.value(item.gallaryID()));
    });
}
