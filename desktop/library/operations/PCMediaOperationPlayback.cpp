// Playing songs and music groups, revealing files, testing the file types
// of groups: the media operations that only read the library.
#include "PCMediaOperation.h"

#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCCoreDataMgr.h"
#include "PCLogControl.h"
#include "PCMediaCollection.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMusicContent.h"
#include "PCMusicPlaylistIDs.h"
#include "PCPlaylistCollection.h"
#include "VLPredicate.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kPlaybackSongClass = QStringLiteral("object.item.audioItem.musicTrack");

std::mutex& revealerLock()
{
    static std::mutex lock;
    return lock;
}

void showInFileManager(const QList<QUrl>& urls)
{
    QStringList uris;
    for (const QUrl& url : urls)
        uris.append(url.toString());
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ErrorMessage || urls.isEmpty())
        return;
    // No file manager answers: open the folder of the first file instead.
    const QUrl& first = urls.first();
    QDesktopServices::openUrl(first.isLocalFile() && QFileInfo(first.toLocalFile()).isFile()
                                  ? QUrl::fromLocalFile(QFileInfo(first.toLocalFile()).path())
                                  : first);
}

PCMediaOperation::FileRevealer& fileRevealer()
{
    static PCMediaOperation::FileRevealer revealer = showInFileManager;
    return revealer;
}

void revealFiles(const QList<QUrl>& urls)
{
    PCMediaOperation::FileRevealer revealer;
    {
        const std::scoped_lock lock(revealerLock());
        revealer = fileRevealer();
    }
    if (revealer)
        revealer(urls);
}

QList<PCMediaFilePtr> playbackFetch(const QList<VLPredicate>& terms)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    return store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                  terms.size() == 1 ? terms.first() : VLPredicate::andOf(terms));
}

// Track number, then name regardless of case.
void sortByTrack(QList<PCMediaFilePtr>& records)
{
    std::stable_sort(records.begin(), records.end(), [](const PCMediaFilePtr& a, const PCMediaFilePtr& b) {
        const qint32 ta = a->mediaTrackNumber().value_or(0);
        const qint32 tb = b->mediaTrackNumber().value_or(0);
        if (ta != tb)
            return ta < tb;
        return a->mediaName().value_or(QString()).compare(b->mediaName().value_or(QString()), Qt::CaseInsensitive)
               < 0;
    });
}

std::shared_ptr<PCMusicContent> playEntry(const PCMediaFile& record)
{
    auto entry = std::make_shared<PCMusicContent>();
    entry->setMusicUUID(record.mediaID().value_or(QString()));
    entry->setMusicPath(record.mediaPath().value_or(QString()));
    entry->setMusicName(record.mediaName().value_or(QString()));
    entry->setMusicDuration(qint64(record.mediaDuration().value_or(0)));
    entry->setMusicTrackNumber(record.mediaTrackNumber().value_or(0));
    return entry;
}

// The songs of an artist or genre, album by album (albums in name order
// regardless of case), each album in track order.
QList<PCMediaFilePtr> songsByAlbum(const QString& key, const QString& value)
{
    const VLPredicate songs = VLPredicate::equal(QStringLiteral("mediaClass"), kPlaybackSongClass);
    const VLPredicate group = VLPredicate::equal(key, value);
    QStringList albums;
    for (const PCMediaFilePtr& record : playbackFetch({songs, group})) {
        const QString album = record->mediaAlbum().value_or(QString());
        if (!albums.contains(album))
            albums.append(album);
    }
    std::stable_sort(albums.begin(), albums.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QList<PCMediaFilePtr> ordered;
    for (const QString& album : albums) {
        QList<PCMediaFilePtr> records = playbackFetch({songs, group, VLPredicate::equal(QStringLiteral("mediaAlbum"), album)});
        sortByTrack(records);
        ordered += records;
    }
    return ordered;
}

// The cached songs of a playlist's membership rows.
QList<PCMediaFilePtr> playlistSongs(const QString& playlistID)
{
    QList<PCMediaFilePtr> songs;
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    for (const PCMusicPlaylistIDs& row : PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylistIDsWithPlaylistID(playlistID)) {
        if (const PCMediaFilePtr song = collection->getMediaFromCollection(row.musicID(), 0))
            songs.append(song);
    }
    return songs;
}

} // namespace

