// Adding songs and groups to a library playlist, the result messages,
// removing songs from a playlist and deleting playlists: the media database,
// the playlist collection and both phones' copies.
#include "MediaOpsTestSupport.h"

#include "OBLTaskQueue.h"

using namespace mediaopstest;

namespace {

QString addResult(const char* key, qint64 inserted, qint64 existed)
{
    QVariantMap info{{QStringLiteral("[NUMBER]"), QString::number(inserted)},
                     {QStringLiteral("[PLAYLISTNAME]"), QStringLiteral("Mum's")}};
    if (existed > 0)
        info.insert(QStringLiteral("[NUMBER2]"), QString::number(existed));
    return PCMesssageTransition::messageTransition(text(key), info);
}

QString alreadyThere(const char* key)
{
    return text(key).replace(QLatin1String("%@"), QStringLiteral("Mum's"));
}

} // namespace

class desktopPlaylistMembership : public MediaOpsTest
{
};

TEST_F(desktopPlaylistMembership, addingThreeSongsOnePresentInsertsTwoEverywhere)
{
    addSong(QStringLiteral("song-d"));
    const QString message = addResult("SONGS_HAVE_BEEN_ADDED", 2, 1);
    ASSERT_FALSE(message.isEmpty());
    presenter->answer(message, 1);
    PostedNames posted(presenter, {QStringLiteral("PC_NOTIFICATIONADDMUSICTOPLAYLIST")});

    TaskDouble task;
    operation->addMusicToPlaylistOp(songItems({QStringLiteral("song-a"), QStringLiteral("song-c"), QStringLiteral("song-d")}),
                                    playlistID, task);

    const QStringList expected{QStringLiteral("song-a"), QStringLiteral("song-b"), QStringLiteral("song-c"),
                               QStringLiteral("song-d")};
    EXPECT_EQ(libraryMembers(playlistID), expected);
    EXPECT_EQ(sorted(PCPlaylistCollection::sharedPCPlaylistCollection()->fetchMusicsFromPlaylistCollection(playlistID)),
              expected);
    for (const auto& db : phones()) {
        EXPECT_EQ(phoneMembers(db, playlistID), expected);
        EXPECT_GT(phoneDate(db, playlistID), 0);
    }
    EXPECT_GT(libraryDate(playlistID), 0);
    EXPECT_EQ(task.progress, (QList<double>{100.0 / 3, 200.0 / 3, 100.0}));
    EXPECT_EQ(task.finishes, 1);
    EXPECT_FALSE(task.finishedWithBreak);
    // The notification comes first, then the one box.
    const auto posts = posted.posts();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(std::any_cast<QString>(posts.first().object), playlistID);
    EXPECT_EQ(posts.first().boxesBefore, 0);
    const auto requests = presenter->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().key, message);
    EXPECT_EQ(requests.front().title, text("Playlistupdated"));
}

TEST_F(desktopPlaylistMembership, resultMessageFollowsInsertedAndExistingCounts)
{
    struct Case
    {
        bool isAdded;
        qint64 inserted, existed;
        QString message; // empty: no box
    };
    const Case cases[] = {
        {true, 1, 0, addResult("ADDTOPLATLIST_RESULT", 1, 0)},
        {true, 1, 1, addResult("SONG_HAS_BEEN_ADDED", 1, 1)},
        {true, 1, 3, addResult("SONG_HAS_BEEN_ADDED2", 1, 3)},
        {true, 4, 0, addResult("ADDSTOPLATLIST_RESULT", 4, 0)},
        {true, 4, 1, addResult("SONGS_HAVE_BEEN_ADDED", 4, 1)},
        {true, 4, 2, addResult("SONGS_HAVE_BEEN_ADDED2", 4, 2)},
        {false, 0, 1, alreadyThere("THIS_SONG_IS_ALREADY")},
        {false, 0, 2, alreadyThere("THIS_SONGS_IS_ALREADY")},
        {false, 0, 0, QString()},
    };
    for (const Case& c : cases) {
        presenter = OBLScriptedPresenter::install();
        if (!c.message.isEmpty())
            presenter->answer(c.message, 1);
        PostedNames posted(presenter, {QStringLiteral("PC_NOTIFICATIONADDMUSICTOPLAYLIST")});
        PCMediaOperation::postAddMusicToPlaylist(c.isAdded, playlistID, QStringLiteral("Mum's"), c.inserted, c.existed);
        EXPECT_EQ(posted.names().size(), 1) << c.message.toStdString();
        const auto requests = presenter->requests();
        ASSERT_EQ(requests.size(), c.message.isEmpty() ? 0u : 1u) << c.message.toStdString();
        if (!c.message.isEmpty()) {
            EXPECT_FALSE(c.message.contains(u'[')) << c.message.toStdString();
            EXPECT_EQ(requests.front().key, c.message);
        }
    }
}

