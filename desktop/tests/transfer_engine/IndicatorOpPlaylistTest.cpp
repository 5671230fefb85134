// Playlist tasks: the scripted phone replays the sync's callbacks, the
// engine keeps the real sync database in step.
#include "EngineTestSupport.h"

#include "PCDeviceMediaData.h"
#include "PCDeviceMediaSyncOption.h"

namespace enginetest {
namespace {

using Kind = DeviceCallback::Kind;

DeviceCallbackSequence replayOf(int operation, const QList<OBLError>& songs)
{
    DeviceCallbackSequence sequence{{Kind::Start, operation, {}}};
    for (const OBLError& error : songs)
        sequence.append({Kind::Item, {}, error});
    sequence.append({Kind::Finish, operation, {}});
    return sequence;
}

class IndicatorOpPlaylistTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Song c's file is gone: the pool asks about it, the answer keeps it.
        presenter->answer(text("IDS_Unexist_File"), 0);
        // P1: songs a, b and c of the library, only a recorded on the phone;
        // P2: five songs already recorded on the phone.
        ASSERT_TRUE(database->createDevicePlaylist(QStringLiteral("P1"), QStringLiteral("PL-1"), 100, 0, 11));
        for (const char* id : {"song-a", "song-b", "song-c"})
            database->addMusicToPlaylist(QString::fromLatin1(id), QStringLiteral("PL-1"));
        ASSERT_TRUE(database->createDevicePlaylist(QStringLiteral("P2"), QStringLiteral("PL-2"), 100, 0, 12));
        for (int i = 4; i <= 8; ++i) {
            const QString id = QStringLiteral("m%1").arg(i);
            database->addMusicToPlaylist(id, QStringLiteral("PL-2"));
            database->insertIntoLocalDevice(id, QStringLiteral("/host/%1.mp3").arg(id), 1.0,
                                            QStringLiteral("/sdcard/mobile/music/%1.mp3").arg(id), 1.0,
                                            QStringLiteral(""));
        }
    }

    QVariantMap wholeTask(const QStringList& names, bool remove = false) const
    {
        return {{PCDeviceTaskKey::device, QVariant::fromValue(phone)},
                {PCDeviceTaskKey::playlists, names},
                {remove ? PCDeviceTaskKey::removeWholePlaylist : PCDeviceTaskKey::syncWholePlaylist, true},
                {PCDeviceTaskKey::userData, QVariantList{1}}};
    }
    QVariantMap songTask(const QString& name, const QStringList& ids, bool remove = false) const
    {
        return {{PCDeviceTaskKey::device, QVariant::fromValue(phone)},
                {PCDeviceTaskKey::musics, ids},
                {PCDeviceTaskKey::playlistName, name},
                {remove ? PCDeviceTaskKey::removeWholePlaylist : PCDeviceTaskKey::syncWholePlaylist, false},
                {PCDeviceTaskKey::userData, QVariantList{1}}};
    }
    void replay(const QString& name, const DeviceCallbackSequence& sequence)
    {
        device->script({{.operation = QStringLiteral("syncPlaylist"),
                         .arguments = {name, QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("*")},
                         .replay = sequence}});
    }
    QStringList syncedPlaylists() const
    {
        QStringList names;
        for (const DeviceCall& call : device->callLog()) {
            if (call.operation == u"syncPlaylist")
                names.append(call.arguments.join(u' '));
        }
        return names;
    }
    // deviceMapPlaylist of a playlist: "musicID path", by path.
    QStringList mapRows(const QString& playlistID) const
    {
        QStringList rows;
        auto result = database->executeQuery(
            QStringLiteral("SELECT musicID, deviceMediaPath FROM deviceMapPlaylist WHERE playlistID = ? "
                           "ORDER BY deviceMediaPath"),
            {playlistID});
        while (result && result->next())
            rows.append(result->stringForColumn(QStringLiteral("musicID")) + u' '
                        + result->stringForColumn(QStringLiteral("deviceMediaPath")));
        return rows;
    }
    double syncDateOf(const QString& playlistID) const
    {
        auto result = database->executeQuery(QStringLiteral("SELECT playlistSyncDate FROM devicePlaylist WHERE id = ?"),
                                             {playlistID});
        return result && result->next() ? result->doubleForColumn(QStringLiteral("playlistSyncDate")) : -1;
    }
    // The music option's playlists, as the phone holds them and as saved.
    QVariantList syncArray(bool saved) const
    {
        if (!saved)
            return phone->deviceMediaDataArray().at(0)->syncOption().syncArray();
        PCSyncDevice reread(device);
        reread.setDeviceUUID(kPhoneUUID);
        database->updateSyncDevice(reread);
        return reread.deviceMediaDataArray().at(0)->syncOption().syncArray();
    }
    int rowCount(const QString& sql, const QVariantList& arguments) const
    {
        auto result = database->executeQuery(sql, arguments);
        return result && result->next() ? result->intForColumnIndex(0) : -1;
    }
    // Where the folder phone puts a library song sent by a playlist sync:
    // where its row says, else "@" and the song's Mac folder, below the
    // phone's music folder.
    QString phonePathOf(const PCMediaFilePtr& song) const
    {
        if (song == songA)
            return QStringLiteral("/sdcard/mobile/music/a.mp3");
        const QFileInfo file(song->mediaPath().value());
        return QStringLiteral("/sdcard/mobile/music") + file.path() + u'/' + file.fileName();
    }
};

