#include "PCMusicContent.h"

#include "NSImage_Utility.h"
#include "OBLLocalization.h"
#include "OBLNotificationCenter.h"
#include "PCCoreDataMgr.h"
#include "PCDatabaseOperation.h"
#include "PCMapPool.h"
#include "PCMediaCollection.h"
#include "PCMediaFile.h"
#include "QVThumbnailCache.h"
#include "VLPredicate.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr quint8 kSongArchiveVersion = 1;
constexpr QDataStream::Version kSongStreamVersion = QDataStream::Qt_6_0;
// The thumbnail's archive marks: the default picture, or the song's ID whose
// cached cover is read back.
const QString kSongDefaultPictureMark = QStringLiteral("default");
const QString kSongCachedPictureMark = QStringLiteral("cache");
constexpr int kSongBigSquareThumbnail = 1;

QString songText(const std::optional<QString>& value)
{
    return value.value_or(QString());
}
QString songText(std::optional<QString>&& value)
{
    return std::move(value).value_or(QString());
}

// Whole seconds of the milliseconds, a remainder of half a second or more
// rounding up (also into the next minute or hour, so that 59.5 s never shows
// as ":60").
qint64 songRoundedSeconds(qint64 milliseconds)
{
    const qint64 minutes = milliseconds / 60000;
    const float remainder = float(milliseconds - minutes * 60000) / 1000.0f;
    return minutes * 60 + qint64(std::lround(remainder));
}

// Made for every song of a list: formatted into a byte buffer, which costs a
// fraction of QString::asprintf.
QString songDurationKeyword(qint64 milliseconds)
{
    const qint64 seconds = songRoundedSeconds(milliseconds);
    char text[64];
    const int length = seconds < 3600
        ? std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60)
        : std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
    return QString::fromLatin1(text, std::clamp(length, 0, int(sizeof text) - 1));
}

QString songSizeKeyword(qint64 bytes)
{
    if (bytes < 1024)
        return QString::asprintf("%lld bytes", bytes);
    if (bytes < 1048576)
        return QString::asprintf("%.2f KB", double(float(bytes) * 0x1p-10f));
    return QString::asprintf("%.2f MB", double(float(bytes) * 0x1p-20f));
}

QString songPlayCountKeyword(qint64 count)
{
    const QString format = OBLLocalization::localizedString(count == 1 ? QStringLiteral("Play") : QStringLiteral("Plays"));
    return format.contains(QLatin1String("%1")) ? format.arg(count) : format;
}

QString songImportDateKeyword(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("dd/MM/yyyy"));
}

QList<PCMediaFilePtr> songRecordsOfID(const QString& mediaID)
{
    if (mediaID.isEmpty())
        return {};
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    return store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                  VLPredicate::equal(QStringLiteral("mediaID"), mediaID));
}

template<class Apply>
void songForEachRecord(const QString& mediaID, Apply apply)
{
    for (const PCMediaFilePtr& record : songRecordsOfID(mediaID))
        apply(*record);
}

} // namespace

template<class Fields>
void PCMusicContent::assignFields(Fields&& fields)
{
    m_musicPath = songText(std::forward<Fields>(fields).mediaPath);
    m_musicUUID = songText(std::forward<Fields>(fields).mediaID);
    m_musicName = songText(std::forward<Fields>(fields).mediaName);
    m_musicDuration = qint64(fields.mediaDuration.value_or(0));
    m_musicTrackNumber = fields.mediaTrackNumber.value_or(0);
    m_musicSize = fields.mediaSize.value_or(0);
    m_musicAlbum = songText(std::forward<Fields>(fields).mediaAlbum);
    m_musicArtist = songText(std::forward<Fields>(fields).mediaArtist);
    m_musicGenre = songText(std::forward<Fields>(fields).mediaGenre);
    m_musicPlayCount = fields.mediaPlayFrequency ? std::optional<qint64>(*fields.mediaPlayFrequency) : std::nullopt;
    m_musicYear = songText(std::forward<Fields>(fields).mediaReleaseDate);
    m_musicHasThumbnail = fields.mediaThumbnail.value_or(0);
}

