// The group refreshes: members read from the stores on the calling thread's
// context, counts, dates, pictures and description recomputed, and the
// on-phone status walked over the members until the first one that is not
// on the phone.
#include "PCGroupContent.h"

#include "NSImage_Utility.h"
#include "OBLEvent.h"
#include "OBLEventMapPool.h"
#include "OBLLocalization.h"
#include "PCContentsArray.h"
#include "PCCoreDataMgr.h"
#include "PCGalleryContent.h"
#include "PCMapPool.h"
#include "PCMediaCollection.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMediaOperation.h"
#include "PCMusicContent.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace {

const QString kRefreshSongClass = QStringLiteral("object.item.audioItem.musicTrack");
const QString kRefreshPhotoClass = QStringLiteral("object.item.imageItem.photo");
const QString kRefreshVideoClass = QStringLiteral("object.item.videoItem.movie");
constexpr int kRefreshMusicCollection = 0;
constexpr int kRefreshGalleryCollection = 1;

using MediaList = QList<PCMediaFilePtr>;

VLPredicate field(const char* key, const QString& value)
{
    return VLPredicate::equal(QString::fromLatin1(key), value);
}

VLPredicate songs() { return field("mediaClass", kRefreshSongClass); }

VLPredicate monthItems(const QString& monthKey)
{
    return (field("mediaClass", kRefreshPhotoClass) || field("mediaClass", kRefreshVideoClass))
           && field("mediaMonthYearDate", monthKey);
}

MediaList fetch(const VLPredicate& predicate, bool newestFirst = false, int limit = 0)
{
    QList<VLSortDescriptor> order;
    if (newestFirst)
        order.append({QStringLiteral("mediaImportDate"), false});
    return PCCoreDataMgr::sharedPCCoreDataMgr()->fetchMediaFiles(nullptr, predicate, order, limit);
}

void sortNewestFirst(MediaList& members)
{
    std::stable_sort(members.begin(), members.end(), [](const PCMediaFilePtr& a, const PCMediaFilePtr& b) {
        return a->mediaImportDate().value_or(QDateTime()) > b->mediaImportDate().value_or(QDateTime());
    });
}

qint64 wholeSecondsOf(const std::optional<QDateTime>& date)
{
    return date && date->isValid() ? date->toSecsSinceEpoch() : 0;
}

qint64 playsOf(const MediaList& members)
{
    qint64 plays = 0;
    for (const PCMediaFilePtr& member : members)
        plays += qint32(member->mediaPlayFrequency().value_or(0));
    return plays;
}

qint64 distinctAlbums(const MediaList& members)
{
    QSet<QString> albums;
    for (const PCMediaFilePtr& member : members) {
        if (member->mediaAlbum())
            albums.insert(*member->mediaAlbum());
    }
    return albums.size();
}

// The members of a music group as its type matches them; nullopt for a type
// without songs of its own.
std::optional<VLPredicate> musicMembers(const PCGroupContent& group, bool byArtistName)
{
    switch (group.groupType()) {
    case PCGroupContent::TypeMusicAlbum:
        return songs() && field("mediaAlbum", group.groupName());
    case PCGroupContent::TypeGenre:
        return songs() && field("mediaGenre", group.groupName());
    case PCGroupContent::TypeArtist:
        return songs() && field("mediaArtist", byArtistName ? group.groupArtist() : group.groupName());
    case PCGroupContent::TypeGenreAlbum:
        return songs() && field("mediaAlbum", group.groupName()) && field("mediaGenre", group.groupGenre());
    case PCGroupContent::TypeArtistAlbum:
        return songs() && field("mediaAlbum", group.groupName()) && field("mediaArtist", group.groupArtist());
    default:
        return std::nullopt;
    }
}

// One member's status within the group: an event's own table for a photo or
// video of an event group, the state pool otherwise.
int galleryStatus(const PCGroupContent& group, const QString& mediaID)
{
    if (group.groupType() == PCGroupContent::TypeGalleryEvent)
        return OBLEventMapPool::sharedOBLEventMapPool()->fetchMediaMapStatus(mediaID, group.groupUUID());
    return PCMapPool::sharedPCMapPool()->fetchGalleryMapStatus(mediaID);
}

} // namespace

