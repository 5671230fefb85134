#include "PCGroupContent.h"

#include "NSImage_Utility.h"
#include "OBLEvent.h"
#include "OBLEventManager.h"
#include "OBLLocalization.h"
#include "PCCoreDataMgr.h"
#include "PCMediaCollection.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "QVThumbnailCache.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QThread>

#include <algorithm>

namespace {

const QString kSongClass = QStringLiteral("object.item.audioItem.musicTrack");
const QString kPhotoClass = QStringLiteral("object.item.imageItem.photo");
const QString kVideoClass = QStringLiteral("object.item.videoItem.movie");

constexpr int kThumbnailBigSquare = 1;
constexpr int kDefaultPhotoVideo = 0;
constexpr int kDefaultMusic = 1;
constexpr int kShownPictures = 3;

// The table's count texts carry "%1"; a shared key whose text has no
// placeholder (a column title) is shown after the count.
QString substituteCount(const QString& text, qint64 count)
{
    if (text.contains(QLatin1String("%1")))
        return text.arg(count);
    return QString::number(count) + QLatin1Char(' ') + text;
}

QString songsText(qint64 count) { return PCGroupContent::countText("Song", "Songs", count); }
QString albumsText(qint64 count) { return PCGroupContent::countText("Album", "Albums", count); }
QString playsText(qint64 count) { return PCGroupContent::countText("Play", "Plays", count); }

QString durationText(qint64 milliseconds)
{
    const qint64 hours = milliseconds / 3'600'000;
    const qint64 totalSeconds = milliseconds / 1000;
    const qint64 minutes = (totalSeconds % 3600) / 60;
    const qint64 seconds = totalSeconds - 3600 * hours - 60 * minutes;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

QImage cachedPicture(const QString& mediaID, int defaultType)
{
    return PCGroupContent::cachedThumbnail(mediaID, defaultType);
}

void padTo(QList<QImage>& pictures, qsizetype count, const QImage& filler)
{
    while (pictures.size() < count)
        pictures.append(filler);
}

bool isVideo(const PCMediaFile& item) { return item.mediaClass().value_or(QString()) == kVideoClass; }

// Photos and videos by name, up to three: their cached pictures, a video
// without one its placeholder, then album placeholders.
QList<QImage> photoGroupPictures(QList<PCMediaFilePtr> items)
{
    std::stable_sort(items.begin(), items.end(), [](const PCMediaFilePtr& a, const PCMediaFilePtr& b) {
        return QString::compare(a->mediaName().value_or(QString()), b->mediaName().value_or(QString()),
                                Qt::CaseInsensitive)
               < 0;
    });
    QList<QImage> pictures;
    for (const PCMediaFilePtr& item : items) {
        if (pictures.size() >= kShownPictures)
            break;
        const QImage picture = cachedPicture(item->mediaID().value_or(QString()), kDefaultPhotoVideo);
        if (!picture.isNull())
            pictures.append(picture);
        else if (isVideo(*item))
            pictures.append(imageNamed_2(QStringLiteral("icon_video_default")));
    }
    padTo(pictures, kShownPictures, imageNamed_2(QStringLiteral("icon_photo_album")));
    return pictures;
}

} // namespace

PCGroupContentNotifier::PCGroupContentNotifier()
{
    // Tiles connect on the main thread; a group built on a worker hands
    // its notifier there so that its signals arrive queued.
    if (QCoreApplication* app = QCoreApplication::instance(); app && thread() != app->thread())
        moveToThread(app->thread());
}

PCGroupContent::PCGroupContent()
    : m_notifier(std::make_unique<PCGroupContentNotifier>())
{
}

PCGroupContent::~PCGroupContent() = default;

std::shared_ptr<PCGroupContent> PCGroupContent::initByOtherPCGroupContent(const std::shared_ptr<PCGroupContent>& other)
{
    if (!other)
        return nullptr;
    auto copy = std::make_shared<PCGroupContent>();
    copy->m_groupName = other->m_groupName;
    copy->m_groupDescription = other->m_groupDescription;
    copy->m_groupThumbnail = other->m_groupThumbnail;
    copy->m_groupThumbnails = other->m_groupThumbnails;
    copy->m_groupType = other->m_groupType;
    copy->m_groupCreateDate = other->m_groupCreateDate;
    copy->m_groupModifyDate = other->m_groupModifyDate;
    copy->m_groupContensCount = other->m_groupContensCount;
    copy->m_groupDuration = other->m_groupDuration;
    copy->m_groupAlbums = other->m_groupAlbums;
    copy->m_groupKeyword = other->m_groupKeyword;
    copy->m_groupPlayCounts = other->m_groupPlayCounts;
    copy->m_groupArtist = other->m_groupArtist;
    copy->m_groupGenre = other->m_groupGenre;
    copy->m_groupYear = other->m_groupYear;
    copy->m_groupUUID = other->m_groupUUID;
    copy->m_groupMapStatus = other->m_groupMapStatus;
    copy->m_latestImportDateMediaID = other->m_latestImportDateMediaID;
    return copy;
}

QImage PCGroupContent::cachedThumbnail(const QString& mediaID, int defaultThumbnailType)
{
    if (mediaID.isEmpty())
        return {};
    // The cache makes its default pictures afresh on every answer (a decode
    // and a scale); a group list asks once per cover, so the defaults are
    // made once here and the cache is asked for what it holds only.
    // A miss costs the cache an attempt to read the picture's file; a list
    // of groups asks for hundreds of covers that were never made, so a
    // picture without its file is not asked for.
    constexpr int noDefault = -1;
    const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
    if (cache->isThumbnailVaild(mediaID)) {
        const QImage held = cache->queryThumbnailByMediaUUID(mediaID, kThumbnailBigSquare, noDefault, nullptr, {});
        if (!held.isNull())
            return held;
    }
    static const QImage photoVideo = QVThumbnailCache::defaultThumbnail4PVBigSquare();
    static const QImage music = QVThumbnailCache::defaultThumbnail4MusicBigSquare();
    static const QImage poster = QVThumbnailCache::defaultThumbnail4Poster();
    switch (defaultThumbnailType) {
    case 0:
        return photoVideo;
    case 1:
        return music;
    case 2:
        return poster;
    default:
        return {};
    }
}

const QImage& PCGroupContent::defaultImage()
{
    static const QImage image = imageNamed_2(QStringLiteral("icon_music_thumbnail"));
    return image;
}

const QImage& PCGroupContent::groupThumbnail() const
{
    return m_groupThumbnail.isNull() ? defaultImage() : m_groupThumbnail;
}

void PCGroupContent::setGroupThumbnail(QImage value)
{
    m_groupThumbnail = std::move(value);
    notify(&PCGroupContentNotifier::groupThumbnailsChanged);
}

void PCGroupContent::setGroupThumbnails(QList<QImage> value)
{
    m_groupThumbnails = std::move(value);
    notify(&PCGroupContentNotifier::groupThumbnailsChanged);
}

void PCGroupContent::setGroupMapStatus(qint64 value)
{
    if (m_groupMapStatus == value)
        return;
    m_groupMapStatus = value;
    notify(&PCGroupContentNotifier::groupMapStatusChanged);
}

void PCGroupContent::notify(void (PCGroupContentNotifier::*signal)())
{
    PCGroupContentNotifier* notifier = m_notifier.get();
    if (QThread::currentThread() == notifier->thread()) {
        emit(notifier->*signal)();
        return;
    }
    QMetaObject::invokeMethod(notifier, [notifier, signal] { emit(notifier->*signal)(); }, Qt::QueuedConnection);
}

void PCGroupContent::refreshGroupDescription()
{
    const qint64 type = m_groupType;
    switch (m_groupKeyword) {
    case 10:
        if (type == TypePlaylist)
            m_groupDescription = songsText(m_groupContensCount);
        else if (type == TypeMusicAlbum)
            m_groupDescription = m_groupArtist;
        else if (type == TypeGenre || type == TypeArtist)
            m_groupDescription = albumsText(m_groupAlbums) + QStringLiteral(", ") + songsText(m_groupContensCount);
        break;
    case 11:
        if (type == TypeMusicAlbum || type == TypeGenreAlbum)
            m_groupDescription = m_groupArtist;
        break;
    case 12:
        m_groupDescription = durationText(m_groupDuration);
        break;
    case 14:
        if (type == TypeGenre || type == TypeArtist)
            m_groupDescription = albumsText(m_groupAlbums);
        break;
    case 16:
        m_groupDescription = songsText(m_groupContensCount);
        break;
    case 17:
        m_groupDescription = playsText(m_groupPlayCounts);
        break;
    case 20:
        m_groupDescription = QDateTime::fromSecsSinceEpoch(m_groupModifyDate).toString(QStringLiteral("dd/MM/yyyy"));
        break;
    default:
        break;
    }
}

void PCGroupContent::generateGroupDescription(qint64 keyword)
{
    m_groupKeyword = keyword;
    refreshGroupDescription();
}

QList<QImage> PCGroupContent::loadMusicGroupThumbnail_2(const QList<PCMediaFilePtr>& songs, int limit)
{
    QList<PCMediaFilePtr> covered;
    for (const PCMediaFilePtr& song : songs) {
        if (song && song->mediaThumbnail().value_or(0) == 1)
            covered.append(song);
    }
    std::stable_sort(covered.begin(), covered.end(), [](const PCMediaFilePtr& a, const PCMediaFilePtr& b) {
        return a->mediaTrackNumber().value_or(0) < b->mediaTrackNumber().value_or(0);
    });
    QList<QImage> pictures;
    for (qsizetype i = 0; i < covered.size() && i < limit; ++i) {
        const QImage picture = cachedPicture(covered.at(i)->mediaID().value_or(QString()), kDefaultMusic);
        pictures.append(picture.isNull() ? defaultImage() : picture);
    }
    padTo(pictures, kShownPictures, defaultImage());
    return pictures;
}

QList<QImage> PCGroupContent::loadMusicGroupThumbnail(const QString& key, const QVariant& value, int limit)
{
    QList<QImage> pictures;
    if (PCMediaFields::isField(key)) {
        // The key names a column through the store's own column map, and
        // the value is bound: a caller's text never becomes query text.
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        const VLPredicate predicate = VLPredicate::equal(key, value)
                                      && VLPredicate::equal(QStringLiteral("mediaThumbnail"), 1);
        for (const PCMediaFilePtr& song : store->fetchMediaFiles(nullptr, predicate, {}, std::max(limit, 0))) {
            const QImage picture = cachedPicture(song->mediaID().value_or(QString()), kDefaultMusic);
            pictures.append(picture.isNull() ? defaultImage() : picture);
        }
    }
    padTo(pictures, kShownPictures, defaultImage());
    return pictures;
}

QList<QImage> PCGroupContent::loadPlaylistThumbnail(const QString& playlistID)
{
    QList<QImage> pictures;
    for (const PCMusicPlaylistIDs& entry :
         PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylistIDsWithPlaylistID(playlistID)) {
        const QImage picture = cachedPicture(entry.musicID(), kDefaultMusic);
        pictures.append(picture.isNull() ? defaultImage() : picture);
        break;
    }
    padTo(pictures, 4, defaultImage());
    return pictures;
}

QList<QImage> PCGroupContent::loadPhotoAlbumThumbnail(const QString& albumID)
{
    QList<QImage> pictures;
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    for (const PCPhotoAlbumIDs& member :
         PCMediaDatabase::sharedPCMediaDatabase()->fetchPhotoAlbumIDsOrderByNameLimit(albumID)) {
        const QImage picture = cachedPicture(member.photoID(), kDefaultMusic);
        if (!picture.isNull()) {
            pictures.append(picture);
            continue;
        }
        const PCMediaFilePtr item = collection->getMediaFromCollection(member.photoID(), 1);
        if (item && isVideo(*item))
            pictures.append(imageNamed_2(QStringLiteral("icon_video_default")));
    }
    padTo(pictures, kShownPictures, imageNamed_2(QStringLiteral("icon_photo_album")));
    return pictures;
}

QList<QImage> PCGroupContent::loadPhotoGroupThumbnail_2(const QList<PCMediaFilePtr>& items)
{
    QList<PCMediaFilePtr> present;
    for (const PCMediaFilePtr& item : items) {
        if (item)
            present.append(item);
    }
    return photoGroupPictures(present);
}

QList<QImage> PCGroupContent::loadPhotoGroupThumbnail(const QString& key, const QVariant& value)
{
    if (!PCMediaFields::isField(key))
        return photoGroupPictures({});
    const VLPredicate predicate = (VLPredicate::equal(QStringLiteral("mediaClass"), kPhotoClass)
                                   || VLPredicate::equal(QStringLiteral("mediaClass"), kVideoClass))
                                  && VLPredicate::equal(key, value);
    const QList<VLSortDescriptor> byName{{QStringLiteral("mediaName"), true}};
    return photoGroupPictures(PCCoreDataMgr::sharedPCCoreDataMgr()->fetchMediaFiles(nullptr, predicate, byName));
}

QString PCGroupContent::songsCountText(qint64 count)
{
    return songsText(count);
}

QString PCGroupContent::itemCountText(qint64 count)
{
    return countText("ITEM_NUMBER", "ITEMS_NUMBER", count);
}

QString PCGroupContent::countText(const char* singular, const char* plural, qint64 count)
{
    // English takes the singular for one alone: "0 Songs", "1 Song", "2 Songs".
    return substituteCount(OBLLocalization::localizedString(QString::fromLatin1(count == 1 ? singular : plural)),
                           count);
}

bool PCGroupContent::isEqual(const PCGroupContent& other) const
{
    // Equality must not depend on which side asks: identities decide only
    // when both groups have one.
    if (!m_groupUUID.isEmpty() && !other.m_groupUUID.isEmpty())
        return m_groupUUID == other.m_groupUUID;
    return m_groupName == other.m_groupName;
}

QString PCGroupContent::description() const
{
    QStringList lines{QStringLiteral("group name         %1").arg(m_groupName),
                      QStringLiteral("groupUUID          %1").arg(m_groupUUID),
                      QStringLiteral("groupType          %1").arg(m_groupType),
                      QStringLiteral("groupMapStatus     %1").arg(m_groupMapStatus)};
    if (m_groupType == TypeGalleryEvent) {
        if (const auto event = OBLEventManager::sharedOBLEventManager()->queryEventByUUID(m_groupUUID)) {
            for (const QVariant& line : event->arrayDescription())
                lines.append(line.toString());
        }
    }
    return QStringLiteral("group name:%1 %2").arg(m_groupName, lines.join(QLatin1Char('\n')));
}

QVariant PCGroupContent::valueForKey(const QString& key) const
{
    if (key == u"groupName")
        return m_groupName;
    if (key == u"groupArtist")
        return m_groupArtist;
    if (key == u"groupCreateDate")
        return m_groupCreateDate;
    if (key == u"groupModifyDate")
        return m_groupModifyDate;
    if (key == u"groupContensCount")
        return m_groupContensCount;
    if (key == u"groupDuration")
        return m_groupDuration;
    if (key == u"groupAlbums")
        return m_groupAlbums;
    if (key == u"groupPlayCounts")
        return m_groupPlayCounts;
    return {};
}