TEST_F(IndicatorOpPlaylistTest, wholePlaylistsAreCopied)
{
    replay(QStringLiteral("P1"), replayOf(PlaylistSyncingOperationSyncToDevice, {{}, {}, {}}));
    replay(QStringLiteral("P2"), replayOf(PlaylistSyncingOperationSyncToDevice, {{}, {}, {}, {}, {}}));
    handOver(PCDeviceTaskTypeSyncPlaylist, wholeTask({QStringLiteral("P1"), QStringLiteral("P2")}));
    ASSERT_TRUE(waitForFinishes(1));

    QList<qint64> indexes;
    for (const QVariantMap& update : progress->updates()) {
        EXPECT_EQ(update.value(QStringLiteral("TotalCount")).toLongLong(), 10);
        indexes.append(update.value(QStringLiteral("CurrentIndex")).toLongLong());
    }
    // Each whole playlist counts one more step, without an update of its own.
    EXPECT_EQ(indexes, (QList<qint64>{1, 2, 3, 5, 6, 7, 8, 9}));
    EXPECT_EQ(syncedPlaylists(), (QStringList{"P1 internalStorage 1 NO", "P2 internalStorage 1 NO"}));

    // Copied: the mapping holds the songs as they lie on the phone.
    EXPECT_EQ(mapRows(QStringLiteral("PL-1")),
              (QStringList{QStringLiteral("0 ") + phonePathOf(songA), QStringLiteral("0 ") + phonePathOf(songB),
                           QStringLiteral("0 ") + phonePathOf(songC)}));
    EXPECT_EQ(mapRows(QStringLiteral("PL-2")).size(), 5);
    EXPECT_GT(syncDateOf(QStringLiteral("PL-1")), 0);
    EXPECT_EQ(syncArray(false), (QVariantList{QStringLiteral("PL-1"), QStringLiteral("PL-2")}));
    EXPECT_EQ(syncArray(true), syncArray(false));

    // Songs b and c had no row: they went by their Mac folder (the mapping
    // above). Songs that had a row at that path keep their one row.
    EXPECT_EQ(rowCount(QStringLiteral("SELECT COUNT(*) FROM localDevice WHERE localFileID = ?"), {QStringLiteral("song-a")}), 1);
    EXPECT_EQ(rowCount(QStringLiteral("SELECT COUNT(*) FROM localDevice WHERE deviceFilePath LIKE ?"),
                       {QStringLiteral("%/m4.mp3")}),
              1);
    EXPECT_EQ(progress->count("PC_NOTIFICATION_PROGRESSBAR_FINISHED"), 1);
    EXPECT_EQ(device->callsOf(QStringLiteral("updateM3u")).size(), 2);
}