bool PCGroupContent::isPhoneUsable()
{
    return PCMapPool::usablePhone(true) != nullptr;
}

void PCGroupContent::refreshGroup_2()
{
    if (m_groupType != TypeGalleryAlbum)
        return;
    PCContentsArray::galleryGroupSummaryAlbum(*this);
    m_groupDescription = itemCountText(m_groupContensCount);
}

void PCGroupContent::refreshGroup()
{
    switch (m_groupType) {
    case TypeGalleryAlbum: {
        PCContentsArray::galleryGroupSummaryAlbum(*this);
        m_groupDescription = itemCountText(m_groupContensCount);
        // The group's own album's date; the albums' list order says nothing
        // of which album a group is.
        for (const PCPhotoAlbum& album : PCMediaDatabase::sharedPCMediaDatabase()->fetchAllPhotoAlbums()) {
            if (album.albumID() == m_groupUUID) {
                m_groupModifyDate = album.albumDate();
                break;
            }
        }
        return;
    }
    case TypeGalleryEvent: {
        const MediaList items = fetch(monthItems(m_groupName));
        if (items.isEmpty())
            return;
        PCContentsArray::galleryGroupSummaryAlbum(*this, items);
        m_groupDescription = itemCountText(m_groupContensCount);
        m_groupCreateDate = wholeSecondsOf(items.first()->mediaDate());
        refreshGroupMapStatus(items);
        return;
    }
    case TypePlaylist: {
        const auto database = PCMediaDatabase::sharedPCMediaDatabase();
        const auto collection = PCMediaCollection::sharedPCMediaCollection();
        MediaList members;
        qint64 count = 0;
        qint64 plays = 0;
        qint64 duration = 0;
        for (const PCMusicPlaylistIDs& entry : database->fetchMusicPlaylistIDsWithPlaylistID(m_groupUUID)) {
            const PCMediaFilePtr song = collection->getMediaFromCollection(entry.musicID(), kRefreshMusicCollection);
            if (!song)
                continue;
            ++count;
            plays += qint32(song->mediaPlayFrequency().value_or(0));
            duration += qint32(song->mediaDuration().value_or(0));
            members.append(song);
        }
        m_groupDuration = duration;
        m_groupContensCount = count;
        m_groupPlayCounts = plays;
        m_groupDescription = songsCountText(count);
        refreshGroupMapStatus(MediaList());
        if (const auto record = database->queryMusicPlaylistWithPlaylistID(m_groupUUID)) {
            m_groupCreateDate = record->createDate();
            m_groupModifyDate = record->modifyDate();
        }
        QList<QImage> pictures = loadMusicGroupThumbnail_2(members, 4);
        setGroupThumbnail(pictures.first());
        setGroupThumbnails(std::move(pictures));
        return;
    }
    case TypeMusicAlbum:
    case TypeGenre:
    case TypeArtist:
    case TypeGenreAlbum:
    case TypeArtistAlbum:
        break;
    default:
        return;
    }

    m_groupContensCount = 0;
    m_groupPlayCounts = 0;
    const qint64 type = m_groupType;
    const bool newestFirst = type == TypeMusicAlbum || type == TypeGenreAlbum;
    const MediaList members = fetch(*musicMembers(*this, true), newestFirst);
    if (members.isEmpty() && (type == TypeGenre || type == TypeArtist))
        return;
    if (!members.isEmpty()) {
        m_groupContensCount = members.size();
        m_groupPlayCounts = playsOf(members);
        const int limit = type == TypeGenre || type == TypeArtist ? 3 : 1;
        QList<QImage> pictures = loadMusicGroupThumbnail_2(members, limit);
        setGroupThumbnail(pictures.first());
        setGroupThumbnails(std::move(pictures));
        const PCMediaFile& lead = *members.first();
        switch (type) {
        case TypeMusicAlbum:
            m_groupAlbums = 1;
            m_groupArtist = lead.mediaArtist().value_or(QString());
            m_groupModifyDate = wholeSecondsOf(lead.mediaImportDate());
            m_groupYear = lead.mediaReleaseDate().value_or(QString());
            m_groupGenre = lead.mediaGenre().value_or(QString());
            refreshGroupMapStatus(members);
            break;
        case TypeGenre: {
            m_groupAlbums = distinctAlbums(members);
            qint64 newest = 0;
            for (const PCMediaFilePtr& member : members)
                newest = std::max(newest, wholeSecondsOf(member->mediaImportDate()));
            m_groupModifyDate = newest;
            break;
        }
        case TypeArtist: {
            m_groupAlbums = distinctAlbums(members);
            const MediaList newest = fetch(*musicMembers(*this, false), true, 1);
            if (!newest.isEmpty())
                m_groupModifyDate = wholeSecondsOf(newest.first()->mediaImportDate());
            refreshGroupMapStatus(members);
            break;
        }
        case TypeGenreAlbum:
            m_groupAlbums = 1;
            m_groupArtist = lead.mediaArtist().value_or(QString());
            m_groupModifyDate = wholeSecondsOf(lead.mediaImportDate());
            m_groupYear = lead.mediaReleaseDate().value_or(QString());
            refreshGroupMapStatus(members);
            break;
        case TypeArtistAlbum:
            m_groupAlbums = 1;
            m_groupModifyDate = wholeSecondsOf(lead.mediaImportDate());
            m_groupYear = lead.mediaReleaseDate().value_or(QString());
            m_groupGenre = lead.mediaGenre().value_or(QString());
            refreshGroupMapStatus(members);
            break;
        default:
            break;
        }
    } else if (type == TypeMusicAlbum || type == TypeGenreAlbum) {
        // An emptied album still shows default covers and one album.
        QList<QImage> pictures = loadMusicGroupThumbnail_2({}, 1);
        setGroupThumbnail(pictures.first());
        setGroupThumbnails(std::move(pictures));
        m_groupAlbums = 1;
        if (type == TypeGenreAlbum)
            refreshGroupMapStatus(MediaList());
    }
    generateGroupDescription(m_groupKeyword);
}

