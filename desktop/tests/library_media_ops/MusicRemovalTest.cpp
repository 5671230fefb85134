// Removing songs from the library with or without their files: the Trash,
// the records, thumbnails, memberships everywhere, the notifications.
#include "MediaOpsTestSupport.h"

#include "PCMediaMonitor.h"
#include "PCMediaResult.h"
#include "PCUpdateMedia.h"
#include "QVThumbnailCache.h"

#include <QImage>

#include <thread>
#include <unistd.h>

using namespace mediaopstest;

class desktopMusicRemoval : public MediaOpsTest
{
protected:
    void SetUp() override
    {
        MediaOpsTest::SetUp();
        for (const QString& id : {QStringLiteral("song-a"), QStringLiteral("song-b")}) {
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::red);
            ASSERT_TRUE(QVThumbnailCache::sharedQVThumbnailCache()->syncAddThumbnail(image, id, 1));
            media()->insertThumbnail(id, 1);
        }
    }

    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QStringList removedIDs(const std::any& object)
    {
        QStringList ids;
        if (const auto* result = std::any_cast<std::shared_ptr<PCMediaResult>>(&object)) {
            for (const auto& change : (*result)->removedArray())
                ids.append(change->mediaID() + u'/' + QString::number(change->mediaType()));
        }
        return ids;
    }

    // MUSICDIRTY (1) first and one MUSICREFRESHED last, whatever the state
    // pool posts between them; the IDs the result carries.
    static QStringList removalPosts(PostedNames& posted)
    {
        const auto posts = posted.posts();
        const QStringList names = posted.names();
        EXPECT_FALSE(posts.isEmpty());
        if (posts.isEmpty())
            return {QStringLiteral("<none>")};
        EXPECT_EQ(names.first(), QStringLiteral("PC_NOTIFICATION_MUSICDIRTY"));
        EXPECT_EQ(objectNumber(posts.first().object), 1);
        EXPECT_EQ(names.last(), QStringLiteral("PC_NOTIFICATION_MUSICREFRESHED"));
        EXPECT_EQ(names.count(QStringLiteral("PC_NOTIFICATION_MUSICREFRESHED")), 1);
        return removedIDs(posts.last().object);
    }

    static PCMediaFilePtr anyRecord(const QString& id)
    {
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        const auto found = store->fetchAllMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                                     VLPredicate::equal(QStringLiteral("mediaID"), id));
        return found.isEmpty() ? nullptr : found.first();
    }

    static qint64 monitorStops()
    {
        const auto monitor = PCMediaMonitor::sharedPCMediaMonitor();
        return monitor->mediaMonitorTask(0)->stopCounterRemained() + monitor->mediaMonitorTask(1)->stopCounterRemained();
    }

    QStringList twoSongs() const { return {songA->mediaPath().value(), songB->mediaPath().value()}; }
    const QStringList notificationNames{QStringLiteral("PC_NOTIFICATION_MUSICDIRTY"),
                                        QStringLiteral("PC_NOTIFICATION_MUSICREFRESHED")};
};

