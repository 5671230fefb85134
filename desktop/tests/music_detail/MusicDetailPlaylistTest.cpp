// A playlist's detail page: reordering its rows by dragging them within its
// table (also under a search, with members missing from the library), the
// refusal of another table's rows, which songs are in the phone's copy of
// the playlist, and partial status refreshes.
#include "MusicDetailTestSupport.h"

#include <thread>

#include "PCDeviceSyncDatabase.h"
#include "QVMusicDetailPlaylistMap.h"
#include "QVMusicListTVUILogic.h"
#include "QVMusicPasteboard.h"
#include "QVTableViewController.h"

#include <QDropEvent>
#include <QMimeData>

using namespace detailtest;

namespace {

class PlaylistTest : public MusicDetailTest
{
protected:
    QStringList shownIDs(const QString& uuid) const
    {
        QStringList ids;
        for (const auto& song : cell(uuid)->songsArr())
            ids.append(song->musicUUID());
        return ids;
    }

    // The drop of these rows of a playlist's table onto a row of a table.
    static bool drop(QVMusicDetailCellViewController* target, const QString& fromPlaylist, const QList<int>& rows,
                     int row, Qt::DropAction* validated = nullptr)
    {
        QMimeData data;
        QVMusicPasteboard::writeSongs(data, {}, fromPlaylist, rows);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QVTableViewController* controller = target->tableVC();
        if (validated)
            *validated = controller->tableViewValidateDrop(target->tableView(), &event, row, false);
        return controller->tableViewAcceptDrop(target->tableView(), &event, row, false);
    }

    static QStringList members(const QString& playlistID)
    {
        return PCPlaylistCollection::sharedPCPlaylistCollection()->fetchMusicsFromPlaylistCollection(playlistID);
    }
};

QStringList pick(const QStringList& ids, const QList<int>& order)
{
    QStringList out;
    for (int index : order)
        out.append(ids.at(index));
    return out;
}

} // namespace