void PCGroupContent::refreshGroup_3()
{
    const qint64 type = m_groupType;
    if (type == TypePlaylist) {
        refreshGroup();
        return;
    }
    const std::optional<VLPredicate> predicate = musicMembers(*this, true);
    if (!predicate)
        return;
    m_groupContensCount = 0;
    m_groupPlayCounts = 0;
    MediaList members = fetch(*predicate);
    if (members.isEmpty()) {
        if (type == TypeMusicAlbum || type == TypeArtistAlbum || type == TypeGenreAlbum)
            generateGroupDescription(m_groupKeyword);
        return;
    }
    sortNewestFirst(members);
    m_groupContensCount = members.size();
    m_groupPlayCounts = playsOf(members);
    const bool many = type == TypeGenre || type == TypeArtist;
    QList<QImage> pictures = loadMusicGroupThumbnail_2(members, many ? 3 : 1);
    setGroupThumbnail(pictures.first());
    setGroupThumbnails(std::move(pictures));
    const PCMediaFile& newest = *members.first();
    if (many) {
        m_groupAlbums = distinctAlbums(members);
        m_groupModifyDate = wholeSecondsOf(newest.mediaImportDate());
        if (type == TypeArtist)
            refreshGroupMapStatus(members);
    } else {
        m_groupAlbums = 1;
        m_groupModifyDate = wholeSecondsOf(newest.mediaImportDate());
        m_groupYear = newest.mediaReleaseDate().value_or(QString());
        if (type == TypeGenreAlbum)
            m_groupArtist = newest.mediaArtist().value_or(QString());
        else
            m_groupGenre = newest.mediaGenre().value_or(QString());
        refreshGroupMapStatus(members);
    }
    generateGroupDescription(m_groupKeyword);
}

