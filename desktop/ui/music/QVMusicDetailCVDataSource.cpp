#include "QVMusicDetailCVDataSource.h"

#include "OBLNotification.h"
#include "PCCoreDataMgr.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMusicPlaylist.h"
#include "QVMusicDetailCellViewController.h"
#include "VLPredicate.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

const QString kDetailRowsSongClass = QStringLiteral("object.item.audioItem.musicTrack");

QByteArray detailRowsNow()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8();
}

const char* detailRowsKindName(int groupType)
{
    switch (groupType) {
    case QVMusicGroupContent::TypeArtist:
        return "artists";
    case QVMusicGroupContent::TypeGenre:
        return "genres";
    case QVMusicGroupContent::TypePlaylist:
        return "playlist";
    default:
        return "albums";
    }
}

bool detailRowsNameMatches(const PCMediaFile& file, const QString& filter)
{
    return file.mediaName().value_or(QString()).contains(filter, Qt::CaseInsensitive);
}

bool detailRowsHasCover(const PCMediaFile& file)
{
    return file.mediaThumbnail().value_or(0) == 1;
}

// The row's poster and whether a song matches the filter, from its songs in
// order: without a filter the first cover ends the walk.
std::pair<QStringList, bool> detailRowsPostersAndMatch(const QList<PCMediaFilePtr>& files, const QString& filter, int maxPosters)
{
    QStringList posters;
    bool matched = filter.isEmpty();
    for (const PCMediaFilePtr& file : files) {
        const bool matches = filter.isEmpty() || detailRowsNameMatches(*file, filter);
        matched = matched || matches;
        if (posters.size() < maxPosters && detailRowsHasCover(*file) && (filter.isEmpty() || maxPosters == 1 || matches))
            posters.append(file->mediaID().value_or(QString()));
        if (posters.size() >= maxPosters && matched)
            break;
    }
    return {posters, matched};
}

} // namespace

QVMusicDetailCVDataSource::QVMusicDetailCVDataSource() : m_cellHeight(QVMusicDetailCellViewController::cellHeight) {}

QVMusicDetailCVDataSource::~QVMusicDetailCVDataSource()
{
    // The query reads this object's members.
    stopQueries();
}

void QVMusicDetailCVDataSource::setMusicContent(std::shared_ptr<QVMusicGroupContent> group)
{
    const std::scoped_lock lock(m_lock);
    m_musicContent = std::move(group);
}

std::shared_ptr<QVMusicGroupContent> QVMusicDetailCVDataSource::musicContent() const
{
    const std::scoped_lock lock(m_lock);
    return m_musicContent;
}

QVMusicGroupList QVMusicDetailCVDataSource::albumContents() const
{
    const std::scoped_lock lock(m_lock);
    return m_albumContents;
}

QVariantList QVMusicDetailCVDataSource::queryItems()
{
    QVariantList items;
    for (const QVMusicGroupContentPtr& row : albumContents())
        items.append(QVariant::fromValue(row));
    return items;
}

void QVMusicDetailCVDataSource::notifyMusicRefreshed(const OBLNotification* notification)
{
    if (notification)
        query();
}

void QVMusicDetailCVDataSource::query()
{
    runQuery([this] { return queryAllAlbums(); });
}

void QVMusicDetailCVDataSource::publish(const QVMusicGroupList& rows)
{
    {
        const std::scoped_lock lock(m_lock);
        m_albumContents = rows;
    }
    if (!queryCanceled())
        tellObserver(&QVCollectionViewDataSourceObserver::queryResultUpdated);
}

bool QVMusicDetailCVDataSource::queryAllAlbums()
{
    const std::shared_ptr<QVMusicGroupContent> page = musicContent();
    QVMusicGroupList rows;
    if (page) {
        PCLogControl::outputLog("start load %s detail:%s", detailRowsKindName(page->groupType()), detailRowsNow().constData());
        switch (page->groupType()) {
        case QVMusicGroupContent::TypeArtist:
        case QVMusicGroupContent::TypeGenre:
            if (!queryArtistOrGenre(rows, *page))
                return false;
            break;
        case QVMusicGroupContent::TypeAlbum:
            queryAlbum(rows, *page);
            break;
        case QVMusicGroupContent::TypePlaylist:
            queryPlaylist(rows, *page);
            break;
        default:
            break;
        }
        PCLogControl::outputLog("end load %s detail:%s", detailRowsKindName(page->groupType()), detailRowsNow().constData());
    }
    const std::scoped_lock lock(m_lock);
    m_albumContents = rows;
    return true;
}

