// Playlist synchronisation on the folder device: the decision table, each
// playlist operation with what it writes, copies and deletes, and the
// two-phase variant's plan and its carrying out.
#include "CFileManager.h"
#include "DCError.h"
#include "DCPlaylistFile.h"
#include "FolderDevice.h"
#include "PCPlaylistSyncOperation.h"
#include "PlaylistSyncRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

const QString syncMount = QStringLiteral("/storage/emulated/0");
const QDateTime syncEpoch = QDateTime(QDate(2024, 3, 1), QTime(12, 0), QTimeZone::utc());

QStringList namesOfSongs(const QList<PCDeviceMusicPtr>& songs)
{
    QStringList names;
    for (const PCDeviceMusicPtr& song : songs)
        names.append(song ? song->deviceMediaPath().mid(song->deviceMediaPath().lastIndexOf(u'/') + 1) : "(null)");
    return names;
}

// A phone (a folder storage) and a desktop folder of songs.
class PlaylistSyncBench
{
public:
    PlaylistSyncBench()
    {
        device = std::make_shared<FolderDevice>(
            QList<FolderBackedDevice::Storage>{{internalStorageKey, syncMount, phone.path()}});
    }

    bool valid() const { return phone.isValid() && desk.isValid(); }

    static void write(const QString& path, const QByteArray& bytes, const QDateTime& time = syncEpoch)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(bytes);
        file.flush(); // a later flush would move the time again
        file.setFileTime(time, QFileDevice::FileModificationTime);
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    QString onPhone(const QString& relative) const { return phone.filePath(relative); }
    QString onDesk(const QString& relative) const { return desk.filePath(relative); }

    // A desktop song whose file is on the desk, bound for Music/<name>.
    PCDeviceMusicPtr hostSong(const QString& name, const QByteArray& bytes, const QDateTime& time = syncEpoch)
    {
        write(onDesk(name), bytes, time);
        auto song = std::make_shared<PCDeviceMusic>();
        song->setHostMediaPath(onDesk(name));
        song->setDeviceMediaPath(syncMount + "/Music/" + name);
        song->setHostMediaModifiedDate(time);
        song->setSize(bytes.size());
        return song;
    }
    // A playlist on the phone holding Music/<name> for each name (its files
    // written when missing); the device's cache is read again.
    DevicePlaylistPtr devicePlaylist(const QString& name, const QString& hostID, const QStringList& songs)
    {
        auto playlist = std::make_shared<DevicePlaylist>();
        playlist->setIsNew(true);
        playlist->setDevicePlaylistID(-1);
        playlist->setHostPlaylistID(hostID);
        playlist->setPlaylistName(name);
        QList<PCDeviceMusicPtr> list;
        for (const QString& song : songs) {
            if (!QFileInfo::exists(onPhone("Music/" + song)))
                write(onPhone("Music/" + song), song.toUtf8().repeated(3));
            auto entry = std::make_shared<PCDeviceMusic>();
            entry->setDeviceMediaPath(syncMount + "/Music/" + song);
            list.append(entry);
        }
        playlist->setMusics(list);
        OBLError error;
        EXPECT_TRUE(device->addDevicePlaylist(playlist, &error)) << qPrintable(errorDescription(error));
        device->devicePlaylists(true);
        return device->findDevicePlaylist(name);
    }
    // The host's memory of a device playlist: copies of its songs.
    static QList<PCDeviceMusicPtr> copies(const QList<PCDeviceMusicPtr>& songs)
    {
        QList<PCDeviceMusicPtr> copied;
        for (const PCDeviceMusicPtr& song : songs)
            copied.append(std::make_shared<PCDeviceMusic>(*song));
        return copied;
    }
    static PCPlaylistPtr hostPlaylist(const QString& name, const QString& hostID, const QList<PCDeviceMusicPtr>& songs)
    {
        auto playlist = std::make_shared<PCPlaylist>();
        playlist->setPlaylistName(name);
        playlist->setHostPlaylistID(hostID);
        playlist->setMusics(songs);
        return playlist;
    }
    // The playlist's songs as a fresh read of the phone's files gives them.
    QStringList onPhoneList(const QString& name)
    {
        for (const DevicePlaylistPtr& playlist : device->getDevicePlaylists().value_or(DevicePlaylistList())) {
            if (playlist->playlistName() == name)
                return namesOfSongs(playlist->musics());
        }
        return {"(no playlist)"};
    }
    bool cached(const QString& name)
    {
        for (const DevicePlaylistPtr& playlist : device->devicePlaylists(false).value_or(DevicePlaylistList())) {
            if (playlist->playlistName() == name)
                return true;
        }
        return false;
    }
    bool sync(const PCPlaylistPtr& playlist, int policy, bool deleteFiles = false)
    {
        return device->syncPlaylist(playlist, internalStorageKey, policy, deleteFiles, &recorder, {});
    }