TEST_F(desktopMusicRemoval, okTrashesTheFilesAndRemovesSongsEverywhere)
{
    presenter->answer(text("DELETE_FILES_WARN"), 1);
    PostedNames posted(presenter, notificationNames);
    const QStringList paths = twoSongs();

    EXPECT_TRUE(operation->removeMusic(songItems({QStringLiteral("song-a"), QStringLiteral("song-b")})));

    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        EXPECT_FALSE(QFileInfo::exists(path)) << qPrintable(path);
        EXPECT_TRUE(QFileInfo(trashFolder() + QStringLiteral("/files/") + name).isFile()) << qPrintable(name);
        EXPECT_TRUE(QFileInfo(trashFolder() + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo")).isFile());
    }
    for (const QString& id : {QStringLiteral("song-a"), QStringLiteral("song-b")}) {
        EXPECT_FALSE(anyRecord(id)) << qPrintable(id);
        EXPECT_FALSE(PCMapPool::mediaFromCollection(id, 0));
        EXPECT_FALSE(QFileInfo::exists(QVThumbnailCache::thumbnailFilePathByMediaUUID(id, 1)));
        EXPECT_FALSE(media()->isThumbnailExistedByID(id));
    }
    EXPECT_TRUE(libraryMembers(playlistID).isEmpty());
    EXPECT_TRUE(PCPlaylistCollection::sharedPCPlaylistCollection()->fetchMusicsFromPlaylistCollection(playlistID).isEmpty());
    EXPECT_GT(libraryDate(playlistID), 0);
    for (const auto& db : phones()) {
        EXPECT_TRUE(phoneMembers(db, playlistID).isEmpty());
        EXPECT_GT(phoneDate(db, playlistID), 0);
    }
    EXPECT_EQ(removalPosts(posted), (QStringList{QStringLiteral("song-a/0"), QStringLiteral("song-b/0")}));
    EXPECT_EQ(presenter->requests().front().title, text("DIALOGTITLE_DELETEITEMS"));
    EXPECT_EQ(monitorStops(), 0);
}

TEST_F(desktopMusicRemoval, keepLeavesEveryFileAndSoftDeletesTheRecords)
{
    presenter->answer(text("DELETE_FILE_WARN"), 16);
    PostedNames posted(presenter, notificationNames);
    const QString path = songA->mediaPath().value();
    const QByteArray before = contents(path);

    EXPECT_TRUE(operation->removeMusic(songItems({QStringLiteral("song-a")})));

    EXPECT_EQ(contents(path), before);
    EXPECT_FALSE(QFileInfo::exists(trashFolder()));
    EXPECT_FALSE(record(QStringLiteral("song-a")));
    const auto kept = anyRecord(QStringLiteral("song-a"));
    ASSERT_TRUE(kept);
    EXPECT_TRUE(PCCoreDataMgr::isMediaFileSoftDeleted(kept));
    EXPECT_TRUE(QFileInfo::exists(QVThumbnailCache::thumbnailFilePathByMediaUUID(QStringLiteral("song-a"), 1)));
    EXPECT_EQ(libraryMembers(playlistID), QStringList{QStringLiteral("song-b")});
    for (const auto& db : phones())
        EXPECT_EQ(phoneMembers(db, playlistID), QStringList{QStringLiteral("song-b")});
    EXPECT_EQ(removalPosts(posted), QStringList{QStringLiteral("song-a/0")});
    EXPECT_EQ(presenter->requests().front().title, text("DIALOGTITLE_DELETEITEM"));
}

TEST_F(desktopMusicRemoval, cancelChangesNothing)
{
    PostedNames posted(presenter, notificationNames);
    presenter->answer(text("DELETE_FILES_WARN"), 0);
    EXPECT_FALSE(operation->removeMusic(songItems({QStringLiteral("song-a"), QStringLiteral("song-b")})));
    presenter->answer(text("DELETE_FILE_WARN"), 0);
    EXPECT_FALSE(operation->removeMusicGroup({group(0, QStringLiteral("Artist1"))}, 0));
    for (const QString& path : twoSongs())
        EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(record(QStringLiteral("song-a")));
    EXPECT_EQ(libraryMembers(playlistID), (QStringList{QStringLiteral("song-a"), QStringLiteral("song-b")}));
    EXPECT_TRUE(posted.names().isEmpty());
    // An empty list is asked about, then nothing happens.
    presenter->answer(text("DELETE_FILE_WARN"), 1);
    EXPECT_FALSE(operation->removeMusic({}));
    EXPECT_TRUE(posted.names().isEmpty());
    EXPECT_EQ(monitorStops(), 0);
}

TEST_F(desktopMusicRemoval, groupsRemoveExactlyTheirSongs)
{
    addSong(QStringLiteral("r-b-1"), QStringLiteral("B"), QStringLiteral("R"));
    addSong(QStringLiteral("r-b-2"), QStringLiteral("B"), QStringLiteral("R"));
    addSong(QStringLiteral("r-other"), QStringLiteral("Other"), QStringLiteral("R"));
    addSong(QStringLiteral("s-b"), QStringLiteral("B"), QStringLiteral("S"));
    {
        PostedNames posted(presenter, notificationNames);
        presenter->answer(text("DELETE_FILE_WARN"), 1);
        EXPECT_TRUE(operation->removeMusicGroup({group(20, QStringLiteral("B"), QStringLiteral("R"))}, 20));
        EXPECT_EQ(removalPosts(posted), (QStringList{QStringLiteral("r-b-1/0"), QStringLiteral("r-b-2/0")}));
    }
    EXPECT_FALSE(anyRecord(QStringLiteral("r-b-1")));
    EXPECT_FALSE(anyRecord(QStringLiteral("r-b-2")));
    EXPECT_TRUE(record(QStringLiteral("r-other")));
    EXPECT_TRUE(record(QStringLiteral("s-b")));

    // A playlist group is no music group here: nothing goes, both are posted.
    {
        PostedNames posted(presenter, notificationNames);
        presenter->answer(text("DELETE_FILE_WARN"), 16);
        EXPECT_TRUE(operation->removeMusicGroup({group(3, playlistID)}, 3));
        EXPECT_TRUE(removalPosts(posted).isEmpty());
        EXPECT_TRUE(record(QStringLiteral("song-a")));
    }

    // Two artists go in order; a group removal leaves the cover rows.
    {
        PostedNames posted(presenter, notificationNames);
        presenter->answer(text("DELETE_FILES_WARN"), 16);
        addSong(QStringLiteral("x-1"), {}, {}, QStringLiteral("Artist3"));
        EXPECT_TRUE(
            operation->removeMusicGroup({group(0, QStringLiteral("Artist3")), group(0, QStringLiteral("Artist1"))}, 0));
        EXPECT_EQ(removalPosts(posted),
                  (QStringList{QStringLiteral("x-1/0"), QStringLiteral("song-a/0"), QStringLiteral("song-b/0")}));
    }
    EXPECT_TRUE(media()->isThumbnailExistedByID(QStringLiteral("song-a")));
    EXPECT_EQ(monitorStops(), 0);
}

TEST_F(desktopMusicRemoval, aFileTheTrashRefusesKeepsItsRecord)
{
    const QString locked = musicFolder + QStringLiteral("/locked");
    addSong(QStringLiteral("free"));
    QDir().mkpath(locked);
    const QString lockedPath = writeFile(locked, QStringLiteral("held.mp3"), 99);
    PCCoreDataMgr::sharedPCCoreDataMgr()->updateMediaFileWithMediaID(QStringLiteral("song-a"),
                                                                      {{QStringLiteral("mediaPath"), lockedPath}});
    PCMapPool::clearMediaCollection(0);
    media()->addMediaToPlaylist(QStringLiteral("free"), playlistID);
    // The superuser renames out of read-only folders: there the Trash
    // itself is made unusable, so every move is refused.
    const bool superuser = ::geteuid() == 0;
    ASSERT_TRUE(QFile(locked).setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    if (superuser) {
        QDir().mkpath(QFileInfo(trashFolder()).path());
        writeFile(QFileInfo(trashFolder()).path(), QStringLiteral("Trash"), 1);
    }
    presenter->answer(text("DELETE_FILES_WARN"), 1);

    EXPECT_TRUE(operation->removeMusic(songItems({QStringLiteral("song-a"), QStringLiteral("free")})));
    QFile(locked).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_TRUE(QFileInfo::exists(lockedPath));
    EXPECT_TRUE(record(QStringLiteral("song-a")));
    EXPECT_TRUE(libraryMembers(playlistID).contains(QStringLiteral("song-a")));
    for (const auto& db : phones())
        EXPECT_TRUE(phoneMembers(db, playlistID).contains(QStringLiteral("song-a")));
    EXPECT_EQ(bool(record(QStringLiteral("free"))), superuser);
    EXPECT_EQ(libraryMembers(playlistID).contains(QStringLiteral("free")), superuser);
}

TEST_F(desktopMusicRemoval, groupRemovalBesidePlaylistStatusUpdatesFinishes)
{
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::thread updater([&] {
        while (!stop.load()) {
            pool()->updatePlaylistStatusWithID(playlistID);
            ++rounds;
        }
    });
    while (rounds.load() < 2)
        std::this_thread::yield();
    for (int i = 0; i < 20; ++i)
        addSong(QStringLiteral("loop-%1").arg(i), {}, {}, QStringLiteral("Artist1"));
    presenter->answer(text("DELETE_FILE_WARN"), 16);
    EXPECT_TRUE(operation->removeMusicGroup({group(0, QStringLiteral("Artist1"))}, 0));
    stop = true;
    updater.join();
    EXPECT_TRUE(libraryMembers(playlistID).isEmpty());
    for (const auto& db : phones())
        EXPECT_TRUE(phoneMembers(db, playlistID).isEmpty());
}
