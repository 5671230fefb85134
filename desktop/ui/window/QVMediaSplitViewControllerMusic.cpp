// The music branch of the media split: the music browser, the phone's music,
// the settings pages and the detail page of an artist, album, genre or
// playlist, with the checks that its group still exists.
#include "QVMediaSplitViewController.h"

#include "OBLLocalization.h"
#include "PCCoreDataMgr.h"
#include "PCMediaCollection.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "QVMusicDetailCVDataSource.h"
#include "QVMusicDetailViewController.h"
#include "QVMusicGroupContent.h"
#include "QVMusicPhoneViewController.h"
#include "QVViewPathMgr.h"
#include "VLPredicate.h"

namespace {

const QString musicTrackClass = QStringLiteral("object.item.audioItem.musicTrack");

// Music group types and the level-1 key each is found under.
enum MusicGroup : int { Artist = 0, Album = 1, Playlist = 3, Genre = 4 };

QString musicKeyForType(int type)
{
    switch (type) {
    case Artist:
        return QStringLiteral("131072");
    case Album:
        return QStringLiteral("262144");
    case Playlist:
        return QStringLiteral("8");
    case Genre:
        return QStringLiteral("524288");
    default:
        return {};
    }
}

QString musicText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

} // namespace

bool QVMediaSplitViewController::setViewPathForMusic()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    if (paths->currentViewPath().isNull())
        return false;
    switch (paths->level1KeyCode()) {
    case 0:
    case 1:
        showMusicForMac();
        return true;
    // 10: the phone's playlist keys come with the phone key; the phone's
    // page shows them.
    case 2:
    case 10:
        showMusicPhoneView();
        return true;
    case 9:
        return showMusicDetail(Playlist);
    case 0x20001:
        return showMusicDetail(Artist);
    case 0x40001:
        return showMusicDetail(Album);
    case 0x80001:
        return showMusicDetail(Genre);
    case 32:
        showMusicDisplaySettingForMac();
        return true;
    case 64:
        showMusicSyncSettingForMac();
        return true;
    default:
        return true;
    }
}

void QVMediaSplitViewController::initMusicVC()
{
    if (!centreIs("QVMusicViewController"))
        showNewPage(QStringLiteral("QVMusicViewController"), true);
}

void QVMediaSplitViewController::showMusicForMac()
{
    initMusicVC();
}

void QVMediaSplitViewController::showMusicPhoneView()
{
    if (!std::dynamic_pointer_cast<QVMusicPhoneViewController>(centerVC()))
        showNewPage(QStringLiteral("QVMusicPhoneViewController"));
}

void QVMediaSplitViewController::showMusicDisplaySettingForMac()
{
    showNewPage(QStringLiteral("QVMusicSettingDisplayViewController"));
}

void QVMediaSplitViewController::showMusicSyncSettingForMac()
{
    showNewPage(QStringLiteral("QVMusicSettingSyncViewController"));
}

bool QVMediaSplitViewController::showMusicDetail(int type)
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    const QString key = musicKeyForType(type);
    QStringList keys = paths->level1Keys();
    QStringList values = paths->level1Values();
    const qsizetype index = key.isEmpty() ? -1 : keys.indexOf(key);
    if (index < 0 || index >= values.size()) {
        // The music area's default page, recorded for undo.
        paths->resetViewPathForLevel0forKeys({QStringLiteral("2")}, {QStringLiteral("nil")}, nullptr);
        return false;
    }
    const QString contentID = values.at(index);
    if (!checkMusicViewPath(type, contentID)) {
        if (paths->inUndoRedo())
            return false;
        // The page is still shown for this call; the corrected path follows.
        keys.removeAt(index);
        values.removeAt(index);
        paths->handleErrorViewPathForLevel1forKeys(keys, values, nullptr);
    }
    initMusicDetailWithType(type, contentID);
    return true;
}