    QTemporaryDir phone;
    QTemporaryDir desk;
    FolderDevicePtr device;
    PlaylistSyncRecorder recorder;
};

class conduoPlaylistSync : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(bench.valid()); }
    PlaylistSyncBench bench;
};

enum class DeviceSide { Missing, Clean, FewerSongs, Resized, Restamped };
enum class Steps { None, Host, Device };

struct DecisionCase
{
    const char* name;
    int policy;
    DeviceSide device;
    bool hostChanged;
    bool hostDeleted;
    bool deviceDeleted;
    bool neverSynced;
    int operation;
    Steps steps;
};

} // namespace

TEST(conduoPlaylistSyncDecision, policyChangeMarksAndDeletionsDecideTheOperation)
{
    const DecisionCase cases[] = {
        {"no device copy", 1, DeviceSide::Missing, false, false, false, false, 1, Steps::Host},
        {"host changed", 1, DeviceSide::Clean, true, false, false, false, 1, Steps::Host},
        {"never synchronised", 2, DeviceSide::Clean, false, false, false, true, 1, Steps::Host},
        {"device lost a song", 1, DeviceSide::FewerSongs, false, false, false, false, 2, Steps::Device},
        {"device file resized", 1, DeviceSide::Resized, false, false, false, false, 2, Steps::Device},
        {"device stamp moved", 1, DeviceSide::Restamped, false, false, false, false, 2, Steps::Device},
        {"both changed, host wins", 1, DeviceSide::FewerSongs, true, false, false, false, 1, Steps::Host},
        {"both changed, device wins", 2, DeviceSide::FewerSongs, true, false, false, false, 2, Steps::Device},
        {"both changed, no winner", 0, DeviceSide::Resized, true, false, false, false, 0, Steps::None},
        {"neither changed", 1, DeviceSide::Clean, false, false, false, false, 0, Steps::None},
        {"host deleted, policy 1", 1, DeviceSide::Clean, true, true, false, false, 6, Steps::None},
        {"host deleted, policy 2", 2, DeviceSide::FewerSongs, false, true, false, false, 6, Steps::None},
        {"both deleted", 1, DeviceSide::Clean, false, true, true, false, 0, Steps::None},
        {"device deleted", 2, DeviceSide::Clean, true, false, true, false, 5, Steps::None},
        {"add whatever the marks", 3, DeviceSide::Clean, false, true, true, false, 3, Steps::Host},
        {"remove whatever the marks", 4, DeviceSide::FewerSongs, true, false, false, false, 4, Steps::Host},
    };
    for (const DecisionCase& row : cases) {
        SCOPED_TRACE(row.name);
        PlaylistSyncBench bench;
        ASSERT_TRUE(bench.valid());
        QList<PCDeviceMusicPtr> remembered;
        DevicePlaylistPtr onDevice;
        if (row.device != DeviceSide::Missing) {
            onDevice = bench.devicePlaylist("Road", "7", {"a.mp3", "b.mp3", "c.mp3"});
            ASSERT_TRUE(onDevice);
            onDevice->setIsDeleted(row.deviceDeleted);
            remembered = PlaylistSyncBench::copies(onDevice->musics());
        } else {
            remembered = {bench.hostSong("a.mp3", "aaa"), bench.hostSong("b.mp3", "bbb")};
        }
        if (row.device == DeviceSide::FewerSongs)
            remembered.removeLast();
        if (row.device == DeviceSide::Resized)
            remembered.first()->setSize(remembered.first()->size() + 1);
        const PCPlaylistPtr host = PlaylistSyncBench::hostPlaylist("Road", "7", PlaylistSyncBench::copies(remembered));
        host->setDeviceMusics(remembered);
        host->setIsDeleted(row.hostDeleted);
        if (!row.neverSynced)
            host->setLastSyncedDate(syncEpoch);
        host->setHostLastModifiedDate(syncEpoch.addSecs(row.hostChanged ? 60 : -60));
        if (row.device == DeviceSide::Restamped)
            host->setDeviceLastModifiedDate(syncEpoch);

        const QVariantMap decision =
            bench.device->calculatePlaylistSyncingData(host, bench.device->internalStorage(), row.policy);
        const auto chosen = decision.value("devicePlaylist").value<DevicePlaylistPtr>();
        ASSERT_TRUE(chosen);
        EXPECT_EQ(decision.value("operation").toInt(), row.operation);
        const qint64 steps = row.steps == Steps::Host     ? host->musics().size()
                             : row.steps == Steps::Device ? chosen->musics().size()
                                                          : 0;
        EXPECT_EQ(decision.value("steps").toLongLong(), steps);
        if (row.device == DeviceSide::Missing) {
            EXPECT_TRUE(chosen->isNew());
            EXPECT_EQ(chosen->devicePlaylistID(), -1);
            EXPECT_EQ(host->devicePlaylistID(), -1);
            EXPECT_EQ(namesOfSongs(chosen->musics()), (QStringList{"a.mp3", "b.mp3"}));
        } else {
            EXPECT_EQ(chosen, onDevice);
        }
    }
}