TEST_F(IndicatorOpPlaylistTest, songsAddedAndRemovedByPath)
{
    // Song a is already mapped (without its phone ID), song b is new.
    database->executeUpdate(QStringLiteral("INSERT INTO deviceMapPlaylist (id,playlistID,musicID,deviceMediaPath,"
                                           "deviceModificationDate,deviceMediaSize) VALUES('old','PL-1',0,?,0,0)"),
                            {phonePathOf(songA)});
    auto songWithID = [](const char* id, qint64 musicID) {
        auto song = std::make_shared<PCDeviceMusic>();
        song->setMediaID(QString::fromLatin1(id));
        song->setMusicID(musicID);
        return QVariant::fromValue(song);
    };
    device->script({{.operation = QStringLiteral("syncPlaylist"),
                     .arguments = {QStringLiteral("P1"), QStringLiteral("*"), QStringLiteral("3"), QStringLiteral("NO")},
                     .replay = {{Kind::Start, PlaylistSyncingOperationAddMusics, {}},
                                {Kind::Item, songWithID("song-a", 77), {}},
                                {Kind::Item, songWithID("song-b", 78), {}},
                                {Kind::Finish, PlaylistSyncingOperationAddMusics, {}}}}});
    handOver(PCDeviceTaskTypeSyncPlaylist, songTask(QStringLiteral("P1"), {QStringLiteral("song-a"), QStringLiteral("song-b")}));
    ASSERT_TRUE(waitForFinishes(1));
    EXPECT_EQ(mapRows(QStringLiteral("PL-1")),
              (QStringList{QStringLiteral("77 ") + phonePathOf(songA), QStringLiteral("78 ") + phonePathOf(songB)}));
    EXPECT_GT(syncDateOf(QStringLiteral("PL-1")), 0);

    device->script({{.operation = QStringLiteral("syncPlaylist"),
                     .arguments = {QStringLiteral("P1"), QStringLiteral("*"), QStringLiteral("4"), QStringLiteral("YES")},
                     .replay = replayOf(PlaylistSyncingOperationRemoveMusics, {{}})}});
    handOver(PCDeviceTaskTypeRemovePlaylist, songTask(QStringLiteral("P1"), {QStringLiteral("song-a")}, true));
    ASSERT_TRUE(waitForFinishes(2));
    EXPECT_EQ(mapRows(QStringLiteral("PL-1")), (QStringList{QStringLiteral("78 ") + phonePathOf(songB)}));
}

TEST_F(IndicatorOpPlaylistTest, deletionKeepsTheLibrarysPlaylist)
{
    // A same-name playlist the library already deleted (state 0), with a
    // member; both playlists mapped; P1 listed as synced.
    database->executeUpdate(QStringLiteral("INSERT INTO devicePlaylist (id,playlistName,playlistModificationDate,"
                                           "playlistSyncDate,playlistState,devicePlaylistID) "
                                           "VALUES('PL-OLD','P1',1,5,0,9)"));
    database->addMusicToPlaylist(QStringLiteral("song-a"), QStringLiteral("PL-OLD"));
    for (const char* id : {"PL-1", "PL-OLD"})
        database->executeUpdate(QStringLiteral("INSERT INTO deviceMapPlaylist (id,playlistID,musicID,deviceMediaPath) "
                                               "VALUES(?,?,1,'/sdcard/x.mp3')"),
                                {QString::fromLatin1(id) + QStringLiteral("-map"), QString::fromLatin1(id)});
    database->executeUpdate(QStringLiteral("UPDATE devicePlaylist SET playlistSyncDate = 7 WHERE id = 'PL-1'"));
    auto option = phone->deviceMediaDataArray().at(0)->syncOption();
    option.setSyncArray({QStringLiteral("PL-1"), QStringLiteral("PL-2")});
    phone->deviceMediaDataArray().at(0)->setSyncOption(option);

    replay(QStringLiteral("P1"), replayOf(PlaylistSyncingOperationDeleteOnDevice, {}));
    handOver(PCDeviceTaskTypeRemovePlaylist, wholeTask({QStringLiteral("P1")}, true));
    ASSERT_TRUE(waitForFinishes(1));

    EXPECT_EQ(syncedPlaylists(), (QStringList{"P1 internalStorage 2 YES"}));
    EXPECT_EQ(syncDateOf(QStringLiteral("PL-1")), 0);
    EXPECT_EQ(rowCount(QStringLiteral("SELECT COUNT(*) FROM devicePlaylistIDs WHERE playlistID = ?"), {QStringLiteral("PL-1")}), 3);
    EXPECT_EQ(syncDateOf(QStringLiteral("PL-OLD")), -1);
    EXPECT_EQ(rowCount(QStringLiteral("SELECT COUNT(*) FROM devicePlaylistIDs WHERE playlistID = ?"), {QStringLiteral("PL-OLD")}), 0);
    EXPECT_TRUE(mapRows(QStringLiteral("PL-1")).isEmpty());
    EXPECT_TRUE(mapRows(QStringLiteral("PL-OLD")).isEmpty());
    EXPECT_EQ(syncArray(false), (QVariantList{QStringLiteral("PL-2")}));
    EXPECT_EQ(syncArray(true), syncArray(false));
    // A removal's progress update closes it.
    ASSERT_FALSE(progress->updates().isEmpty());
    EXPECT_EQ(progress->updates().last().value(QStringLiteral("TotalCount")).toInt(), 1);
}