void PCGroupContent::refreshEventGroup(const std::shared_ptr<OBLEvent>& event)
{
    if (m_groupType != TypeGalleryEvent || !event)
        return;
    m_groupName = event->displayName();
    m_groupContensCount = event->itemCount();
    m_groupDescription = itemCountText(m_groupContensCount);
    m_groupCreateDate = event->eventDate().isValid() ? event->eventDate().toSecsSinceEpoch() : 0;

    QList<QImage> pictures;
    QList<QImage> videoIcons;
    const QImage videoIcon = imageNamed_2(QStringLiteral("icon_video_default"));
    event->enumerateItemsWithOrder(2, false, [&](const PCMediaFilePtr& item, int, bool& stop) {
        if (!item)
            return;
        PCMediaOperation::setExistThumbnail(item->mediaID().value_or(QString()), pictures);
        if (item->mediaClass().value_or(QString()) == kRefreshVideoClass)
            videoIcons.append(videoIcon);
        if (pictures.size() >= 3)
            stop = true;
    });
    if (pictures.isEmpty())
        pictures = videoIcons;
    const QImage albumIcon = imageNamed_2(QStringLiteral("icon_photo_album"));
    while (pictures.size() < 3)
        pictures.append(albumIcon);
    setGroupThumbnails(std::move(pictures));
    setGroupMapStatus(OBLEventMapPool::sharedOBLEventMapPool()->fetchEventMapStatus(event->uuid()));
}

void PCGroupContent::refreshGroupPlayCount()
{
    if (m_groupType == TypePlaylist) {
        const auto collection = PCMediaCollection::sharedPCMediaCollection();
        qint64 plays = 0;
        for (const PCMusicPlaylistIDs& entry :
             PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylistIDsWithPlaylistID(m_groupUUID)) {
            if (const PCMediaFilePtr song = collection->getMediaFromCollection(entry.musicID(), kRefreshMusicCollection))
                plays += song->mediaPlayFrequency().value_or(0);
        }
        m_groupPlayCounts = plays;
        return;
    }
    if (m_groupType != TypeMusicAlbum && m_groupType != TypeGenre && m_groupType != TypeArtist
        && m_groupType != TypeGenreAlbum)
        return;
    m_groupPlayCounts = playsOf(fetch(*musicMembers(*this, false)));
}

void PCGroupContent::refreshGroupMapStatus()
{
    if (m_groupType != TypeMusicAlbum)
        return;
    if (!isPhoneUsable()) {
        setGroupMapStatus(MapNoPhone);
        return;
    }
    const MediaList members = fetch(*musicMembers(*this, false));
    if (!members.isEmpty())
        refreshGroupMapStatus(members);
}

void PCGroupContent::refreshGroupMapStatus(const QList<PCMediaFilePtr>& members)
{
    if (!isPhoneUsable()) {
        setGroupMapStatus(MapNoPhone);
        return;
    }
    if (members.isEmpty()) {
        setGroupMapStatus(MapNotOnPhone);
        refreshGroupMapStatusWithType(m_groupType);
        return;
    }
    const auto pool = PCMapPool::sharedPCMapPool();
    qint64 status = MapNotOnPhone;
    for (const PCMediaFilePtr& member : members) {
        if (!member)
            continue;
        const QString mediaClass = member->mediaClass().value_or(QString());
        const QString mediaID = member->mediaID().value_or(QString());
        if (mediaClass == kRefreshSongClass)
            status = pool->fetchMusicMapStatus(mediaID);
        else if (mediaClass == kRefreshPhotoClass || mediaClass == kRefreshVideoClass)
            status = galleryStatus(*this, mediaID);
        if (status < MapOnPhone)
            break;
    }
    setGroupMapStatus(status);
}