QImage PCMusicContent::defaultImage()
{
    static const QImage image = imageNamed_2(QStringLiteral("icon_music_thumbnail"));
    return image;
}

PCMusicContentPtr PCMusicContent::initWithMediaFile(const PCMediaFile& file)
{
    auto song = initWithMediaFile_2(file);
    song->loadThumbnailFromCache();
    return song;
}

PCMusicContentPtr PCMusicContent::initWithMediaFile_2(const PCMediaFile& file)
{
    return initWithMediaFields(file.fields());
}

PCMusicContentPtr PCMusicContent::initWithMediaFields(const PCMediaFields& fields)
{
    auto song = std::make_shared<PCMusicContent>();
    song->copyFromFields(fields);
    if (fields.mediaImportDate)
        song->m_musicImportDate = fields.mediaImportDate->toSecsSinceEpoch();
    return song;
}

PCMusicContentPtr PCMusicContent::initWithMediaFieldsLeavingMapStatus(PCMediaFields&& fields)
{
    auto song = std::make_shared<PCMusicContent>();
    if (fields.mediaImportDate)
        song->m_musicImportDate = fields.mediaImportDate->toSecsSinceEpoch();
    song->assignFields(std::move(fields));
    return song;
}

const QStringList& PCMusicContent::mediaFileKeys()
{
    static const QStringList keys{
        QStringLiteral("mediaPath"),          QStringLiteral("mediaID"),          QStringLiteral("mediaName"),
        QStringLiteral("mediaDuration"),      QStringLiteral("mediaTrackNumber"), QStringLiteral("mediaSize"),
        QStringLiteral("mediaAlbum"),         QStringLiteral("mediaArtist"),      QStringLiteral("mediaGenre"),
        QStringLiteral("mediaPlayFrequency"), QStringLiteral("mediaReleaseDate"), QStringLiteral("mediaThumbnail"),
        QStringLiteral("mediaImportDate")};
    return keys;
}

PCMusicContentPtr PCMusicContent::initWithMediaFile_3(const PCMediaFile& file)
{
    auto song = std::make_shared<PCMusicContent>();
    song->copyFromMediaFile(file);
    return song;
}

void PCMusicContent::copyFromMediaFile(const PCMediaFile& file)
{
    copyFromFields(file.fields());
}

void PCMusicContent::copyFromFields(const PCMediaFields& fields)
{
    assignFields(fields);
    m_musicMapStatus = PCMapPool::sharedPCMapPool()->fetchMusicMapStatus(m_musicUUID);
}

void PCMusicContent::loadThumbnailFromCache()
{
    QImage picture;
    if (m_musicHasThumbnail != 0 && !m_musicUUID.isEmpty())
        picture = QVThumbnailCache::sharedQVThumbnailCache()->thumbnailForMediaUUID(m_musicUUID, kSongBigSquareThumbnail);
    m_musicThumbnail = picture.isNull() ? defaultImage() : picture;
}

PCMusicContentPtr PCMusicContent::initWithDic(const QVariantMap& info)
{
    auto song = std::make_shared<PCMusicContent>();
    song->m_musicUUID = info.value(QStringLiteral("PC_Media_ID")).toString();
    song->m_musicPath = info.value(QStringLiteral("PC_Media_Path")).toString();
    song->m_musicDuration = info.value(QStringLiteral("PC_Media_Duration")).toLongLong();
    song->m_musicSize = info.value(QStringLiteral("musicSize")).toLongLong();
    song->m_parentGroupUUID = info.value(QStringLiteral("parentGroupUUID")).toString();
    song->m_parentGroupName = info.value(QStringLiteral("parentGroupName")).toString();
    song->m_musicName = info.value(QStringLiteral("musicName")).toString();
    song->m_musicTrackNumber = info.value(QStringLiteral("musicTrackNumber")).toLongLong();
    song->m_musicAlbum = info.value(QStringLiteral("PC_Media_Album")).toString();
    song->m_isDeviceMusic = info.value(QStringLiteral("PC_Media_IsDeviceMusic")).toBool();
    return song;
}

