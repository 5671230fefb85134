// The state pool on a real library and a folder phone: the full pass and
// its notifications, the playlist rule, clearing, the partial updates with
// their related items, the missing-file question and the phone check of
// the gallery.
#include "MapPoolTestSupport.h"

#include "PCGalleryContent.h"
#include "PCMediaResult.h"
#include "PCMusicContent.h"
#include "PCUpdateMedia.h"
#include "VLResultSet.h"

#include <thread>

using namespace mappooltest;

namespace {

QStringList itemIDs(const QList<PCMapItem>& items)
{
    QStringList ids;
    for (const PCMapItem& item : items) {
        if (item.index() == 0)
            ids.append(std::get<0>(item)->mediaID().value_or(QString()));
        else if (item.index() == 1)
            ids.append(std::get<1>(item)->gallaryID());
        else
            ids.append(std::get<2>(item)->musicUUID());
    }
    return ids;
}

} // namespace

class desktopMapPool : public MapPoolTest
{
};

TEST_F(desktopMapPool, fullPassBuildsEveryTableAndAnnouncesOnceOnTheMainThread)
{
    // Before the first pass: 0 with a phone, -2 without an ID.
    EXPECT_EQ(pool()->fetchMusicMapStatus(QStringLiteral("song-a")), 0);
    EXPECT_EQ(pool()->fetchMusicMapStatus(QString()), -2);
    EXPECT_TRUE(pool()->isMusicMapTableEmpty());
    pool()->updateLocalDeviceMediaPath(QStringLiteral("song-x"), QStringLiteral("/sdcard/x.mp3"));
    EXPECT_TRUE(pool()->isLocalDeviceMediaMapTableEmpty()); // dropped while absent

    NotificationLog log;
    std::thread worker([] { PCMapPool::sharedPCMapPool()->updateAllMediasMapStatus(); });
    worker.join();
    const QList<NotificationLog::Entry> posted = log.take();
    ASSERT_EQ(posted.size(), 3);
    EXPECT_EQ(posted[0].name, QStringLiteral("PC_NOTIFICATION_GALLERYDIRTY"));
    EXPECT_EQ(objectNumber(posted[0].object), 3);
    EXPECT_FALSE(posted[0].onMainThread);
    EXPECT_EQ(posted[1].name, QStringLiteral("PC_NOTIFICATION_MUSICDIRTY"));
    EXPECT_EQ(objectNumber(posted[1].object), 3);
    EXPECT_EQ(posted[2].name, QStringLiteral("PC_NOTIFICATION_ALLMAPDIRTY"));
    EXPECT_TRUE(posted[2].onMainThread);

    struct Case
    {
        const char* id;
        int status;
        int (PCMapPool::*fetch)(const QString&) const;
    };
    const Case cases[] = {
        {"song-a", 1, &PCMapPool::fetchMusicMapStatus},
        {"song-b", 0, &PCMapPool::fetchMusicMapStatus},
        {"song-c", 0, &PCMapPool::fetchMusicMapStatus}, // its file is gone: 0, not -2
        {"photo-1", 1, &PCMapPool::fetchGalleryMapStatus},
        {"photo-2", 0, &PCMapPool::fetchGalleryMapStatus},
        {"P-1", -1, &PCMapPool::fetchPlaylistMapStatus}, // never sent to this phone
        {"unknown", 0, &PCMapPool::fetchMusicMapStatus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ((pool().get()->*c.fetch)(QString::fromLatin1(c.id)), c.status);
    }
    // Many songs at once: each ID's own status, in the IDs' order.
    const QStringList songs{QStringLiteral("song-b"), QString(), QStringLiteral("song-a"), QStringLiteral("unknown"),
                            QStringLiteral("song-a")};
    EXPECT_EQ(pool()->fetchMusicMapStatuses(songs), (QList<int>{0, -2, 1, 0, 1}));
    // The matches found were recorded, and the path table mirrors them.
    EXPECT_EQ(pool()->fetchLocalDeviceMediaPath(QStringLiteral("song-a")), QStringLiteral("/sdcard/mobile/music/a.mp3"));
    EXPECT_EQ(pool()->fetchLocalMediaPath(QStringLiteral("song-a")), songA->mediaPath().value());
    EXPECT_TRUE(pool()->fetchLocalDeviceMediaPath(QStringLiteral("song-b")).isNull());

    // Without a usable phone the readers answer -1 and the pass does nothing.
    phone->setDeviceStorage(QString());
    EXPECT_EQ(pool()->fetchMusicMapStatus(QStringLiteral("song-a")), -1);
    EXPECT_EQ(pool()->fetchMusicMapStatuses(songs), (QList<int>{-1, -2, -1, -1, -1}));
    pool()->updateAllMediasMapStatus();
    EXPECT_TRUE(log.take().isEmpty());
    phone->setDeviceStorage(QStringLiteral("internalStorage"));

    // Another phone becomes the current one: the tables are not its own.
    auto other = std::make_shared<PCSyncDevice>(device);
    other->setDeviceUUID(QStringLiteral("POOL-PHONE-2"));
    other->setDeviceState(3);
    other->setDeviceStorage(QStringLiteral("internalStorage"));
    other->deviceOperation()->setDeviceSyncDatabase(database);
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({other, phone});
    EXPECT_EQ(pool()->fetchMusicMapStatus(QStringLiteral("song-a")), 0);
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    EXPECT_EQ(pool()->fetchMusicMapStatus(QStringLiteral("song-a")), 1);
}

// A record in the library's bin still has its file and its phone copy: the
// pass gives it its status as to any other record.
TEST_F(desktopMapPool, fullPassGivesSoftDeletedRecordsTheirStatus)
{
    PCCoreDataMgr::sharedPCCoreDataMgr()->softDeleteMediaFile(songA);
    PCCoreDataMgr::sharedPCCoreDataMgr()->softDeleteMediaFile(photo1);
    pool()->updateAllMediasMapStatus();
    EXPECT_EQ(pool()->fetchMusicMapStatus(QStringLiteral("song-a")), 1);
    EXPECT_EQ(pool()->fetchGalleryMapStatus(QStringLiteral("photo-1")), 1);
    EXPECT_EQ(pool()->fetchLocalDeviceMediaPath(QStringLiteral("song-a")), QStringLiteral("/sdcard/mobile/music/a.mp3"));
}

TEST_F(desktopMapPool, clearPostsOnlyForTablesThatExisted)
{
    NotificationLog log;
    pool()->clear();
    EXPECT_TRUE(log.take().isEmpty());

    pool()->updateAllMediasMapStatus();
    log.take();
    pool()->clear();
    EXPECT_EQ(log.takeNames(), (QStringList{QStringLiteral("PC_NOTIFICATION_MUSICDIRTY"),
                                            QStringLiteral("PC_NOTIFICATION_GALLERYDIRTY"),
                                            QStringLiteral("PC_NOTIFICATION_MUSICDIRTY"),
                                            QStringLiteral("PC_NOTIFICATION_ALLMAPDIRTY")}));
    EXPECT_EQ(pool()->fetchMusicMapStatus(QStringLiteral("song-a")), 0);
    EXPECT_TRUE(pool()->isLocalDeviceMediaMapTableEmpty());
    pool()->clear();
    EXPECT_TRUE(log.take().isEmpty());
}

TEST_F(desktopMapPool, pathMirrorForgetsByIDOrByExactPath)
{
    pool()->updateAllMediasMapStatus();
    const auto paths = [] {
        return QStringList{PCMapPool::sharedPCMapPool()->fetchLocalDeviceMediaPath(QStringLiteral("m1")),
                           PCMapPool::sharedPCMapPool()->fetchLocalDeviceMediaPath(QStringLiteral("m2")),
                           PCMapPool::sharedPCMapPool()->fetchLocalDeviceMediaPath(QStringLiteral("m3"))};
    };
    pool()->updateLocalDeviceMediaPath(QStringLiteral("m1"), QStringLiteral("/sdcard/x.mp3"));
    pool()->updateLocalDeviceMediaPath(QStringLiteral("m2"), QStringLiteral("/sdcard/x.mp3"));
    pool()->updateLocalDeviceMediaPath(QStringLiteral("m3"), QStringLiteral("/sdcard/X.mp3"));
    pool()->deleteLocalDeviceMediaPath(QString(), QStringLiteral("/sdcard/x.mp3"));
    EXPECT_EQ(paths(), (QStringList{QString(), QString(), QStringLiteral("/sdcard/X.mp3")}));
    pool()->deleteLocalDeviceMediaPath(QStringLiteral("m3"), QString());
    EXPECT_EQ(paths(), (QStringList{QString(), QString(), QString()}));
}

// The playlist rule: the recorded name, every member found in the phone
// playlist of that name by phone file name (ignoring case) and size, the
// last playlist of the name deciding.
TEST_F(desktopMapPool, playlistRuleTable)
{
    const QString renamedB = putOnPhone(songB, QStringLiteral("music"), QStringLiteral("RENAMED.mp3"));
    ASSERT_TRUE(database->insertIntoLocalDevice(QStringLiteral("song-b"), songB->mediaPath().value(), 0, renamedB, 0,
                                                QStringLiteral("")));
    pool()->updateAllMediasMapStatus();
    ASSERT_EQ(pool()->fetchMusicMapStatus(QStringLiteral("song-b")), 1);
    const QString a = QStringLiteral("/sdcard/mobile/music/A.MP3");
    const QString otherB = putOnPhone(songB, QStringLiteral("music")); // the library file's name

    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    media->insertIntoPlaylist(QStringLiteral("P-empty"), QStringLiteral("Empty"), PCMediaDatabase::defaultRootID, 0);
    ASSERT_TRUE(database->createDevicePlaylist(QStringLiteral("Empty"), QStringLiteral("P-empty"), 0, 0, 7));

    struct Case
    {
        const char* what;
        bool recorded;
        QList<DevicePlaylistPtr> phonePlaylists;
        QString playlist;
        int status;
    };
    const QList<Case> cases = {
        {"never sent", false, {phonePlaylist(QStringLiteral("Mum's"), {a, renamedB})}, playlistID, -1},
        {"every member in the playlist of the recorded name", true,
         {phonePlaylist(QStringLiteral("Other"), {}), phonePlaylist(QStringLiteral("Mum's"), {a, renamedB})}, playlistID, 1},
        {"a member missing", true, {phonePlaylist(QStringLiteral("Mum's"), {a})}, playlistID, 0},
        {"the library name of a renamed phone copy does not count", true,
         {phonePlaylist(QStringLiteral("Mum's"), {a, otherB})}, playlistID, 0},
        {"no playlist of that name", true, {phonePlaylist(QStringLiteral("mum's"), {a, renamedB})}, playlistID, 0},
        {"the later of two playlists of the name decides (0)", true,
         {phonePlaylist(QStringLiteral("Mum's"), {a, renamedB}), phonePlaylist(QStringLiteral("Mum's"), {a})}, playlistID, 0},
        {"the later of two playlists of the name decides (1)", true,
         {phonePlaylist(QStringLiteral("Mum's"), {a}), phonePlaylist(QStringLiteral("Mum's"), {a, renamedB})}, playlistID, 1},
        {"no members, the name found", true, {phonePlaylist(QStringLiteral("Empty"), {})}, QStringLiteral("P-empty"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        database->executeUpdate(QStringLiteral("DELETE FROM devicePlaylist WHERE id = ?"), {playlistID});
        if (c.recorded) {
            ASSERT_TRUE(database->createDevicePlaylist(QStringLiteral("Mum's"), playlistID, 0, 0, 5));
        }
        device->setPlaylists(c.phonePlaylists);
        EXPECT_EQ(pool()->getPlaylistMapStatus(c.playlist), c.status);
    }
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
    EXPECT_EQ(pool()->getPlaylistMapStatus(playlistID), -1);
}

// Playlist changes of the library reach the pool through the media
// database's notification; the table follows, announcing only changes.
TEST_F(desktopMapPool, playlistUpdatesFollowTheLibraryAndThePhone)
{
    const QString b = putOnPhone(songB, QStringLiteral("music"));
    ASSERT_TRUE(database->createDevicePlaylist(QStringLiteral("Mum's"), playlistID, 0, 0, 5));
    device->setPlaylists({phonePlaylist(QStringLiteral("Mum's"), {QStringLiteral("/sdcard/mobile/music/a.mp3")})});
    pool()->updateAllMediasMapStatus();
    ASSERT_EQ(pool()->fetchPlaylistMapStatus(playlistID), 0); // b is not in the phone playlist
    NotificationLog log;

    // The library drops b from the playlist: 1, announced.
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    ASSERT_TRUE(media->executeUpdate(QStringLiteral("DELETE FROM musicPlaylistIDs WHERE musicID = ?"),
                                     {QStringLiteral("song-b")}));
    media->updatePlaylistModifyDate(playlistID, false);
    EXPECT_EQ(pool()->fetchPlaylistMapStatus(playlistID), 1);
    EXPECT_EQ(log.takeNames(), QStringList{QStringLiteral("PC_NOTIFICATION_PLAYLISTMAPDIRTY")});
    media->updatePlaylistModifyDate(playlistID, false);
    EXPECT_TRUE(log.take().isEmpty()); // unchanged: nothing

    // By name: only a playlist still in the library (state 1), only the first row.
    media->addMediaToPlaylist(QStringLiteral("song-b"), playlistID);
    ASSERT_TRUE(database->executeUpdate(QStringLiteral("UPDATE devicePlaylist SET playlistState = 0 WHERE id = ?"),
                                        {playlistID}));
    pool()->updatePlaylistStatusWithName(QStringLiteral("Mum's"));
    EXPECT_EQ(pool()->fetchPlaylistMapStatus(playlistID), 1);
    ASSERT_TRUE(database->executeUpdate(QStringLiteral("UPDATE devicePlaylist SET playlistState = 1 WHERE id = ?"),
                                        {playlistID}));
    pool()->updatePlaylistStatusWithName(QStringLiteral("Mum's"));
    EXPECT_EQ(pool()->fetchPlaylistMapStatus(playlistID), 0);
    log.take();

    // Songs sent: the phone playlists holding them are recomputed by name.
    device->setPlaylists({phonePlaylist(QStringLiteral("Mum's"), {QStringLiteral("/sdcard/mobile/music/a.mp3"), b})});
    pool()->updateMediasMapStatus(QList<PCMapItem>{songB}, false);
    log.take();
    pool()->updatePlaylistStatusWithMusics({songB});
    EXPECT_EQ(pool()->fetchPlaylistMapStatus(playlistID), 1);
    EXPECT_EQ(log.takeNames(), QStringList{QStringLiteral("PC_NOTIFICATION_PLAYLISTMAPDIRTY")});

    // A list with unchanged statuses, and an empty one, post nothing.
    pool()->updatePlaylistStatus(QStringList{playlistID});
    pool()->updatePlaylistStatus(QStringList{});
    EXPECT_TRUE(log.take().isEmpty());

    pool()->removePlaylistStatusWithID(QStringLiteral("not-held"));
    pool()->removePlaylistStatusWithID(playlistID);
    EXPECT_EQ(log.takeNames().size(), 2);
    EXPECT_EQ(pool()->fetchPlaylistMapStatus(playlistID), 0);
}

// A send ends on the main thread with the playlists' recomputation: it uses
// what is known of the phone's playlists and never lists them (a phone
// whose listing fails would be listed again, retries and all, after every
// send).
TEST_F(desktopMapPool, aSendsEndRecomputesFromTheKnownPlaylistsWithoutListingThem)
{
    const QString b = putOnPhone(songB, QStringLiteral("music"));
    ASSERT_TRUE(database->createDevicePlaylist(QStringLiteral("Mum's"), playlistID, 0, 0, 5));
    pool()->updateAllMediasMapStatus();
    const int readsBefore = device->playlistReads.load();

    // Never listed: nothing to recompute, and nothing read.
    pool()->updatePlaylistStatusWithMusics({songB});
    EXPECT_EQ(device->playlistReads.load(), readsBefore);
    EXPECT_EQ(pool()->fetchPlaylistMapStatus(playlistID), 0);

    // Listed once: the send's end recomputes from that list.
    device->setPlaylists({phonePlaylist(QStringLiteral("Mum's"), {QStringLiteral("/sdcard/mobile/music/a.mp3"), b})});
    pool()->updatePlaylistStatusWithMusics({songB});
    EXPECT_EQ(device->playlistReads.load(), readsBefore);
    EXPECT_EQ(pool()->fetchPlaylistMapStatus(playlistID), 1);
}

// Two library songs of the same file name and size share the phone copy:
// recomputing one stores the other too and reports it as related, unless
// it was handed in itself.
TEST_F(desktopMapPool, partialUpdatesReportRelatedDuplicates)
{
    const auto dup1 = addRecord(QStringLiteral("dup-1"), kSong, writeFile(musicFolder + QStringLiteral("/x"), QStringLiteral("dup.mp3"), 600));
    const auto dup2 = addRecord(QStringLiteral("dup-2"), kSong, writeFile(musicFolder + QStringLiteral("/y"), QStringLiteral("DUP.mp3"), 600));
    pool()->updateAllMediasMapStatus();
    ASSERT_EQ(pool()->fetchMusicMapStatus(QStringLiteral("dup-2")), 0);
    NotificationLog log;

    putOnPhone(dup1, QStringLiteral("music"));
    pool()->updateMediasMapStatus(QList<PCMapItem>{dup1}, true);
    EXPECT_EQ(pool()->fetchMusicMapStatus(QStringLiteral("dup-1")), 1);
    EXPECT_EQ(pool()->fetchMusicMapStatus(QStringLiteral("dup-2")), 1);
    QList<NotificationLog::Entry> posted = log.take();
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(posted[0].name, QStringLiteral("PC_NOTIFICATION_MUSICDIRTY"));
    EXPECT_EQ(posted[1].name, QStringLiteral("PC_NOTIFICATION_PARTIALMAPDIRTY"));
    const auto change = std::any_cast<PCPartialMapChange>(posted[1].object);
    EXPECT_EQ(itemIDs(change.updateArray), QStringList{QStringLiteral("dup-1")});
    EXPECT_EQ(itemIDs(change.relatedUpdateArray), QStringList{QStringLiteral("dup-2")});

    // Unchanged statuses: nothing, even with related items that change.
    pool()->updateMediasMapStatus(QList<PCMapItem>{dup1}, true);
    EXPECT_TRUE(log.take().isEmpty());

    // Both handed in (as music page songs): the second is not related.
    QFile::remove(phoneFolder + QStringLiteral("/mobile/music/dup.mp3"));
    QList<PCMapItem> songs;
    for (const auto& item : {dup1, dup2}) {
        auto song = std::make_shared<PCMusicContent>();
        song->setMusicUUID(item->mediaID().value());
        song->setMusicPath(item->mediaPath().value());
        song->setMusicSize(item->mediaSize().value());
        songs.append(song);
    }
    pool()->updateMusicStatusInPlaylist(songs, true);
    posted = log.take();
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(std::any_cast<PCPartialMapChange>(posted[1].object).relatedUpdateArray.size(), 0);
    EXPECT_EQ(pool()->fetchMusicMapStatus(QStringLiteral("dup-2")), 0);

    // After a playlist went: always announced, even unchanged.
    pool()->updateMusicStatusInPlaylist(songs, false);
    EXPECT_EQ(log.takeNames(), (QStringList{QStringLiteral("PC_NOTIFICATION_MUSICDIRTY"),
                                            QStringLiteral("PC_NOTIFICATION_PARTIALMAPDIRTY")}));

    // A song is not in the gallery collection.
    pool()->updateGalleryMapStatus(QStringLiteral("song-a"));
    EXPECT_TRUE(log.take().isEmpty());
}

TEST_F(desktopMapPool, changeRecordsStoreWhateverTheyCompute)
{
    pool()->updateAllMediasMapStatus();
    NotificationLog log;
    const auto change = [](const char* id, int type) { return std::make_shared<PCUpdateMedia>(QString::fromLatin1(id), type); };
    pool()->updateMediasMapStatus({change("song-a", 1)}, {change("photo-1", 2)}, {});
    EXPECT_TRUE(log.take().isEmpty());

    putOnPhone(photo2, QStringLiteral("gallery"));
    pool()->updateMediasMapStatus({change("photo-2", 3)}, {}, {change("song-a", 0)});
    EXPECT_EQ(pool()->fetchGalleryMapStatus(QStringLiteral("photo-2")), 1);
    EXPECT_EQ(pool()->fetchMusicMapStatus(QStringLiteral("song-a")), 0);
    EXPECT_EQ(log.takeNames(), (QStringList{QStringLiteral("PC_NOTIFICATION_GALLERYDIRTY"),
                                            QStringLiteral("PC_NOTIFICATION_MUSICDIRTY")}));
}

// Missing library files: one question for all of a call's items; OK
// soft-deletes them all, Cancel changes nothing; a file whose folder is
// gone (a disk not mounted) is not asked about.
TEST_F(desktopMapPool, missingFilesAskOnceForTheWholeCall)
{
    pool()->updateAllMediasMapStatus();
    QList<PCMapItem> items;
    QStringList ids;
    for (int i = 0; i < 3; ++i) {
        const QString id = QStringLiteral("gone-%1").arg(i);
        const auto song = addRecord(id, kSong, writeFile(musicFolder, id + QStringLiteral(".mp3"), 700 + i));
        QFile::remove(song->mediaPath().value());
        items.append(song);
        ids.append(id);
    }
    const auto unmounted = addRecord(QStringLiteral("unmounted"), kSong,
                                     writeFile(homePath() + QStringLiteral("/Volume"), QStringLiteral("u.mp3"), 800));
    QDir(homePath() + QStringLiteral("/Volume")).removeRecursively();
    items.append(unmounted);
    const QString message = QStringLiteral("Some files of the library no longer exist on this computer. Remove them from the library?");
    const auto asked = [&] {
        int count = 0;
        for (const auto& request : presenter->requests())
            count += request.key == message;
        return count;
    };

    // gone-0 belongs to Mum's, in the library and on the phone.
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    media->addMediaToPlaylist(QStringLiteral("gone-0"), playlistID);
    ASSERT_TRUE(database->createDevicePlaylist(QStringLiteral("Mum's"), playlistID, 0, 0, 5));
    ASSERT_TRUE(media->executeUpdate(QStringLiteral("UPDATE musicPlaylist SET playlistModifyDate = 0 WHERE id = ?"),
                                     {playlistID}));
    const auto phoneModified = [&] {
        double date = -1;
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            auto rows = db.executeQuery(QStringLiteral("SELECT playlistModificationDate FROM devicePlaylist WHERE id = ?"),
                                        {playlistID});
            if (rows && rows->next())
                date = rows->doubleForColumn(QStringLiteral("playlistModificationDate"));
        });
        return date;
    };

    NotificationLog log;
    presenter->answer(message, 0);
    pool()->updateMediasMapStatus(items, true);
    EXPECT_EQ(asked(), 1);
    for (const QString& id : ids)
        EXPECT_TRUE(record(id)) << id.toStdString();
    EXPECT_TRUE(log.take().isEmpty());
    EXPECT_EQ(phoneModified(), 0);

    presenter->answer(message, 1);
    pool()->updateMediasMapStatus(items, true);
    EXPECT_EQ(asked(), 2);
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    for (const QString& id : ids) {
        EXPECT_FALSE(record(id)) << id.toStdString();
        // Soft-deleted: the record stays, marked.
        EXPECT_EQ(store->fetchAllMediaFiles(nullptr, VLPredicate::equal(QStringLiteral("mediaID"), id)).size(), 1);
    }
    EXPECT_TRUE(record(QStringLiteral("unmounted")));
    EXPECT_GT(media->queryMusicPlaylistWithPlaylistID(playlistID)->modifyDate(), 0);
    EXPECT_GT(phoneModified(), 0);
    QList<NotificationLog::Entry> refreshed = log.take();
    refreshed.removeIf([](const auto& e) { return e.name != u"PC_NOTIFICATION_MUSICREFRESHED"; });
    ASSERT_EQ(refreshed.size(), 1);
    const auto result = std::any_cast<std::shared_ptr<PCMediaResult>>(refreshed[0].object);
    ASSERT_EQ(result->removedArray().size(), 3);
    EXPECT_EQ(result->removedArray().first()->mediaType(), 0);
}

// After a sync that changed no photo: phone files deleted behind the
// system's back become 0; songs (".MP3" too) are not even asked about.
TEST_F(desktopMapPool, galleryRemovedOnThePhoneIsFound)
{
    putOnPhone(photo2, QStringLiteral("gallery"));
    pool()->updateAllMediasMapStatus();
    ASSERT_EQ(pool()->fetchGalleryMapStatus(QStringLiteral("photo-2")), 1);
    ASSERT_TRUE(database->insertIntoLocalDevice(QStringLiteral("song-b"), songB->mediaPath().value(), 0,
                                                QStringLiteral("/sdcard/mobile/music/GONE.MP3"), 0, QStringLiteral("")));
    QFile::remove(phoneFolder + QStringLiteral("/mobile/gallery/p2.jpg"));
    device->script().clearCalls();
    NotificationLog log;

    EXPECT_TRUE(pool()->fetchGalleryRemoveInDevice());
    EXPECT_EQ(pool()->fetchGalleryMapStatus(QStringLiteral("photo-2")), 0);
    EXPECT_EQ(pool()->fetchGalleryMapStatus(QStringLiteral("photo-1")), 1);
    EXPECT_EQ(pool()->fetchMusicMapStatus(QStringLiteral("song-b")), 0);
    int existCalls = 0;
    for (const DeviceCall& call : device->script().callLog())
        existCalls += call.operation == u"fileExistsAtDevicePath";
    EXPECT_EQ(existCalls, 2); // p1 and p2 only
    EXPECT_EQ(log.takeNames(), QStringList{QStringLiteral("PC_NOTIFICATION_GALLERYDIRTY")});
}