TEST_F(desktopPlaylistMembership, onePresentSongChangesNothingAndSaysSo)
{
    presenter->answer(alreadyThere("THIS_SONG_IS_ALREADY"), 1);
    TaskDouble task;
    operation->addMusicToPlaylistOp(songItems({QStringLiteral("song-a")}), playlistID, task);
    EXPECT_EQ(libraryMembers(playlistID), (QStringList{QStringLiteral("song-a"), QStringLiteral("song-b")}));
    EXPECT_EQ(libraryDate(playlistID), 0);
    for (const auto& db : phones())
        EXPECT_EQ(phoneDate(db, playlistID), 0);
    EXPECT_EQ(presenter->requests().size(), 1u);
}

TEST_F(desktopPlaylistMembership, groupsAddEveryMatchingSongButNeverThePlaylistItself)
{
    const QString target = media()->insertIntoPlaylist(QStringLiteral("T-1"), QStringLiteral("Target"),
                                                       PCMediaDatabase::defaultRootID, 0, {});
    QStringList genreAlbum;
    for (int i = 0; i < 5; ++i) {
        genreAlbum.append(QStringLiteral("r-b-%1").arg(i));
        addSong(genreAlbum.last(), QStringLiteral("B"), QStringLiteral("R"));
    }
    addSong(QStringLiteral("r-other"), QStringLiteral("Other"), QStringLiteral("R"));
    addSong(QStringLiteral("s-b"), QStringLiteral("B"), QStringLiteral("S"));
    presenter->answer(PCMesssageTransition::messageTransition(
                          text("ADDSTOPLATLIST_RESULT"),
                          {{QStringLiteral("[NUMBER]"), QStringLiteral("7")}, {QStringLiteral("[PLAYLISTNAME]"), QStringLiteral("Target")}}),
                      1);

    // The album within the genre, the target itself, and playlist P.
    TaskDouble task;
    operation->addMusicGroupToPlaylistOp({group(20, QStringLiteral("B"), QStringLiteral("R")), group(3, target),
                                          group(3, playlistID)},
                                         target, task);
    QStringList expected = genreAlbum;
    expected << QStringLiteral("song-a") << QStringLiteral("song-b");
    EXPECT_EQ(libraryMembers(target), sorted(expected));
    for (const auto& db : phones())
        EXPECT_EQ(phoneMembers(db, target), sorted(expected));
    EXPECT_EQ(task.progress.last(), 100.0);

    // A drop of the same album within the genre adds its five songs too.
    presenter->answer(text("THIS_SONGS_IS_ALREADY").replace(QLatin1String("%@"), QStringLiteral("Target")), 1);
    operation->dragMusicDetailGroupToPlaylist({group(20, QStringLiteral("B"), QStringLiteral("R"))}, target);
    EXPECT_EQ(libraryMembers(target), sorted(expected));
}

TEST_F(desktopPlaylistMembership, cancelKeepsTheSongsAddedAndShowsTheResultAtOnce)
{
    QStringList ids;
    for (int i = 0; i < 5; ++i) {
        ids.append(QStringLiteral("new-%1").arg(i));
        addSong(ids.last());
    }
    presenter->answer(addResult("ADDSTOPLATLIST_RESULT", 2, 0), 1);
    TaskDouble task;
    task.cancelAfter = 2;
    operation->addMusicToPlaylistOp(songItems(ids), playlistID, task);
    EXPECT_EQ(libraryMembers(playlistID),
              (QStringList{QStringLiteral("new-0"), QStringLiteral("new-1"), QStringLiteral("song-a"), QStringLiteral("song-b")}));
    for (const auto& db : phones())
        EXPECT_EQ(phoneMembers(db, playlistID), libraryMembers(playlistID));
    EXPECT_TRUE(task.finishedWithBreak);
    EXPECT_EQ(presenter->requests().size(), 1u);
}