QVariantMap PCMusicContent::infoForSong() const
{
    if (m_musicUUID.isEmpty())
        return {};
    // Every key, also for an absent value: a reader must not take a phone
    // song without album for a library song.
    return QVariantMap{
        {QStringLiteral("PC_Media_ID"), m_musicUUID},
        {QStringLiteral("PC_Media_Path"), m_musicPath.isNull() ? QStringLiteral("") : m_musicPath},
        {QStringLiteral("PC_Media_Duration"), m_musicDuration},
        {QStringLiteral("musicSize"), m_musicSize},
        {QStringLiteral("parentGroupUUID"), m_parentGroupUUID.isNull() ? QStringLiteral("") : m_parentGroupUUID},
        {QStringLiteral("parentGroupName"), m_parentGroupName.isNull() ? QStringLiteral("") : m_parentGroupName},
        {QStringLiteral("musicName"), m_musicName.isNull() ? QStringLiteral("") : m_musicName},
        {QStringLiteral("musicTrackNumber"), m_musicTrackNumber},
        {QStringLiteral("PC_Media_Album"), m_musicAlbum.isNull() ? QStringLiteral("") : m_musicAlbum},
        {QStringLiteral("PC_Media_IsDeviceMusic"), m_isDeviceMusic},
    };
}

QVariantMap PCMusicContent::archiveMap() const
{
    QVariantMap map{
        {QStringLiteral("musicName"), m_musicName},
        {QStringLiteral("musicUUID"), m_musicUUID},
        {QStringLiteral("musicDuration"), m_musicDuration},
        {QStringLiteral("musicTrackNumber"), m_musicTrackNumber},
        {QStringLiteral("musicSize"), m_musicSize},
        {QStringLiteral("musicAlbum"), m_musicAlbum},
        {QStringLiteral("musicArtist"), m_musicArtist},
        {QStringLiteral("musicGenre"), m_musicGenre},
        // Written as the getter answers: the default picture when none is set.
        {QStringLiteral("musicThumbnail"),
         m_musicThumbnail.isNull() || m_musicThumbnail.cacheKey() == defaultImage().cacheKey()
             ? kSongDefaultPictureMark
             : kSongCachedPictureMark},
        {QStringLiteral("musicKeyword"), m_musicKeyword},
        {QStringLiteral("musicPath"), m_musicPath},
        {QStringLiteral("musicImportDate"), m_musicImportDate},
        {QStringLiteral("musicYear"), m_musicYear},
        {QStringLiteral("musicHasThumbnail"), m_musicHasThumbnail},
        {QStringLiteral("keywordType"), m_keywordType},
        {QStringLiteral("musicPlayingImage"), m_musicPlayingImageName},
        {QStringLiteral("musicMapStatus"), qint64(m_musicMapStatus)},
        {QStringLiteral("parentGroupName"), m_parentGroupName},
        {QStringLiteral("parentGroupUUID"), m_parentGroupUUID},
    };
    if (m_musicPlayCount)
        map.insert(QStringLiteral("musicPlayCount"), *m_musicPlayCount);
    return map;
}

