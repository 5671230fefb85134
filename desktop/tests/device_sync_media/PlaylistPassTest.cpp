// The two-way playlist pass of a full synchronisation and the playlist-only
// synchronisation, on the folder phone's real playlist files with the real
// playlist engine, the library's media database and two phones' sync
// databases.
#include "SyncMediaTestSupport.h"

#include "DCError.h"
#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "PCDeviceImport.h"
#include "PCDeviceMusic.h"

using namespace syncmediatest;

namespace {

class PlaylistPassTest : public SyncMediaTest
{
protected:
    // A library playlist known to this phone's database.
    void libraryPlaylist(const QString& id, const QString& name, double syncDate, int state = 1)
    {
        PCMediaDatabase::sharedPCMediaDatabase()->insertIntoPlaylist(id, name, PCMediaDatabase::defaultRootID, 0, {});
        ASSERT_TRUE(database->createDevicePlaylist(name, id, 1'600'000'000.0, syncDate, -1));
        if (state != 1) {
            ASSERT_TRUE(database->executeUpdate(QStringLiteral("UPDATE devicePlaylist SET playlistState = ? WHERE id = ?"),
                                                {state, id}));
        }
    }
    // A playlist file on the phone; its songs by phone path.
    void phonePlaylist(const QString& name, qint64 id, const QStringList& songs = {})
    {
        auto playlist = std::make_shared<DevicePlaylist>();
        playlist->setIsNew(true);
        playlist->setPlaylistName(name);
        playlist->setDevicePlaylistID(id);
        playlist->setHostPlaylistID(QStringLiteral("phone-made-%1").arg(id));
        QList<PCDeviceMusicPtr> musics;
        for (const QString& path : songs) {
            auto music = std::make_shared<PCDeviceMusic>();
            music->setDeviceMediaPath(path);
            music->setType(1);
            music->setSize(quint64(QFileInfo(device->hostPathOf(path)).size()));
            musics.append(music);
        }
        playlist->setMusics(musics);
        OBLError error;
        ASSERT_TRUE(device->addDevicePlaylist(playlist, &error)) << qPrintable(error.localizedDescription());
    }
    QStringList phonePlaylistNames() const
    {
        QStringList names;
        for (const auto& playlist : device->devicePlaylists(true).value_or(DevicePlaylistList()))
            names.append(playlist->playlistName());
        names.sort();
        return names;
    }
    // devicePlaylist rows of a database as "<name> <syncDate != 0> <state>".
    static QStringList rowsOf(const PCDeviceSyncDatabasePtr& db)
    {
        QStringList rows;
        auto result = db->executeQuery(QStringLiteral("SELECT * FROM devicePlaylist ORDER BY playlistName"));
        while (result && result->next())
            rows.append(QStringLiteral("%1 %2 %3")
                            .arg(result->stringForColumn(QStringLiteral("playlistName")))
                            .arg(result->doubleForColumn(QStringLiteral("playlistSyncDate")) != 0 ? "synced" : "never")
                            .arg(result->intForColumn(QStringLiteral("playlistState"))));
        return rows;
    }
    static bool inLibrary(const QString& id)
    {
        auto rows = PCMediaDatabase::sharedPCMediaDatabase()->executeQuery(
            QStringLiteral("SELECT id FROM musicPlaylist WHERE id = ?"), {id});
        return rows && rows->next();
    }
};

TEST_F(PlaylistPassTest, newSelectedPlaylistsAreSentTheSameNameOnesWithThePhonesID)
{
    phonePlaylist(QStringLiteral("Road"), 7);
    libraryPlaylist(QStringLiteral("P-road"), QStringLiteral("Road"), 0);
    libraryPlaylist(QStringLiteral("P-new"), QStringLiteral("New"), 0);
    libraryPlaylist(QStringLiteral("P-idle"), QStringLiteral("Idle"), 0);

    ASSERT_TRUE(operation->syncDevicePlaylist_2({QStringLiteral("P-road"), QStringLiteral("P-new")}, record, 1));
    ASSERT_EQ(device->playlistRequests.size(), 2);
    const auto& road = device->playlistRequests.at(0);
    EXPECT_EQ(road.name, QStringLiteral("Road"));
    EXPECT_EQ(road.devicePlaylistID, 7);
    EXPECT_EQ(road.lastSyncedDate, QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
    const auto& fresh = device->playlistRequests.at(1);
    EXPECT_EQ(fresh.name, QStringLiteral("New"));
    EXPECT_EQ(fresh.devicePlaylistID, -1);
    EXPECT_EQ(phonePlaylistNames(), (QStringList{QStringLiteral("New"), QStringLiteral("Road")}));
    EXPECT_EQ(rowsOf(database), (QStringList{QStringLiteral("Idle never 1"), QStringLiteral("New synced 1"),
                                             QStringLiteral("Road synced 1")}));
    EXPECT_TRUE(device->importedPlaylists.isEmpty());
    EXPECT_FALSE(isErrorSet(record->error()));
}

TEST_F(PlaylistPassTest, thePolicyFollowsTheOptionAndAPlaylistOnlySyncAlwaysLetsThePhoneWin)
{
    libraryPlaylist(QStringLiteral("P-1"), QStringLiteral("One"), 0);
    for (const auto& [option, policy] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{3, 2}}) {
        ASSERT_TRUE(database->executeUpdate(QStringLiteral("UPDATE devicePlaylist SET playlistSyncDate = 0")));
        device->playlistRequests.clear();
        ASSERT_TRUE(operation->syncDevicePlaylist_2({QStringLiteral("P-1")}, record, option));
        ASSERT_EQ(device->playlistRequests.size(), 1);
        EXPECT_EQ(device->playlistRequests.first().policy, policy) << option;
    }

    device->playlistRequests.clear();
    operation->syncPlaylist({QStringLiteral("P-1")});
    EXPECT_EQ(phone->deviceState(), 5);
    ASSERT_TRUE(pumpUntil([&] { return !operation->isSyncing() && phone->deviceState() == 3; }));
    ASSERT_EQ(device->playlistRequests.size(), 1);
    EXPECT_EQ(device->playlistRequests.first().policy, 2);
}

TEST_F(PlaylistPassTest, deselectedAndLibraryDeletedPlaylistsLeaveThePhoneAndAreNotImportedBack)
{
    phonePlaylist(QStringLiteral("Old"), 11);
    phonePlaylist(QStringLiteral("Gone"), 12);
    libraryPlaylist(QStringLiteral("P-old"), QStringLiteral("Old"), 1'650'000'000.0);
    libraryPlaylist(QStringLiteral("P-gone"), QStringLiteral("Gone"), 1'650'000'000.0, 0);

    ASSERT_TRUE(operation->syncDevicePlaylist_2({}, record, 1));
    ASSERT_EQ(device->playlistRequests.size(), 2);
    for (const auto& request : device->playlistRequests) {
        EXPECT_TRUE(request.isDeleted) << qPrintable(request.name);
        EXPECT_EQ(request.policy, 2);
    }
    EXPECT_TRUE(phonePlaylistNames().isEmpty());
    EXPECT_TRUE(device->importedPlaylists.isEmpty());
    // The live one waits to be sent again; the deleted one is forgotten.
    EXPECT_EQ(rowsOf(database), QStringList{QStringLiteral("Old never 1")});
}

TEST_F(PlaylistPassTest, aPlaylistDeletedOnThePhoneLeavesTheLibraryAndTheRecords)
{
    libraryPlaylist(QStringLiteral("P-lost"), QStringLiteral("Lost"), 1'650'000'000.0);
    ASSERT_TRUE(database->addMusicToPlaylist(QStringLiteral("song-1"), QStringLiteral("P-lost")));
    int posted = 0;
    const auto observer = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_REMOVEPLAYLIST), [&](const OBLNotification&) { ++posted; });

    ASSERT_TRUE(operation->syncDevicePlaylist_2({QStringLiteral("P-lost")}, record, 1));
    settle();
    OBLNotificationCenter::defaultCenter()->removeObserver(observer);
    EXPECT_EQ(posted, 1);
    EXPECT_FALSE(inLibrary(QStringLiteral("P-lost")));
    EXPECT_TRUE(rowsOf(database).isEmpty());
    auto members = database->executeQuery(QStringLiteral("SELECT * FROM devicePlaylistIDs"));
    EXPECT_FALSE(members && members->next());
    EXPECT_TRUE(operation->isPlaylistUpdated());
}

TEST_F(PlaylistPassTest, anUnknownPhonePlaylistIsImportedOnceAndWaitsForTheOtherPhone)
{
    const auto other = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(QStringLiteral("OTHER-PHONE"));
    ASSERT_TRUE(other);
    const QString song = phoneSong(QStringLiteral("mobile/music/Mix/one.wav"));
    phonePlaylist(QStringLiteral("Mix"), 21, {song});
    phonePlaylist(QStringLiteral("Known"), 22);
    libraryPlaylist(QStringLiteral("P-known"), QStringLiteral("Known"), 0);

    // The second pass runs with the selection a full synchronisation's end
    // left: the imported playlist joined it.
    ASSERT_TRUE(operation->syncDevicePlaylist_2({}, record, 1));
    ASSERT_TRUE(operation->syncDevicePlaylist_2(operation->importedPlaylist(), record, 1));
    EXPECT_FALSE(isErrorSet(record->error())) << qPrintable(record->error().localizedDescription());
    EXPECT_EQ(phonePlaylistNames(), (QStringList{QStringLiteral("Known"), QStringLiteral("Mix")}));
    EXPECT_EQ(device->importedPlaylists, QStringList{QStringLiteral("Mix")});
    const QString id = PCDeviceImport::playlistIDForDevicePlaylist(kPhoneUUID, 21);
    EXPECT_TRUE(inLibrary(id));
    EXPECT_TRUE(operation->importedPlaylist().contains(id));
    EXPECT_EQ(rowsOf(database), (QStringList{QStringLiteral("Known never 1"), QStringLiteral("Mix synced 1")})) << qPrintable(rowsOf(database).join(u';'));
    EXPECT_EQ(rowsOf(other), QStringList{QStringLiteral("Mix never 1")});
    // The song came once, and the playlist holds it.
    EXPECT_EQ(allRecords().size(), 1);
    EXPECT_EQ(localDeviceRows(), QStringList{musicTarget(song) + QStringLiteral(" <- ") + song});
    auto members = PCMediaDatabase::sharedPCMediaDatabase()->executeQuery(
        QStringLiteral("SELECT musicID FROM musicPlaylistIDs WHERE playlistID = ?"), {id});
    ASSERT_TRUE(members && members->next());
    EXPECT_EQ(members->stringForColumn(QStringLiteral("musicID")), allRecords().first()->mediaID().value_or(QString()));
    EXPECT_FALSE(members->next());
}

TEST_F(PlaylistPassTest, anUnavailablePhoneEndsThePassWithNo)
{
    libraryPlaylist(QStringLiteral("P-1"), QStringLiteral("One"), 0);
    device->vanish();
    EXPECT_FALSE(operation->syncDevicePlaylist_2({QStringLiteral("P-1")}, record, 1));
    EXPECT_TRUE(device->playlistRequests.isEmpty());
}

TEST_F(PlaylistPassTest, theReconciliationRecordsThePhonesIDOnItsOwnRowOnly)
{
    phonePlaylist(QStringLiteral("Road"), 7);
    libraryPlaylist(QStringLiteral("P-road"), QStringLiteral("Road"), 1'650'000'000.0);
    libraryPlaylist(QStringLiteral("P-other"), QStringLiteral("Other"), 1'650'000'000.0);
    device->devicePlaylists(true);
    ASSERT_TRUE(operation->syncDevicePlaylist(record));
    auto rows = database->executeQuery(QStringLiteral("SELECT id,devicePlaylistID FROM devicePlaylist ORDER BY id"));
    QStringList ids;
    while (rows && rows->next())
        ids.append(rows->stringForColumn(QStringLiteral("id")) + u'='
                   + QString::number(rows->longLongIntForColumn(QStringLiteral("devicePlaylistID"))));
    EXPECT_EQ(ids, (QStringList{QStringLiteral("P-other=-1"), QStringLiteral("P-road=7")}));
    EXPECT_TRUE(device->importedPlaylists.isEmpty());
}

} // namespace