TEST_F(IndicatorOpPlaylistTest, anErrorCancelsEverythingAfterIt)
{
    const QString failed = QString(text("TRANSFER_FAILED")).replace(QLatin1String("%@"), QLatin1String("[16]"));
    presenter->answer(failed, 1);
    const auto gate = std::make_shared<DeviceGate>();
    device->script({{.operation = QStringLiteral("syncPlaylist"),
                     .arguments = {QStringLiteral("P1"), QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("*")},
                     .gate = gate,
                     .replay = replayOf(PlaylistSyncingOperationSyncToDevice, {{}, createDCError(16), {}})}});
    replay(QStringLiteral("P2"), replayOf(PlaylistSyncingOperationSyncToDevice, {{}}));
    phone->setSendState(1);
    handOver(PCDeviceTaskTypeSyncPlaylist, wholeTask({QStringLiteral("P1"), QStringLiteral("P2")}));
    ASSERT_TRUE(gate->waitForArrivals(1));
    // Waits behind the failing task, and is never run.
    handOver(PCDeviceTaskTypeSyncPlaylist, wholeTask({QStringLiteral("P2")}));
    gate->open();
    ASSERT_TRUE(waitForFinishes(2));

    EXPECT_EQ(syncedPlaylists(), (QStringList{"P1 internalStorage 1 NO"}));
    EXPECT_EQ(boxes(), (QStringList{text("Unabletosendtophone") + u'|' + failed}));
    EXPECT_TRUE(mapRows(QStringLiteral("PL-1")).isEmpty());
    // Song b failed, song c was never tried.
    EXPECT_TRUE(database->fetchDeviceFilePathWithLocalFileID(QStringLiteral("song-b")).isEmpty());
    EXPECT_TRUE(database->fetchDeviceFilePathWithLocalFileID(QStringLiteral("song-c")).isEmpty());
    EXPECT_EQ(phone->sendState(), 0);
    EXPECT_EQ(progress->count("PC_NOTIFICATION_PROGRESSBAR_FINISHED"), 1);
}

TEST_F(IndicatorOpPlaylistTest, aPlaylistTheLibraryDeletedIsNotSynced)
{
    database->executeUpdate(QStringLiteral("UPDATE devicePlaylist SET playlistState = 0 WHERE id = 'PL-1'"));
    handOver(PCDeviceTaskTypeSyncPlaylist, songTask(QStringLiteral("P1"), {QStringLiteral("song-a")}));
    ASSERT_TRUE(waitForFinishes(1));
    EXPECT_TRUE(syncedPlaylists().isEmpty());
    EXPECT_EQ(progress->count("PC_NOTIFICATION_PROGRESSBAR_FINISHED"), 1);
}

} // namespace
} // namespace enginetest