PCMusicContentPtr PCMusicContent::initWithArchiveMap(const QVariantMap& map)
{
    auto song = std::make_shared<PCMusicContent>();
    const auto textOf = [&](const char* key) { return map.value(QLatin1String(key)).toString(); };
    const auto numberOf = [&](const char* key) { return map.value(QLatin1String(key)).toLongLong(); };
    song->m_musicName = textOf("musicName");
    song->m_musicUUID = textOf("musicUUID");
    song->m_musicDuration = numberOf("musicDuration");
    song->m_musicTrackNumber = numberOf("musicTrackNumber");
    song->m_musicSize = numberOf("musicSize");
    if (map.contains(QStringLiteral("musicPlayCount")))
        song->m_musicPlayCount = numberOf("musicPlayCount");
    song->m_musicAlbum = textOf("musicAlbum");
    song->m_musicArtist = textOf("musicArtist");
    song->m_musicGenre = textOf("musicGenre");
    song->m_musicKeyword = textOf("musicKeyword");
    song->m_musicPath = textOf("musicPath");
    song->m_musicImportDate = numberOf("musicImportDate");
    song->m_musicYear = textOf("musicYear");
    song->m_musicHasThumbnail = numberOf("musicHasThumbnail");
    song->m_keywordType = numberOf("keywordType");
    song->m_musicPlayingImageName = textOf("musicPlayingImage");
    song->m_musicMapStatus = int(numberOf("musicMapStatus"));
    song->m_parentGroupName = textOf("parentGroupName");
    song->m_parentGroupUUID = textOf("parentGroupUUID");
    const QString picture = textOf("musicThumbnail");
    if (picture == kSongCachedPictureMark) {
        song->m_musicHasThumbnail = song->m_musicHasThumbnail ? song->m_musicHasThumbnail : 1;
        song->loadThumbnailFromCache();
    } else if (picture == kSongDefaultPictureMark) {
        song->m_musicThumbnail = defaultImage();
    }
    return song;
}

QByteArray PCMusicContent::encodeWithCoder() const
{
    QByteArray archive;
    QDataStream stream(&archive, QIODevice::WriteOnly);
    stream.setVersion(kSongStreamVersion);
    stream << kSongArchiveVersion << archiveMap();
    return archive;
}

PCMusicContentPtr PCMusicContent::initWithCoder(const QByteArray& archive)
{
    QDataStream stream(archive);
    stream.setVersion(kSongStreamVersion);
    quint8 version = 0;
    QVariantMap map;
    stream >> version >> map;
    if (stream.status() != QDataStream::Ok || version != kSongArchiveVersion)
        return std::make_shared<PCMusicContent>();
    return initWithArchiveMap(map);
}

PCMusicContentPtr PCMusicContent::copy() const
{
    auto song = std::make_shared<PCMusicContent>();
    song->m_musicPath = m_musicPath;
    song->m_musicUUID = m_musicUUID;
    song->m_musicName = m_musicName;
    song->m_musicDuration = m_musicDuration;
    song->m_musicTrackNumber = m_musicTrackNumber;
    song->m_musicSize = m_musicSize;
    song->m_musicAlbum = m_musicAlbum;
    song->m_musicArtist = m_musicArtist;
    song->m_musicGenre = m_musicGenre;
    song->m_musicPlayCount = m_musicPlayCount;
    song->m_musicYear = m_musicYear;
    song->m_musicMapStatus = m_musicMapStatus;
    song->m_musicHasThumbnail = m_musicHasThumbnail;
    song->m_parentGroupName = m_parentGroupName;
    song->m_parentGroupUUID = m_parentGroupUUID;
    return song;
}

bool PCMusicContent::isEqual(const PCMusicContent& other) const
{
    return !m_musicUUID.isEmpty() && m_musicUUID == other.m_musicUUID;
}

QImage PCMusicContent::musicThumbnail() const
{
    return m_musicThumbnail.isNull() ? defaultImage() : m_musicThumbnail;
}

void PCMusicContent::setMusicThumbnail(QImage value)
{
    m_musicThumbnail = std::move(value);
}

QImage PCMusicContent::musicPlayingImage() const
{
    return m_musicPlayingImageName.isEmpty() ? QImage() : imageNamed_2(m_musicPlayingImageName);
}