PCMediaOperation::FileRevealer PCMediaOperation::setFileRevealer(FileRevealer revealer)
{
    const std::scoped_lock lock(revealerLock());
    return std::exchange(fileRevealer(), std::move(revealer));
}

void PCMediaOperation::playMusic(const PlayList& musics, int index, bool inRecent)
{
    if (musics.isEmpty())
        return;
    const QVariantMap request{{QStringLiteral("MusicPlaylist"), QVariant::fromValue(musics)},
                              {QStringLiteral("MusicIndex"), index},
                              {QStringLiteral("MusicRecent"), inRecent}};
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QStringLiteral("PC_NOTIFICATION_PLAYMUSIC"), QVariant(request)));
}

void PCMediaOperation::playDeviceMusic(const PlayList& musics, int index, bool inRecent)
{
    if (musics.isEmpty())
        return;
    const QVariantMap request{{QStringLiteral("MusicPlaylist"), QVariant::fromValue(musics)},
                              {QStringLiteral("MusicIndex"), index},
                              {QStringLiteral("MusicRecent"), inRecent},
                              {QStringLiteral("Device"), QStringLiteral("1")}};
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QStringLiteral("PC_NOTIFICATION_PLAYMUSIC"), QVariant(request)));
}

void PCMediaOperation::playMusicGroup(const QVariantList& groups, bool)
{
    PlayList playList;
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    for (const QVariant& entry : groups) {
        const QVariantMap group = entry.toMap();
        const QString name = group.value(QStringLiteral("PC_Group_Name")).toString();
        QList<PCMediaFilePtr> records;
        switch (group.value(QStringLiteral("PC_Group_Type")).toInt()) {
        case 0:
            records = songsByAlbum(QStringLiteral("mediaArtist"), name);
            break;
        case 4:
            records = songsByAlbum(QStringLiteral("mediaGenre"), name);
            break;
        case 1:
            records = playbackFetch({VLPredicate::equal(QStringLiteral("mediaAlbum"), name)});
            sortByTrack(records);
            break;
        case 3: {
            const QStringList members = PCPlaylistCollection::sharedPCPlaylistCollection()
                                            ->fetchMusicsFromPlaylistCollection(
                                                group.value(QStringLiteral("PC_Group_ID")).toString());
            for (const QString& musicID : members) {
                if (const PCMediaFilePtr song = collection->getMediaFromCollection(musicID, 0))
                    records.append(song);
            }
            break;
        }
        case 20:
            records = playbackFetch({VLPredicate::equal(QStringLiteral("mediaAlbum"), name),
                                     VLPredicate::equal(QStringLiteral("mediaGenre"),
                                                        group.value(QStringLiteral("PC_Group_Extend")).toString())});
            sortByTrack(records);
            break;
        default:
            break;
        }
        for (const PCMediaFilePtr& record : records)
            playList.append(playEntry(*record));
    }
    if (!playList.isEmpty())
        sharedPCMediaOperation()->playMusic(playList, 0, false);
}

void PCMediaOperation::showLocalMediaFiles(const QVariantList& media)
{
    PCLogControl::outputLog("showLocalMediaFiles count:%lld", static_cast<long long>(media.size()));
    QList<QUrl> urls;
    QStringList texts;
    for (const QVariant& entry : media) {
        const QString path = entry.toMap().value(QStringLiteral("PC_Media_Path")).toString();
        if (path.isEmpty())
            continue;
        PCLogControl::outputLog("showLocalMediaFiles mediaPath:%s", qPrintable(path));
        urls.append(QUrl::fromLocalFile(path));
        texts.append(urls.last().toString());
    }
    PCLogControl::outputLog("showLocalMediaFiles urls:%s", qPrintable(texts.join(u',')));
    revealFiles(urls);
}