TEST_F(conduoPlaylistSync, hostToDeviceCopiesSkipsMissingFilesAndSavesTheRest)
{
    PCDeviceMusicPtr missing = bench.hostSong("gone.mp3", "g");
    QFile::remove(missing->hostMediaPath());
    PCDeviceMusicPtr album = bench.hostSong("album.mp3", "album!");
    album->setDeviceMediaPath("@Album");
    album->setSize(0); // read from the host file
    PlaylistSyncBench::write(bench.onPhone("mobile/music/Album/album.mp3"), "older");
    const PCPlaylistPtr host = PlaylistSyncBench::hostPlaylist(
        "Road", "42", {bench.hostSong("a.mp3", "aaaa"), bench.hostSong("b:c.mp3", "bbbbbbbb"), missing, album});

    ASSERT_TRUE(bench.sync(host, 1));
    EXPECT_EQ(bench.recorder.events(),
              (QStringList{"start 1", "syncing 1/4 a.mp3", "synced 1/4 a.mp3", "syncing 2/4 b:c.mp3",
                           "synced 2/4 b_c.mp3", "syncing 3/4 gone.mp3", "synced 3/4 gone.mp3",
                           "syncing 4/4 @Album", "synced 4/4 album_1.mp3", "finish 1 0"}));
    EXPECT_EQ(bench.recorder.sizeDelta(), 4 + 8 + 6);
    EXPECT_EQ(bench.onPhoneList("Road"), (QStringList{"a.mp3", "b_c.mp3", "album_1.mp3"}));
    EXPECT_EQ(namesOfSongs(host->deviceMusics()), (QStringList{"a.mp3", "b_c.mp3", "album_1.mp3"}));
    EXPECT_EQ(album->deviceMediaPath(), syncMount + "/mobile/music/Album/album_1.mp3");
    EXPECT_EQ(PlaylistSyncBench::read(bench.onPhone("mobile/music/Album/album.mp3")), "older");
    EXPECT_EQ(PlaylistSyncBench::read(bench.onPhone("Music/b_c.mp3")), "bbbbbbbb");
    EXPECT_TRUE(host->lastSyncedDate().isValid());
    EXPECT_TRUE(bench.cached("Road"));

    // Again, with the host copy of b changed: a is where it was (its phone
    // file carries its date) and is not sent again; b is replaced.
    PlaylistSyncBench::write(bench.onPhone("Music/a.mp3"), "aaaa", host->musics().at(0)->deviceMediaModifiedDate());
    PlaylistSyncBench::write(bench.onPhone("mobile/music/Album/album_1.mp3"), "album!", album->deviceMediaModifiedDate());
    const PCDeviceMusicPtr b = host->musics().at(1);
    const QDateTime later = syncEpoch.addDays(1);
    PlaylistSyncBench::write(b->hostMediaPath(), "BBBB", later);
    b->setHostMediaModifiedDate(later);
    b->setSize(4);
    host->setHostLastModifiedDate(QDateTime::currentDateTimeUtc().addSecs(60));
    bench.device->clearCalls();
    bench.recorder.clear();
    ASSERT_TRUE(bench.sync(host, 1));
    EXPECT_EQ(bench.device->callsOf("sendFile"),
              QStringList{"sendFile(" + b->hostMediaPath() + ", " + syncMount + "/Music/b_c.mp3)"});
    EXPECT_EQ(PlaylistSyncBench::read(bench.onPhone("Music/b_c.mp3")), "BBBB");
    EXPECT_FALSE(QFileInfo::exists(bench.onPhone("Music/b_c_tmp.mp3")));
    EXPECT_EQ(bench.recorder.sizeDelta(), 4 - 8);
    EXPECT_EQ(bench.onPhoneList("Road"), (QStringList{"a.mp3", "b_c.mp3", "album_1.mp3"}));
}