void QVMediaSplitViewController::initMusicDetailWithType(int type, const QString& contentId)
{
    showNewPage(QStringLiteral("QVMusicDetailViewController"), true);
    switch (type) {
    case Artist:
        showMusicForArtists(contentId);
        break;
    case Album:
        showMusicForAlbums(contentId);
        break;
    case Playlist:
        showMusicForPlaylists(contentId);
        break;
    case Genre:
        showMusicForGenres(contentId);
        break;
    default:
        break;
    }
}

void QVMediaSplitViewController::fillMusicDetail(int groupType, const QString& contentId, const QString& title)
{
    const auto page = std::dynamic_pointer_cast<QVMusicDetailViewController>(centerVC());
    if (!page)
        return;
    auto group = std::make_shared<QVMusicGroupContent>();
    group->setRootUUID(contentId);
    group->setUuid(contentId);
    group->setGroupType(groupType);
    if (groupType == Playlist) {
        const auto database = PCMediaDatabase::sharedPCMediaDatabase();
        if (const std::optional<PCMusicPlaylist> playlist = database->queryMusicPlaylistWithPlaylistID(contentId)) {
            group->setMusicPlaylist(playlist->playlistName());
            group->setCreateDate(playlist->createDate());
            group->setModifyDate(playlist->modifyDate());
        }
    }
    auto dataSource = std::make_shared<QVMusicDetailCVDataSource>();
    dataSource->setMusicContent(group);
    page->showContent(dataSource, title);
}

void QVMediaSplitViewController::showMusicForArtists(const QString& contentId)
{
    fillMusicDetail(Artist, contentId, contentId);
}

void QVMediaSplitViewController::showMusicForAlbums(const QString& contentId)
{
    fillMusicDetail(Album, contentId, contentId);
}

void QVMediaSplitViewController::showMusicForGenres(const QString& contentId)
{
    fillMusicDetail(Genre, contentId, contentId);
}

void QVMediaSplitViewController::showMusicForPlaylists(const QString& contentId)
{
    // The title counts the members still in the library and their length.
    qint64 totalDuration = 0;
    qint64 count = 0;
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    for (const PCMusicPlaylistIDs& member :
         PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylistIDsWithPlaylistID(contentId)) {
        if (const PCMediaFilePtr song = collection->getMediaFromCollection(member.musicID(), 0)) {
            totalDuration += qint64(song->mediaDuration().value_or(0));
            ++count;
        }
    }
    const QString songs = musicText(count < 2 ? "Song" : "Songs").arg(count);
    const QString minutes = QStringLiteral("%1 %2").arg(totalDuration / 60000).arg(
        musicText(totalDuration < 120000 ? "Minute" : "Minutes"));
    fillMusicDetail(Playlist, contentId, QStringLiteral("%1, %2").arg(songs, minutes));
}

bool QVMediaSplitViewController::checkMusicViewPath(int type, const QString& contentID)
{
    if (type == Playlist)
        return true;
    return checkNonPlaylistIsExist(contentID, type);
}

bool QVMediaSplitViewController::checkNonPlaylistIsExist(const QString& name, int contentType)
{
    QString field;
    switch (contentType) {
    case Artist:
        field = QStringLiteral("mediaArtist");
        break;
    case Album:
        field = QStringLiteral("mediaAlbum");
        break;
    case Genre:
        field = QStringLiteral("mediaGenre");
        break;
    default:
        return false;
    }
    // One song is enough: the store stops at the first match.
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const VLPredicate song = VLPredicate::equal(QStringLiteral("mediaClass"), musicTrackClass) &&
                             VLPredicate::equal(field, name);
    return !store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(), song, {}, 1).isEmpty();
}

bool QVMediaSplitViewController::checkPlaylistIsExist(const QString& playlistID)
{
    return PCMediaDatabase::sharedPCMediaDatabase()->queryMusicPlaylistWithPlaylistID(playlistID).has_value();
}