TEST_F(desktopPlaylistMembership, removingSongsFromAPlaylistAsksFirst)
{
    const QString message = text("REMOVE_FILES_PLAYLIST");
    PostedNames posted(presenter, {QStringLiteral("PC_NOTIFICATION_REMOVEMUSICFROMPLAYLIST")});
    presenter->answer(message, 0);
    EXPECT_FALSE(operation->removeMusicFromPlaylist(songItems({QStringLiteral("song-a"), QStringLiteral("song-b")}), playlistID));
    EXPECT_EQ(libraryMembers(playlistID), (QStringList{QStringLiteral("song-a"), QStringLiteral("song-b")}));
    for (const auto& db : phones()) {
        EXPECT_EQ(phoneMembers(db, playlistID), libraryMembers(playlistID));
        EXPECT_EQ(phoneDate(db, playlistID), 0);
    }
    EXPECT_EQ(libraryDate(playlistID), 0);
    EXPECT_TRUE(posted.names().isEmpty());

    // With OK, a list longer than one statement binds, quotes and all.
    QStringList many{QStringLiteral("song-a"), QStringLiteral("it's")};
    media()->addMediaToPlaylist(QStringLiteral("it's"), playlistID);
    for (const auto& db : phones())
        db->addMusicToPlaylist(QStringLiteral("it's"), playlistID);
    for (int i = 0; i < 2100; ++i)
        many.append(QStringLiteral("missing-%1").arg(i));
    presenter->answer(message, 1);
    EXPECT_TRUE(operation->removeMusicFromPlaylist(songItems(many), playlistID));
    EXPECT_EQ(libraryMembers(playlistID), QStringList{QStringLiteral("song-b")});
    EXPECT_EQ(PCPlaylistCollection::sharedPCPlaylistCollection()->fetchMusicsFromPlaylistCollection(playlistID),
              QStringList{QStringLiteral("song-b")});
    for (const auto& db : phones()) {
        EXPECT_EQ(phoneMembers(db, playlistID), QStringList{QStringLiteral("song-b")});
        EXPECT_GT(phoneDate(db, playlistID), 0);
    }
    EXPECT_GT(libraryDate(playlistID), 0);
    EXPECT_EQ(posted.names(), QStringList{QStringLiteral("PC_NOTIFICATION_REMOVEMUSICFROMPLAYLIST")});
}

TEST_F(desktopPlaylistMembership, deletingTwoPlaylistsAsksOnceAndMarksEveryPhoneCopy)
{
    const QString second = media()->insertIntoPlaylist(QStringLiteral("P-2"), QStringLiteral("Second"),
                                                       PCMediaDatabase::defaultRootID, 0, {});
    media()->addMediaToPlaylist(QStringLiteral("song-c"), second);
    for (const auto& db : phones()) {
        db->createDevicePlaylist(QStringLiteral("Second"), second, 0, 0, 0);
        db->addMusicToPlaylist(QStringLiteral("song-c"), second);
    }
    presenter->answer(text("DELETE_PLAYLISTS"), 1);
    PostedNames posted(presenter, {QStringLiteral("PC_NOTIFICATION_REMOVEPLAYLIST")});

    EXPECT_TRUE(operation->removeMusicPlaylist({group(3, playlistID), group(3, second)}));

    const auto requests = presenter->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().title, text("DIALOGTITLE_DELETEPLAYLISTS"));
    EXPECT_EQ(posted.names(), QStringList{QStringLiteral("PC_NOTIFICATION_REMOVEPLAYLIST")});
    for (const QString& id : {playlistID, second}) {
        EXPECT_FALSE(media()->queryMusicPlaylistWithPlaylistID(id));
        EXPECT_TRUE(libraryMembers(id).isEmpty());
        for (const auto& db : phones()) {
            EXPECT_TRUE(phoneMembers(db, id).isEmpty());
            auto rows = db->executeQuery(QStringLiteral("SELECT playlistState FROM devicePlaylist WHERE id = ?"), {id});
            ASSERT_TRUE(rows && rows->next());
            EXPECT_EQ(rows->intForColumn(QStringLiteral("playlistState")), 0);
        }
    }
}

TEST_F(desktopPlaylistMembership, aQueuedAddRunsOnTheTaskQueue)
{
    presenter->answer(addResult("ADDTOPLATLIST_RESULT", 1, 0), 1);
    operation->addMusicToPlaylist(songItems({QStringLiteral("song-c")}), playlistID);
    QElapsedTimer limit;
    limit.start();
    while ((!OBLTaskQueue::sharedOBLTaskQueue()->operations().empty() || presenter->requests().empty())
           && limit.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        OBLMainThread::runPending();
    }
    // The result box's window, answered on the task's thread, is closed on
    // the main thread: what that thread was handed before the task ended.
    OBLMainThread::runPending();
    EXPECT_EQ(libraryMembers(playlistID),
              (QStringList{QStringLiteral("song-a"), QStringLiteral("song-b"), QStringLiteral("song-c")}));
    for (const auto& db : phones())
        EXPECT_EQ(phoneMembers(db, playlistID), libraryMembers(playlistID));
    ASSERT_EQ(presenter->requests().size(), 1u);
    EXPECT_EQ(presenter->requests().front().key, addResult("ADDTOPLATLIST_RESULT", 1, 0));
}