TEST_F(conduoPlaylistSync, aHostFolderRequestLandsBelowTheMusicFolderWithOneSeparator)
{
    const PCDeviceMusicPtr song = bench.hostSong("lib.mp3", "library");
    song->setDeviceMediaPath("@/home/u/Music");
    ASSERT_TRUE(bench.sync(PlaylistSyncBench::hostPlaylist("Road", "42", {song}), 1));
    EXPECT_EQ(song->deviceMediaPath(), syncMount + "/mobile/music/home/u/Music/lib.mp3");
    EXPECT_EQ(PlaylistSyncBench::read(bench.onPhone("mobile/music/home/u/Music/lib.mp3")), "library");
}

TEST_F(conduoPlaylistSync, aCancelAtTheThirdSongLeavesTheDevicePlaylist)
{
    bench.devicePlaylist("Road", "42", {"x.mp3", "y.mp3"});
    const PCPlaylistPtr host = PlaylistSyncBench::hostPlaylist(
        "Road", "42",
        {bench.hostSong("a.mp3", "a"), bench.hostSong("b.mp3", "b"), bench.hostSong("c.mp3", "c"),
         bench.hostSong("d.mp3", "d")});
    host->setLastSyncedDate(syncEpoch);
    host->setHostLastModifiedDate(syncEpoch.addSecs(60));
    host->setDeviceMusics(PlaylistSyncBench::copies(bench.device->findDevicePlaylist("Road")->musics()));
    bench.recorder.cancelAt = 3;

    EXPECT_FALSE(bench.sync(host, 1));
    EXPECT_EQ(bench.recorder.events().mid(5), (QStringList{"syncing 3/4 c.mp3", "finish 1 1"}));
    EXPECT_EQ(bench.recorder.finishError().domain(), DCDomain);
    EXPECT_EQ(bench.onPhoneList("Road"), (QStringList{"x.mp3", "y.mp3"}));
    EXPECT_EQ(host->lastSyncedDate(), syncEpoch);
}

TEST_F(conduoPlaylistSync, aFailedReplacementRestoresTheOldFileAndSavesNothing)
{
    const DevicePlaylistPtr road = bench.devicePlaylist("Road", "42", {"a.mp3"});
    const PCPlaylistPtr host = PlaylistSyncBench::hostPlaylist("Road", "42", {bench.hostSong("a.mp3", "new!")});
    host->setLastSyncedDate(syncEpoch);
    host->setHostLastModifiedDate(syncEpoch.addSecs(60));
    host->setDeviceMusics(PlaylistSyncBench::copies(road->musics()));
    const OBLError full = CFileManager::fileError(bench.onPhone("Music/a.mp3"), ENOSPC, false);
    bench.device->script({{.operation = "sendFile", .once = true, .error = full}});
    const QString fileBefore = road->playlistFile();

    EXPECT_FALSE(bench.sync(host, 1));
    EXPECT_EQ(bench.recorder.finishError().code(), full.code());
    EXPECT_EQ(PlaylistSyncBench::read(bench.onPhone("Music/a.mp3")), "a.mp3a.mp3a.mp3");
    EXPECT_EQ(QDir(bench.onPhone("Music")).entryList(QDir::Files), QStringList{"a.mp3"});
    EXPECT_TRUE(bench.device->callsOf("writeDevicePlaylist").isEmpty());
    EXPECT_EQ(road->playlistFile(), fileBefore);
}