void PCMediaOperation::showGroupFiles(const QVariantList& groups)
{
    QList<QUrl> urls;
    const auto addRecords = [&](const QList<PCMediaFilePtr>& records) {
        for (const PCMediaFilePtr& record : records)
            urls.append(QUrl::fromLocalFile(record->mediaPath().value_or(QString())));
    };
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    for (const QVariant& entry : groups) {
        const QVariantMap group = entry.toMap();
        const QString name = group.value(QStringLiteral("PC_Group_Name")).toString();
        const QString extend = group.value(QStringLiteral("PC_Group_Extend")).toString();
        switch (group.value(QStringLiteral("PC_Group_Type")).toInt()) {
        case 0: {
            const QString groupID = group.value(QStringLiteral("PC_Group_ID")).toString();
            const QString path = media->queryAlbumPathWithID(groupID);
            PCLogControl::outputLog("PCMediaOperation showGroupFile groupID:%s groupPath:%s", qPrintable(groupID),
                                    qPrintable(path));
            if (!path.isEmpty()) {
                QUrl folder = QUrl::fromLocalFile(path.endsWith(u'/') ? path : path + u'/');
                urls.append(folder);
            }
            break;
        }
        case 6:
            addRecords(playbackFetch(
                {VLPredicate::equal(QStringLiteral("mediaMonthYearDate"), name),
                 VLPredicate::orOf({VLPredicate::equal(QStringLiteral("mediaClass"),
                                                       QStringLiteral("object.item.imageItem.photo")),
                                    VLPredicate::equal(QStringLiteral("mediaClass"),
                                                       QStringLiteral("object.item.videoItem.movie"))})}));
            break;
        case 14:
            addRecords(playlistSongs(extend));
            break;
        case 20:
            addRecords(playbackFetch({VLPredicate::equal(QStringLiteral("mediaAlbum"), name),
                                      VLPredicate::equal(QStringLiteral("mediaGenre"), extend)}));
            break;
        case 16:
            addRecords(playbackFetch({VLPredicate::equal(QStringLiteral("mediaAlbum"), name)}));
            break;
        case 17:
            addRecords(playbackFetch({VLPredicate::equal(QStringLiteral("mediaGenre"), name)}));
            break;
        case 19:
            addRecords(playbackFetch({VLPredicate::equal(QStringLiteral("mediaArtist"), name)}));
            break;
        default:
            // Type 13 of the older pages names no media field: it selects nothing.
            break;
        }
    }
    revealFiles(urls);
}

QString PCMediaOperation::groupKey(int type)
{
    switch (type) {
    case 0:
        return QStringLiteral("mediaArtist");
    case 1:
        return QStringLiteral("mediaAlbum");
    case 4:
        return QStringLiteral("mediaGenre");
    case 6:
        return QStringLiteral("mediaMonthYearDate");
    default:
        return {};
    }
}

bool PCMediaOperation::checkGroupsContentsType(const QVariantList& groups, const QStringList& typeExtArray)
{
    if (typeExtArray.isEmpty())
        return false;
    for (const QVariant& entry : groups) {
        const QVariantMap group = entry.toMap();
        const int type = group.value(QStringLiteral("PC_Group_Type")).toInt();
        const QString groupID = group.value(QStringLiteral("PC_Group_ID")).toString();
        QList<PCMediaFilePtr> songs;
        if (type == 0 || type == 1 || type == 4)
            songs = playbackFetch({VLPredicate::equal(groupKey(type), groupID)});
        else if (type == 3)
            songs = playlistSongs(groupID);
        else if (type == 20)
            songs = playbackFetch({VLPredicate::equal(QStringLiteral("mediaAlbum"), groupID),
                                   VLPredicate::equal(QStringLiteral("mediaGenre"),
                                                      group.value(QStringLiteral("PC_Group_Extend")).toString())});
        for (const PCMediaFilePtr& song : songs) {
            if (!typeExtArray.contains(QFileInfo(song->mediaPath().value_or(QString())).suffix().toLower()))
                return false;
        }
    }
    return true;
}

void PCMediaOperation::postNotification(const QVariantMap& notification)
{
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(notification.value(QStringLiteral("notification")).toString(),
                              notification.value(QStringLiteral("object"))));
}

PCMediaOperation::MediaFileList PCMediaOperation::getAllMusicMediaFile()
{
    return playbackFetch({VLPredicate::equal(QStringLiteral("mediaClass"), kPlaybackSongClass)});
}