TEST_F(PlaylistTest, rowsDroppedInTheirTableMoveSelectAndStayAfterAReload)
{
    const QStringList songs = addAlbum(QStringLiteral("Five"), 5);
    MusicModelsSupport::addPlaylist(QStringLiteral("PL-5"), QStringLiteral("Five songs"), songs);
    ASSERT_EQ(members(QStringLiteral("PL-5")), songs);
    open(QVMusicGroupContent::TypePlaylist, QStringLiteral("PL-5"), QStringLiteral("Five songs"));
    QVMusicDetailCellViewController* list = cell(QStringLiteral("PL-5"));
    ASSERT_NE(list, nullptr);

    Qt::DropAction validated = Qt::IgnoreAction;
    EXPECT_TRUE(drop(list, QStringLiteral("PL-5"), {0, 1}, 4, &validated));
    EXPECT_EQ(validated, Qt::CopyAction);
    const QStringList expected = pick(songs, {2, 3, 0, 1, 4});
    EXPECT_EQ(shownIDs(QStringLiteral("PL-5")), expected);
    EXPECT_EQ(selectedRows(list), rows(2, 3));
    EXPECT_EQ(members(QStringLiteral("PL-5")), expected);

    page->notifyMediaRemovedFromPlayist(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_REMOVEMUSICFROMPLAYLIST"), 0));
    ASSERT_TRUE(spinUntil([&] { return settled() && shownIDs(QStringLiteral("PL-5")) == expected; }));
}

TEST_F(PlaylistTest, aReorderUnderASearchKeepsTheHiddenAndMissingMembersInPlace)
{
    QStringList ids;
    for (const char* name : {"keep 1", "hide 1", "keep 2", "keep 3", "hide 2", "keep 4"}) {
        const QString id = QString::fromLatin1(name).replace(u' ', u'-');
        MusicModelsSupport::addSong(MusicModelsSupport::Song(id).named(QString::fromLatin1(name)).onAlbum(QStringLiteral("Mix")));
        ids.append(id);
    }
    MusicModelsSupport::save();
    PCMapPool::clearMediaCollection(0);
    ids.insert(3, QStringLiteral("gone")); // keep-1 hide-1 keep-2 gone keep-3 hide-2 keep-4
    MusicModelsSupport::addPlaylist(QStringLiteral("PL-7"), QStringLiteral("Seven"), ids);
    open(QVMusicGroupContent::TypePlaylist, QStringLiteral("PL-7"), QStringLiteral("Seven"));
    page->search(QStringLiteral("keep"));
    ASSERT_TRUE(spinUntil([&] { return settled() && cell(QStringLiteral("PL-7"))->songsArr().size() == 4; }));

    EXPECT_TRUE(drop(cell(QStringLiteral("PL-7")), QStringLiteral("PL-7"), {0, 1}, 4));
    EXPECT_EQ(shownIDs(QStringLiteral("PL-7")), (QStringList{QStringLiteral("keep-3"), QStringLiteral("keep-4"),
                                                             QStringLiteral("keep-1"), QStringLiteral("keep-2")}));
    EXPECT_EQ(members(QStringLiteral("PL-7")),
              (QStringList{QStringLiteral("keep-3"), QStringLiteral("hide-1"), QStringLiteral("keep-4"),
                           QStringLiteral("gone"), QStringLiteral("keep-1"), QStringLiteral("hide-2"),
                           QStringLiteral("keep-2")}));
}

TEST_F(PlaylistTest, rowsOfAnotherTableAreRefusedAtValidation)
{
    const QStringList songs = addAlbum(QStringLiteral("Three"), 3);
    MusicModelsSupport::addPlaylist(QStringLiteral("PL-3"), QStringLiteral("Three"), songs);
    open(QVMusicGroupContent::TypePlaylist, QStringLiteral("PL-3"), QStringLiteral("Three"));
    Qt::DropAction validated = Qt::CopyAction;
    EXPECT_FALSE(drop(cell(QStringLiteral("PL-3")), QStringLiteral("PL-other"), {0}, 2, &validated));
    EXPECT_EQ(validated, Qt::IgnoreAction);
    EXPECT_EQ(members(QStringLiteral("PL-3")), songs);

    // Onto an album's table, a playlist's rows are refused too.
    open(QVMusicGroupContent::TypeAlbum, QStringLiteral("Three"));
    EXPECT_FALSE(drop(cell(QStringLiteral("Three")), QStringLiteral("PL-3"), {0}, 2, &validated));
    EXPECT_EQ(validated, Qt::IgnoreAction);
}

TEST_F(PlaylistTest, thePhoneCopyHoldsASongByItsPhonePathAndASongWithoutRowByNameAndSize)
{
    // Two songs of one file name and size in two albums; the phone holds
    // both files, its copy of the playlist only the first.
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto x = addRecord(QStringLiteral("song-x"), kSong, writeFile(musicFolder + QStringLiteral("/X"), QStringLiteral("01 Track 1.mp3"), 150));
    const auto y = addRecord(QStringLiteral("song-y"), kSong, writeFile(musicFolder + QStringLiteral("/Y"), QStringLiteral("01 Track 1.mp3"), 150));
    const auto z = addRecord(QStringLiteral("song-z"), kSong, writeFile(musicFolder, QStringLiteral("z.mp3"), 170));
    PCMapPool::clearMediaCollection(0);
    const QString xOnPhone = kMount + QStringLiteral("/mobile/music/X/01 Track 1.mp3");
    const QString yOnPhone = kMount + QStringLiteral("/mobile/music/Y/01 Track 1.mp3");
    for (const auto& [song, path] : {std::pair{x, xOnPhone}, std::pair{y, yOnPhone}}) {
        QDir().mkpath(QFileInfo(device->hostPathOf(path)).path());
        ASSERT_TRUE(QFile::copy(song->mediaPath().value(), device->hostPathOf(path)));
        ASSERT_TRUE(database->insertIntoLocalDeviceWithFileID(song->mediaID().value(), song->mediaPath().value(), 0,
                                                               path, 0, QString()));
    }
    QDir().mkpath(phoneFolder + QStringLiteral("/other"));
    ASSERT_TRUE(QFile::copy(z->mediaPath().value(), phoneFolder + QStringLiteral("/other/Z.MP3")));
    device->setPlaylists({phonePlaylist(QStringLiteral("Road"), {xOnPhone, kMount + QStringLiteral("/other/Z.MP3")})});
    ASSERT_TRUE(database->createDevicePlaylist(QStringLiteral("Road"), QStringLiteral("PL-R"), 0, 0, 1));
    MusicModelsSupport::addPlaylist(QStringLiteral("PL-R"), QStringLiteral("Road"),
                                    {QStringLiteral("song-x"), QStringLiteral("song-y"), QStringLiteral("song-z")});
    ASSERT_LE(pool()->fetchPlaylistMapStatus(QStringLiteral("PL-R")), 0);

    open(QVMusicGroupContent::TypePlaylist, QStringLiteral("PL-R"), QStringLiteral("Road"));
    QMap<QString, int> statuses;
    for (const auto& song : cell(QStringLiteral("PL-R"))->songsArr())
        statuses.insert(song->musicUUID(), song->musicMapStatus());
    EXPECT_EQ(statuses, (QMap<QString, int>{{QStringLiteral("song-x"), 1}, {QStringLiteral("song-y"), 0},
                                           {QStringLiteral("song-z"), 1}}));

    // The library playlist renamed since it was sent has no copy.
    QVMusicGroupContent renamed;
    renamed.setUuid(QStringLiteral("PL-R"));
    renamed.setMusicPlaylist(QStringLiteral("Road trip"));
    EXPECT_FALSE(QVMusicDetailPlaylistMap::isPlaylistMaped(renamed, 0).isMapped());
    (void)store;
}

TEST_F(PlaylistTest, aPartialRefreshUpdatesTheNamedSongsOnly)
{
    const QStringList ids = addAlbum(QStringLiteral("Pool"), 2);
    open(QVMusicGroupContent::TypeAlbum, QStringLiteral("Pool"));
    const PCMusicContentList songs = cell(QStringLiteral("Pool"))->songsArr();
    ASSERT_EQ(songs.size(), 2);
    for (const auto& song : songs)
        song->setMusicMapStatus(7);
    const auto refreshed = [&](const QString& id) {
        auto item = std::make_shared<PCMusicContent>();
        item->setMusicUUID(id);
        return PCMapItem(item);
    };

    // Related items alone refresh nothing.
    page->updatePartialMapStatus(PCPartialMapChange{{}, {refreshed(ids[1])}});
    page->backgroundQueue().waitUntilAllOperationsAreFinished();
    NotificationLog::settle();
    EXPECT_EQ(songs[1]->musicMapStatus(), 7);

    // As the pool reports it: from a worker, while the main thread waits.
    std::thread reporter([&] { page->updatePartialMapStatus(PCPartialMapChange{{refreshed(ids[0])}, {}}); });
    reporter.join();
    const int expected = pool()->fetchMusicMapStatus(ids[0]);
    ASSERT_NE(expected, 7);
    ASSERT_TRUE(spinUntil([&] { return songs[0]->musicMapStatus() == expected; }));
    EXPECT_EQ(songs[1]->musicMapStatus(), 7);
}