TEST_F(conduoPlaylistSync, deviceToHostFetchesWhatTheDesktopLacks)
{
    const DevicePlaylistPtr road = bench.devicePlaylist("Road", "42", {"a.mp3", "b.mp3"});
    PlaylistSyncBench::write(bench.onDesk("fetched/b.mp3"), "old host copy");
    const PCPlaylistPtr host = PlaylistSyncBench::hostPlaylist("Road", "42", PlaylistSyncBench::copies({road->musics().first()}));
    host->setDeviceMusics(PlaylistSyncBench::copies({road->musics().first()}));
    host->setLastSyncedDate(syncEpoch);
    bench.recorder.beforeSong = [&](const PCDeviceMusicPtr& song) {
        if (song->deviceMediaPath().endsWith("a.mp3"))
            song->setIsInDB(true);
        else
            song->setHostMediaPath(bench.onDesk("fetched/b.mp3"));
    };

    ASSERT_TRUE(bench.sync(host, 1));
    EXPECT_EQ(bench.recorder.events(), (QStringList{"start 2", "syncing 1/2 a.mp3", "synced 1/2 a.mp3",
                                                    "syncing 2/2 b.mp3", "synced 2/2 b.mp3", "finish 2 0"}));
    EXPECT_EQ(PlaylistSyncBench::read(bench.onDesk("fetched/b.mp3")), "b.mp3b.mp3b.mp3");
    EXPECT_EQ(QDir(bench.onDesk("fetched")).entryList(QDir::Files), QStringList{"b.mp3"});
    EXPECT_EQ(namesOfSongs(host->musics()), (QStringList{"a.mp3", "b.mp3"}));
    EXPECT_EQ(namesOfSongs(host->deviceMusics()), (QStringList{"a.mp3", "b.mp3"}));
    EXPECT_TRUE(host->lastSyncedDate() > syncEpoch);
}

TEST_F(conduoPlaylistSync, addingPutsTheHostSongsLastAndRemovingTakesThemOut)
{
    bench.devicePlaylist("Road", "42", {"a.mp3", "z.mp3"});
    const PCPlaylistPtr host =
        PlaylistSyncBench::hostPlaylist("Road", "42", {bench.hostSong("b.mp3", "bb"), bench.hostSong("a.mp3", "AA")});
    ASSERT_TRUE(bench.sync(host, 3));
    EXPECT_EQ(bench.onPhoneList("Road"), (QStringList{"z.mp3", "b.mp3", "a.mp3"}));
    EXPECT_EQ(PlaylistSyncBench::read(bench.onPhone("Music/a.mp3")), "AA");
    EXPECT_EQ(bench.recorder.sizeDelta(), 4);

    bench.recorder.clear();
    ASSERT_TRUE(bench.sync(PlaylistSyncBench::hostPlaylist("Road", "42", {host->musics().at(0)}), 4));
    EXPECT_EQ(bench.onPhoneList("Road"), (QStringList{"z.mp3", "a.mp3"}));
    EXPECT_EQ(bench.recorder.events(), (QStringList{"start 4", "syncing 1/1 b.mp3", "finish 4 0"}));
    EXPECT_TRUE(QFileInfo::exists(bench.onPhone("Music/b.mp3"))); // deleteFiles not asked
}

namespace {

struct RemovalCase
{
    const char* name;
    qint64 cancelAt;
    bool saveFails;
    bool aDeleted;
};

} // namespace