void PCMusicContent::applyRefresh(bool withThumbnail, bool announceTrack)
{
    songForEachRecord(m_musicUUID, [&](const PCMediaFile& file) {
        m_musicName = songText(file.mediaName());
        m_musicDuration = qint64(file.mediaDuration().value_or(0));
        const qint64 track = file.mediaTrackNumber().value_or(0);
        if (track != m_musicTrackNumber) {
            m_musicTrackNumber = track;
            if (announceTrack)
                OBLNotificationCenter::defaultCenter()->post(QStringLiteral("Message_RefreshTrackField"));
        }
        m_musicSize = file.mediaSize().value_or(0);
        m_musicAlbum = songText(file.mediaAlbum());
        m_musicArtist = songText(file.mediaArtist());
        m_musicGenre = songText(file.mediaGenre());
        m_musicPlayCount = file.mediaPlayFrequency() ? std::optional<qint64>(*file.mediaPlayFrequency()) : std::nullopt;
        if (file.mediaImportDate())
            m_musicImportDate = file.mediaImportDate()->toSecsSinceEpoch();
        m_musicYear = songText(file.mediaReleaseDate());
        if (withThumbnail) {
            m_musicHasThumbnail = file.mediaThumbnail().value_or(0);
            if (m_musicHasThumbnail != 0)
                loadThumbnailFromCache();
        }
        m_musicMapStatus = PCMapPool::sharedPCMapPool()->fetchMusicMapStatus(m_musicUUID);
    });
}

void PCMusicContent::refresh()
{
    applyRefresh(true, true);
}

void PCMusicContent::refresh_2()
{
    applyRefresh(false, true);
}

void PCMusicContent::refreshMusicTitle()
{
    songForEachRecord(m_musicUUID, [&](const PCMediaFile& file) { m_musicName = songText(file.mediaName()); });
}

void PCMusicContent::refreshMusicTag()
{
    songForEachRecord(m_musicUUID, [&](const PCMediaFile& file) {
        m_musicName = songText(file.mediaName());
        m_musicArtist = songText(file.mediaArtist());
        m_musicGenre = songText(file.mediaGenre());
        m_musicAlbum = songText(file.mediaAlbum());
    });
}

void PCMusicContent::refreshMusicPlayCount()
{
    songForEachRecord(m_musicUUID, [&](const PCMediaFile& file) {
        m_musicPlayCount = file.mediaPlayFrequency() ? std::optional<qint64>(*file.mediaPlayFrequency()) : std::nullopt;
    });
}

void PCMusicContent::generateMusicKeyword(qint64 sortType)
{
    m_keywordType = sortType;
    updateMusicKeyword();
}

void PCMusicContent::updateMusicKeyword()
{
    switch (m_keywordType) {
    case SortName:
    case SortArtistAndAlbum:
    case SortSongLength:
    case SortTrackNumber:
        m_musicKeyword = songDurationKeyword(m_musicDuration);
        break;
    case SortPlayCount:
        m_musicKeyword = songPlayCountKeyword(m_musicPlayCount.value_or(0));
        break;
    case SortFileSize:
        m_musicKeyword = songSizeKeyword(m_musicSize);
        break;
    case SortRecentlyAdded:
        m_musicKeyword = songImportDateKeyword(m_musicImportDate);
        break;
    default:
        break;
    }
}

void PCMusicContent::updateMusicPlayingImage(bool playing, bool)
{
    m_musicPlayingImageName = playing ? QStringLiteral("icon_playing_selected") : QString();
}

int PCMusicContent::currentMusicMapStatus(const QString& mediaID, const QString& mediaPath) const
{
    if (mediaID.isEmpty() || mediaPath.isEmpty())
        return -2;
    const auto song = std::make_shared<PCMediaFile>();
    song->setMediaID(mediaID);
    song->setMediaPath(mediaPath);
    return PCDatabaseOperation::getMediaFileStatus(song, mediaID, mediaPath, PCDatabaseOperation::mapTypeMusic);
}

std::shared_ptr<PCMediaFile> PCMusicContent::getMediaFileWithID(const QString& mediaID) const
{
    if (mediaID.isEmpty())
        return nullptr;
    return PCMediaCollection::sharedPCMediaCollection()->getMediaFromCollection(mediaID, 0);
}