bool QVMusicDetailCVDataSource::queryArtistOrGenre(QVMusicGroupList& rows, const QVMusicGroupContent& page)
{
    const bool genre = page.groupType() == QVMusicGroupContent::TypeGenre;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const VLPredicate predicate = VLPredicate::equal(QStringLiteral("mediaClass"), kDetailRowsSongClass) &&
                                  VLPredicate::equal(genre ? QStringLiteral("mediaGenre") : QStringLiteral("mediaArtist"),
                                                     page.uuid());
    // One row per album straight from the store, each with its count, its
    // first song's facts and its first cover, in no order: the albums are
    // ordered below. Reading every song's fields to group them here cost
    // most of the page's time, on a genre of thousands of songs as on an
    // artist of a few hundred albums.
    static const QStringList rowFields{QStringLiteral("mediaAlbum"), QStringLiteral("mediaGenre"),
                                       QStringLiteral("mediaArtist"), QStringLiteral("mediaReleaseDate")};
    const QList<PCCoreDataMgr::RecordGroup> groups =
        store->fetchRecordGroups(predicate, QStringLiteral("mediaAlbum"), rowFields,
                                 VLPredicate::equal(QStringLiteral("mediaThumbnail"), 1)
                                     && !VLPredicate::equal(QStringLiteral("mediaID"), QVariant()));
    if (queryCanceled())
        return false;
    // A search keeps the albums holding a song whose name holds the text:
    // only then are the songs' names read.
    const QString filter = searchFilter();
    QSet<QString> matchedAlbums;
    if (!filter.isEmpty()) {
        static const QStringList searchFields{QStringLiteral("mediaAlbum"), QStringLiteral("mediaName")};
        store->forEachMediaFileFields(predicate, searchFields, [&](const PCMediaFields& song) {
            if (song.mediaName.value_or(QString()).contains(filter, Qt::CaseInsensitive))
                matchedAlbums.insert(song.mediaAlbum.value_or(QString()));
            return !queryCanceled();
        });
        if (queryCanceled())
            return false;
    }
    // Each album by its first song's name (the name it is read and shown by).
    QList<std::pair<QString, const PCCoreDataMgr::RecordGroup*>> albums;
    albums.reserve(groups.size());
    for (const PCCoreDataMgr::RecordGroup& group : groups)
        albums.append({group.first.mediaAlbum.value_or(QString()), &group});
    std::sort(albums.begin(), albums.end(), [](const auto& a, const auto& b) {
        const int folded = a.first.compare(b.first, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.first < b.first;
    });
    int counted = 0;
    int threshold = 2;
    for (const auto& [name, album] : albums) {
        if (queryCanceled())
            return false;
        const PCMediaFields& first = album->first;
        auto row = std::make_shared<QVMusicGroupContent>();
        row->setGroupType(page.groupType());
        row->setRootUUID(page.uuid());
        row->setUuid(name);
        row->setMusicAlbum(first.mediaAlbum.value_or(QString()));
        row->setMusicGenre(first.mediaGenre.value_or(QString()));
        if (genre)
            row->setMusicArtist(first.mediaArtist.value_or(QString()));
        row->setGroupYear(first.mediaReleaseDate.value_or(QString()));
        row->setMusicSongCount(album->count);
        *row->posterMediaFileUUIDS() = album->firstMarkedID ? QStringList{*album->firstMarkedID} : QStringList();
        if (filter.isEmpty() || matchedAlbums.contains(name))
            rows.append(row);
        if (counted >= threshold && counted % threshold == 0) {
            publish(rows);
            threshold *= 2;
        }
        ++counted;
    }
    return true;
}

void QVMusicDetailCVDataSource::queryAlbum(QVMusicGroupList& rows, const QVMusicGroupContent& page)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const VLPredicate predicate = VLPredicate::equal(QStringLiteral("mediaClass"), kDetailRowsSongClass) &&
                                  VLPredicate::equal(QStringLiteral("mediaAlbum"), page.uuid());
    const QList<PCMediaFilePtr> files =
        store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(), predicate,
                               {{QStringLiteral("mediaTrackNumber"), true}, {QStringLiteral("mediaName"), true}});
    if (files.isEmpty())
        return;
    const PCMediaFile& first = *files.first();
    auto row = std::make_shared<QVMusicGroupContent>();
    row->setGroupType(page.groupType());
    row->setRootUUID(page.uuid());
    row->setUuid(page.uuid());
    row->setMusicGenre(first.mediaGenre().value_or(QString()));
    row->setMusicAlbum(first.mediaAlbum().value_or(QString()));
    row->setMusicArtist(first.mediaArtist().value_or(QString()));
    row->setGroupYear(first.mediaReleaseDate().value_or(QString()));
    row->setMusicSongCount(files.size());
    const auto [posters, matched] = detailRowsPostersAndMatch(files, searchFilter(), 1);
    *row->posterMediaFileUUIDS() = posters;
    if (matched)
        rows.append(row);
}

void QVMusicDetailCVDataSource::queryPlaylist(QVMusicGroupList& rows, const QVMusicGroupContent& page)
{
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    QList<PCMediaFilePtr> songs;
    for (const PCMusicPlaylistIDs& member : database->fetchMusicPlaylistIDsWithPlaylistID(page.uuid())) {
        if (PCMediaFilePtr song = PCMapPool::mediaFromCollection(member.musicID(), 0))
            songs.append(std::move(song));
    }
    auto row = std::make_shared<QVMusicGroupContent>();
    row->setGroupType(QVMusicGroupContent::TypePlaylist);
    row->setRootUUID(page.uuid());
    row->setUuid(page.uuid());
    row->setMusicPlaylist(page.musicPlaylist());
    row->setMusicSongCount(songs.size());
    if (const std::optional<PCMusicPlaylist> playlist = database->queryMusicPlaylistWithPlaylistID(page.uuid())) {
        row->setCreateDate(playlist->createDate());
        row->setModifyDate(playlist->modifyDate());
    }
    const auto [posters, matched] = detailRowsPostersAndMatch(songs, searchFilter(), 4);
    *row->posterMediaFileUUIDS() = posters;
    if (matched)
        rows.append(row);
}

double QVMusicDetailCVDataSource::rowHeight(const QVMusicGroupContent& group, double cellHeight,
                                            double waterfallHeight)
{
    const double height = std::trunc(cellHeight);
    if (group.groupType() == QVMusicGroupContent::TypePlaylist)
        return waterfallHeight > 0 ? std::trunc(waterfallHeight) : height;
    if (group.musicSongCount() >= 7)
        return double(30 * group.musicSongCount() + 10);
    return height;
}

double QVMusicDetailCVDataSource::waterfallViewHeightOfRow(int row)
{
    const QVMusicGroupList rows = albumContents();
    if (row < 0 || row >= rows.size() || !rows.at(row))
        return std::trunc(cellHeight());
    return rowHeight(*rows.at(row), cellHeight(), m_waterfallHeight.load());
}