TEST(conduoPlaylistSyncRemoval, filesGoOnlyAfterTheSaveAndOnlyWhenNoOtherPlaylistHoldsThem)
{
    const RemovalCase cases[] = {
        {"saved", -1, false, true},
        {"cancelled", 2, false, false},
        {"save failed", -1, true, false},
    };
    for (const RemovalCase& row : cases) {
        SCOPED_TRACE(row.name);
        PlaylistSyncBench bench;
        ASSERT_TRUE(bench.valid());
        const DevicePlaylistPtr road = bench.devicePlaylist("Road", "1", {"a.mp3", "b.mp3", "c.mp3"});
        bench.devicePlaylist("Other", "2", {"b.mp3"});
        const PCPlaylistPtr host =
            PlaylistSyncBench::hostPlaylist("Road", "1", PlaylistSyncBench::copies(road->musics().mid(0, 2)));
        bench.recorder.cancelAt = row.cancelAt;
        if (row.saveFails)
            bench.device->script({{.operation = "updateDevicePlaylist", .error = createDCError(21)}});

        EXPECT_EQ(bench.sync(host, 4, true), row.aDeleted);
        EXPECT_EQ(QFileInfo::exists(bench.onPhone("Music/a.mp3")), !row.aDeleted);
        EXPECT_TRUE(QFileInfo::exists(bench.onPhone("Music/b.mp3")));
        EXPECT_TRUE(QFileInfo::exists(bench.onPhone("Music/c.mp3")));
        EXPECT_EQ(bench.recorder.finishes(), 1);
        if (!row.aDeleted) {
            EXPECT_TRUE(bench.recorder.mapUpdates().isEmpty());
            continue;
        }
        EXPECT_EQ(bench.onPhoneList("Road"), QStringList{"c.mp3"});
        EXPECT_EQ(bench.onPhoneList("Other"), QStringList{"b.mp3"});
        EXPECT_EQ(namesOfSongs(host->deviceMusics()), (QStringList{"a.mp3", "b.mp3"}));
        EXPECT_EQ(bench.recorder.events().mid(3), (QStringList{"synced 1/2 a.mp3", "finish 4 0"}));
        EXPECT_EQ(bench.recorder.sizeDelta(), -15);
        EXPECT_EQ(bench.recorder.mapUpdates(), QList<QStringList>{QStringList()});
    }
}

TEST_F(conduoPlaylistSync, deletionsReachTheOtherSide)
{
    // Deleted on the host: the device playlist and its unshared files go.
    bench.devicePlaylist("Road", "1", {"a.mp3", "b.mp3"});
    bench.devicePlaylist("Other", "2", {"b.mp3"});
    const DevicePlaylistPtr road = bench.device->findDevicePlaylist("Road");
    const PCPlaylistPtr host = PlaylistSyncBench::hostPlaylist("Road", "1", {});
    host->setIsDeleted(true);
    host->setHostLastModifiedDate(syncEpoch);
    ASSERT_TRUE(bench.sync(host, 1, true));
    EXPECT_EQ(bench.recorder.events().first(), "start 6");
    EXPECT_EQ(bench.onPhoneList("Road"), QStringList{"(no playlist)"});
    EXPECT_FALSE(bench.cached("Road"));
    EXPECT_FALSE(QFileInfo::exists(bench.onPhone("Music/a.mp3")));
    EXPECT_TRUE(QFileInfo::exists(bench.onPhone("Music/b.mp3")));
    EXPECT_EQ(host->lastSyncedDate(), syncEpoch);
    EXPECT_TRUE(road->isDeleted());

    // Deleted on the phone: the host playlist is marked.
    bench.device->findDevicePlaylist("Other")->setIsDeleted(true);
    const PCPlaylistPtr other = PlaylistSyncBench::hostPlaylist("Other", "2", {});
    bench.recorder.clear();
    ASSERT_TRUE(bench.sync(other, 1, true));
    EXPECT_EQ(bench.recorder.events(), (QStringList{"start 5", "finish 5 0"}));
    EXPECT_TRUE(other->isDeleted());
    EXPECT_EQ(other->lastSyncedDate(), other->hostLastModifiedDate());
    EXPECT_TRUE(QFileInfo::exists(bench.onPhone("Music/b.mp3")));
}