void PCGroupContent::refreshGroupMapStatus(const QList<PCGalleryContentPtr>& members)
{
    if (!isPhoneUsable()) {
        setGroupMapStatus(MapNoPhone);
        return;
    }
    qint64 status = MapNotOnPhone;
    bool any = false;
    for (const PCGalleryContentPtr& member : members) {
        if (!member || member->isEmpty())
            continue;
        any = true;
        const std::optional<PCGalleryContentList>& files =
            member->burstFiles() ? member->burstFiles() : member->quovaFiles();
        if (files) {
            // A set is on the phone only when all its files are; a file
            // without a status gives the set its own.
            int combined = 1;
            for (const PCGalleryContentPtr& file : *files) {
                if (!file)
                    continue;
                const int fileStatus = galleryStatus(*this, file->gallaryID());
                file->setGalleryMapStatus(fileStatus);
                combined = fileStatus < 0 ? fileStatus : fileStatus * combined;
            }
            member->setGalleryMapStatus(combined);
        } else {
            member->setGalleryMapStatus(galleryStatus(*this, member->gallaryID()));
        }
        status = member->galleryMapStatus();
        if (status < MapOnPhone)
            break;
    }
    if (!any && members.isEmpty()) {
        setGroupMapStatus(MapNotOnPhone);
        refreshGroupMapStatusWithType(m_groupType);
        return;
    }
    setGroupMapStatus(status);
}

void PCGroupContent::refreshGroupMapStatus(const QList<std::shared_ptr<PCMusicContent>>& members)
{
    if (!isPhoneUsable()) {
        setGroupMapStatus(MapNoPhone);
        return;
    }
    if (members.isEmpty()) {
        setGroupMapStatus(MapNotOnPhone);
        refreshGroupMapStatusWithType(m_groupType);
        return;
    }
    const auto pool = PCMapPool::sharedPCMapPool();
    qint64 status = MapNotOnPhone;
    for (const auto& member : members) {
        if (!member || member->isEmpty())
            continue;
        status = pool->fetchMusicMapStatus(member->musicUUID());
        if (status < MapOnPhone)
            break;
    }
    setGroupMapStatus(status);
}

void PCGroupContent::refreshGroupMapStatusWithType(qint64)
{
    if (!isPhoneUsable()) {
        setGroupMapStatus(MapNoPhone);
        return;
    }
    const auto pool = PCMapPool::sharedPCMapPool();
    std::optional<qint64> status;
    auto walk = [&status](const auto& members, const auto& statusOf) {
        for (const auto& member : members) {
            const std::optional<qint64> memberStatus = statusOf(member);
            if (!memberStatus)
                continue;
            status = *memberStatus;
            if (*status < MapOnPhone)
                break;
        }
    };
    auto mediaStatus = [&pool](const PCMediaFilePtr& item) -> std::optional<qint64> {
        return pool->fetchGalleryMapStatus(item->mediaID().value_or(QString()));
    };
    auto songStatus = [&pool](const PCMediaFilePtr& song) -> std::optional<qint64> {
        return pool->fetchMusicMapStatus(song->mediaID().value_or(QString()));
    };
    switch (m_groupType) {
    case TypeGalleryAlbum: {
        const auto collection = PCMediaCollection::sharedPCMediaCollection();
        walk(PCMediaDatabase::sharedPCMediaDatabase()->fetchPhotoAlbumIDsWithAlbumID(m_groupUUID),
             [&](const PCPhotoAlbumIDs& entry) -> std::optional<qint64> {
                 const PCMediaFilePtr item = collection->getMediaFromCollection(entry.photoID(), kRefreshGalleryCollection);
                 if (!item)
                     return std::nullopt;
                 return mediaStatus(item);
             });
        break;
    }
    case TypeGalleryEvent:
        status = OBLEventMapPool::sharedOBLEventMapPool()->fetchEventMapStatus(m_groupUUID);
        break;
    case TypeGalleryMonth:
        walk(fetch(monthItems(m_groupName)), mediaStatus);
        break;
    case TypePlaylist:
        status = pool->fetchPlaylistMapStatus(m_groupUUID);
        break;
    case TypeMusicAlbum:
    case TypeGenre:
    case TypeArtist:
    case TypeGenreAlbum:
        walk(fetch(*musicMembers(*this, false)), songStatus);
        break;
    default:
        return;
    }
    if (status)
        setGroupMapStatus(*status);
}