TEST_F(conduoPlaylistSync, anUnknownStorageEndsAtOnceWithoutTheDelegate)
{
    const PCPlaylistPtr host = PlaylistSyncBench::hostPlaylist("Road", "1", {bench.hostSong("a.mp3", "a")});
    EXPECT_FALSE(bench.device->syncPlaylist(host, externalStorageKey, 1, false, &bench.recorder, {}));
    EXPECT_TRUE(bench.recorder.events().isEmpty());
    EXPECT_TRUE(bench.device->syncPlaylist(host, "defaultStorage", 1, false, &bench.recorder, {}));
}

TEST_F(conduoPlaylistSync, theTestPassPlansAndTheSecondPassCarriesThePlanOut)
{
    const PCPlaylistPtr host =
        PlaylistSyncBench::hostPlaylist("Road", "1", {bench.hostSong("a.mp3", "aaaa"), bench.hostSong("b.mp3", "bb")});
    PCDevice& device = *bench.device;
    const PCPlaylistSyncOperationPtr plan = device.syncTest2(host, 1, internalStorageKey, &bench.recorder, {});
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->op(), 1);
    EXPECT_EQ(plan->sizeDelta(), 6);
    EXPECT_EQ(bench.recorder.events(), (QStringList{"testing a.mp3 plan 1", "tested a.mp3 op 5 delta 4",
                                                    "testing b.mp3 plan 1", "tested b.mp3 op 5 delta 2"}));
    EXPECT_FALSE(QFileInfo::exists(bench.onPhone("Music/a.mp3")));

    bench.recorder.clear();
    ASSERT_TRUE(device.syncPlaylist2(host, internalStorageKey, plan, &bench.recorder, {}));
    EXPECT_EQ(bench.recorder.events(), (QStringList{"start 1", "syncing2 a.mp3", "synced2 a.mp3 op 5",
                                                    "syncing2 b.mp3", "synced2 b.mp3 op 5", "finish 1 0"}));
    EXPECT_EQ(bench.recorder.sizeDelta(), 6);
    EXPECT_EQ(bench.onPhoneList("Road"), (QStringList{"a.mp3", "b.mp3"}));
    EXPECT_TRUE(host->lastSyncedDate().isValid());
    EXPECT_EQ(device.syncTest2(host, 1, externalStorageKey, &bench.recorder, {}), nullptr);
}

TEST_F(conduoPlaylistSync, twoPhaseDeletionsUseCodesThreeAndFourInBothPasses)
{
    bench.devicePlaylist("Road", "1", {"a.mp3", "b.mp3"});
    bench.devicePlaylist("Other", "2", {"b.mp3"});
    const PCPlaylistPtr host = PlaylistSyncBench::hostPlaylist("Road", "1", {});
    host->setIsDeleted(true);
    PCDevice& device = *bench.device;
    const PCPlaylistSyncOperationPtr plan = device.syncTest2(host, 1, internalStorageKey, &bench.recorder, {});
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->op(), 4);
    EXPECT_EQ(plan->sizeDelta(), -15);
    ASSERT_TRUE(device.syncPlaylist2(host, internalStorageKey, plan, &bench.recorder, {}));
    EXPECT_FALSE(QFileInfo::exists(bench.onPhone("Music/a.mp3")));
    EXPECT_TRUE(QFileInfo::exists(bench.onPhone("Music/b.mp3")));
    EXPECT_EQ(bench.onPhoneList("Road"), QStringList{"(no playlist)"});

    bench.device->findDevicePlaylist("Other")->setIsDeleted(true);
    const PCPlaylistPtr other = PlaylistSyncBench::hostPlaylist("Other", "2", {});
    const auto deleteOnHost = std::make_shared<PCPlaylistSyncOperation>();
    deleteOnHost->setPolicy(1); // planned afresh by the carrying-out pass
    ASSERT_TRUE(device.syncPlaylist2(other, internalStorageKey, deleteOnHost, &bench.recorder, {}));
    EXPECT_EQ(deleteOnHost->op(), 3);
    EXPECT_TRUE(other->isDeleted());
}
