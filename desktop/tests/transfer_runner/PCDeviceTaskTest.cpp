// The device task runner on a folder phone: which phones it accepts, its
// hand-overs through the real transfer engine, the stop handshake (at once,
// after the running task, while the task needs the main thread, and its
// bound), and its thread forms.
#include "RunnerTestSupport.h"

#include "DCError.h"
#include "DevicePlaylist.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceMediaData.h"
#include "PCMediaDatabase.h"
#include "PCMediaFields.h"
#include "OBLTaskQueue.h"
#include "PCDeviceSyncRecord.h"
#include "PCPlaylist.h"
#include "OBLTestGate.h"
#include "OBLUserDefaults.h"

#include <atomic>
#include <thread>

using namespace runnertest;

namespace {

class desktopPCDeviceTask : public RunnerTest
{
protected:
    // Waits until the runner reports no running task and the queue is empty.
    bool waitForTheEngine(int finishes)
    {
        return runMainUntil([&] {
            return progress.count(PC_NOTIFICATION_PROGRESSBAR_FINISHED) >= finishes && !runner->isTaskRunning()
                   && OBLTaskQueue::sharedOBLTaskQueue()->operations().empty();
        });
    }

    ProgressLog progress;
};

TEST_F(desktopPCDeviceTask, onlyAUsablePhoneIsHandedOver)
{
    const QString song = writeSong(QStringLiteral("a.mp3"));
    const auto bare = std::make_shared<PCSyncDevice>();
    bare->setDeviceStorage(QStringLiteral("internalStorage"));
    const auto gone = makePhone(QStringLiteral("GONE"), homePath() + QStringLiteral("/gone"));
    std::static_pointer_cast<RunnerPhone>(gone->device())->setUsable(false);
    const auto noStorage = makePhone(QStringLiteral("NO-STORAGE"), homePath() + QStringLiteral("/nostorage"));
    noStorage->setDeviceStorage(QString());
    const struct
    {
        const char* what;
        PCSyncDevicePtr phone;
        bool available;
    } cases[] = {
        {"no phone", nullptr, false},
        {"no device object", bare, false},
        {"device object not available", gone, false},
        {"no storage name", noStorage, false},
        {"usable", phone, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PCDeviceTask::deviceAvailable(c.phone), c.available) << c.what;
        if (c.available)
            continue;
        runner->runSendMediaTask(c.phone, {songRecord(QStringLiteral("a"), song)}, {});
        EXPECT_FALSE(runner->isTaskRunning()) << c.what;
        EXPECT_EQ(c.phone ? c.phone->sendState() : 0, 0) << c.what;
        EXPECT_TRUE(OBLTaskQueue::sharedOBLTaskQueue()->operations().empty()) << c.what;
    }
}

TEST_F(desktopPCDeviceTask, aSecondSendJoinsTheRunningOneAndEachFinishResetsItsOwnPhone)
{
    const QString a = writeSong(QStringLiteral("a.mp3"));
    const QString b = writeSong(QStringLiteral("b.mp3"));
    const auto other = makePhone(QStringLiteral("RUNNER-PHONE-2"), homePath() + QStringLiteral("/phone2"));
    OBLTestGate first, last;
    device->script({{.operation = "sendFile", .atCall = 1, .effect = [&](const QStringList&) { first.pass(); }},
                    {.operation = "sendFile", .atCall = 2, .effect = [&](const QStringList&) { last.pass(); }}});

    runner->runSendMediaTask(phone, {songRecord(QStringLiteral("a"), a)}, {});
    EXPECT_TRUE(runner->isTaskRunning());
    EXPECT_EQ(phone->sendState(), 1);
    ASSERT_TRUE(runMainUntil([&] { return OBLTaskQueue::sharedOBLTaskQueue()->operations().size() == 1; }));
    runner->runRemoveMediaTask(other, QList<PCDeviceMediaPtr>{}, {});
    EXPECT_EQ(other->sendState(), 2);
    EXPECT_EQ(runner->currentDevice(), other);
    runner->runSendMediaTask(phone, {songRecord(QStringLiteral("b"), b)}, {});
    EXPECT_EQ(runner->currentDevice(), phone);
    // Both joined the running operation: one task of the queue.
    EXPECT_EQ(OBLTaskQueue::sharedOBLTaskQueue()->operations().size(), 1);

    first.open();
    last.waitEntered();
    // The flag tells of the tasks handed over, not of the engine: the first
    // task's end cleared it while the last one still runs.
    EXPECT_FALSE(runner->isTaskRunning());
    last.open();
    ASSERT_TRUE(waitForTheEngine(3));
    EXPECT_EQ(phone->sendState(), 0);
    EXPECT_EQ(other->sendState(), 0);
    EXPECT_TRUE(QFileInfo::exists(phoneFile("mobile/music/a.mp3")));
    EXPECT_TRUE(QFileInfo::exists(phoneFile("mobile/music/b.mp3")));
    EXPECT_EQ(localRows(database), (QMap<QString, QString>{{"a", kMount + "/mobile/music/a.mp3"},
                                                           {"b", kMount + "/mobile/music/b.mp3"}}));
    EXPECT_TRUE(presenter->requests().empty());
}

TEST_F(desktopPCDeviceTask, stopReturnsAtOnceWhenIdleElseRightAfterTheRunningTasksEnd)
{
    EXPECT_TRUE(runner->stopTask());
    EXPECT_FALSE(runner->isCancel());

    const QString a = writeSong(QStringLiteral("a.mp3"));
    const QString b = writeSong(QStringLiteral("b.mp3"));
    OBLTestGate first, second;
    device->script({{.operation = "sendFile", .atCall = 1, .effect = [&](const QStringList&) { first.pass(); }},
                    {.operation = "sendFile", .atCall = 2, .effect = [&](const QStringList&) { second.pass(); }}});
    runner->runSendMediaTask(phone, {songRecord(QStringLiteral("a"), a)}, {});
    runner->runSendMediaTask(phone, {songRecord(QStringLiteral("b"), b)}, {});
    std::thread opener([&] {
        first.waitEntered();
        while (!runner->isCancel())
            std::this_thread::yield();
        first.open();
    });
    EXPECT_TRUE(runner->stopTask());
    opener.join();
    EXPECT_TRUE(runner->isCancel());
    // The first task has ended; the second has not (it waits at its file).
    EXPECT_TRUE(QFileInfo::exists(phoneFile("mobile/music/a.mp3")));
    EXPECT_FALSE(QFileInfo::exists(phoneFile("mobile/music/b.mp3")));

    second.open();
    ASSERT_TRUE(waitForTheEngine(2));
    // Idle again: a stop leaves the mark as it is.
    EXPECT_TRUE(runner->stopTask());
    EXPECT_TRUE(runner->isCancel());
}

TEST_F(desktopPCDeviceTask, stopLetsTheMainThreadServeTheRunningTask)
{
    // The running task waits for the main thread (as making a bar or asking
    // a question does) while the main thread waits in the stop.
    const QString a = writeSong(QStringLiteral("a.mp3"));
    bool served = false;
    device->script({{.operation = "sendFile", .atCall = 1, .effect = [&](const QStringList&) {
                         served = OBLMainThread::sync([] {});
                     }}});
    runner->runSendMediaTask(phone, {songRecord(QStringLiteral("a"), a)}, {});
    EXPECT_TRUE(runner->stopTask());
    EXPECT_TRUE(served);
    EXPECT_FALSE(runner->isTaskRunning());
    EXPECT_TRUE(QFileInfo::exists(phoneFile("mobile/music/a.mp3")));
    ASSERT_TRUE(waitForTheEngine(1));
}

TEST_F(desktopPCDeviceTask, stopGivesUpAtItsBound)
{
    OBLUserDefaults::setObject(PCDeviceTaskStopWaitSecondsKey, 5);
    const auto clock = std::static_pointer_cast<OBLInstantClock>(OBLClock::current());
    const QString a = writeSong(QStringLiteral("a.mp3"));
    OBLTestGate held;
    device->script({{.operation = "sendFile", .atCall = 1, .effect = [&](const QStringList&) { held.pass(); }}});
    runner->startTaskThread(PCDeviceTaskTypeSendMedia,
                            {{PCDeviceTaskKey::device, QVariant::fromValue(phone)},
                             {PCDeviceTaskKey::media, QVariant::fromValue(QList<PCDeviceMediaPtr>{
                                                          songRecord(QStringLiteral("a"), a)})}});
    held.waitEntered();
    // The cancel is seen before stopTask has armed its bound's timer: time
    // moves past the bound until stopTask has given up, so a step taken
    // before the timer existed is followed by one it sees.
    std::atomic<bool> gaveUp{false};
    std::thread advancer([&] {
        while (!runner->isCancel())
            std::this_thread::yield();
        while (!gaveUp) {
            clock->advance(std::chrono::seconds(6));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    EXPECT_FALSE(runner->stopTask());
    gaveUp = true;
    advancer.join();
    EXPECT_TRUE(runner->isTaskRunning());
    held.open();
    runner->joinTaskThreads();
    EXPECT_FALSE(runner->isTaskRunning());
    // Cancelled before its end: nothing more was reported as sent.
    ASSERT_TRUE(runMainUntil([&] { return progress.count(PC_NOTIFICATION_PROGRESSBAR_FINISHED) == 1; }));
}

// The thread forms.

TEST_F(desktopPCDeviceTask, aSendThreadPassesOverASkippedRecord)
{
    const QString a = writeSong(QStringLiteral("a.mp3"));
    const QString notes = writeSong(QStringLiteral("notes.txt"));
    const QString c = writeSong(QStringLiteral("c.mp3"));
    const QList<PCDeviceMediaPtr> media{songRecord(QStringLiteral("a"), a),
                                        songRecord(QStringLiteral("n"), notes, 5),
                                        songRecord(QStringLiteral("c"), c)};
    runner->startTaskThread(PCDeviceTaskTypeSendMedia, {{PCDeviceTaskKey::device, QVariant::fromValue(phone)},
                                                        {PCDeviceTaskKey::media, QVariant::fromValue(media)}});
    runner->joinTaskThreads();
    ASSERT_TRUE(runMainUntil([&] { return progress.count(PC_NOTIFICATION_PROGRESSBAR_FINISHED) == 1; }));

    EXPECT_EQ(localRows(database), (QMap<QString, QString>{{"a", kMount + "/mobile/music/a.mp3"},
                                                           {"c", kMount + "/mobile/music/c.mp3"}}));
    EXPECT_EQ(progress.updates(), (QStringList{"0/3", "1/3", "2/3", "3/3"}));
    EXPECT_EQ(progress.entries().first().name, QLatin1StringView(PC_NOTIFICATION_PROGRESSBAR_STARTED));
    EXPECT_TRUE(presenter->requests().empty());
    EXPECT_FALSE(runner->isTaskRunning());
}

TEST_F(desktopPCDeviceTask, aRemovalThreadEndsSilentlyAtARecordThatFailsWithoutAnError)
{
    for (const char* name : {"a.mp3", "b.txt", "c.mp3"}) {
        QFile file(phoneFile(QStringLiteral("mobile/music/") + QLatin1StringView(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        database->insertIntoLocalDevice(QString::fromLatin1(name).left(1), musicFolder + u'/' + QLatin1StringView(name),
                                        0, kMount + QStringLiteral("/mobile/music/") + QLatin1StringView(name), 0,
                                        QString());
    }
    QList<PCDeviceMediaPtr> media;
    for (const auto& [id, name, type] : {std::tuple{"a", "a.mp3", 1}, {"b", "b.txt", 5}, {"c", "c.mp3", 1}}) {
        auto record = songRecord(QString::fromLatin1(id), musicFolder + u'/' + QLatin1StringView(name), type);
        record->setDeviceMediaPath(kMount + QStringLiteral("/mobile/music/") + QLatin1StringView(name));
        media.append(record);
    }
    phone->setSendState(2);
    runner->startTaskThread(PCDeviceTaskTypeRemoveMedia, {{PCDeviceTaskKey::device, QVariant::fromValue(phone)},
                                                          {PCDeviceTaskKey::media, QVariant::fromValue(media)}});
    runner->joinTaskThreads();
    ASSERT_TRUE(runMainUntil([&] { return progress.count(PC_NOTIFICATION_PROGRESSBAR_FINISHED) == 1; }));

    EXPECT_FALSE(QFileInfo::exists(phoneFile("mobile/music/a.mp3")));
    EXPECT_TRUE(QFileInfo::exists(phoneFile("mobile/music/c.mp3")));
    EXPECT_EQ(localRows(database).keys(), (QStringList{"b", "c"}));
    EXPECT_EQ(progress.updates(), QStringList{"0/3"});
    EXPECT_TRUE(presenter->requests().empty());
    EXPECT_EQ(phone->sendState(), 0);
}

// Counts what the playlist thread hands to the sync.
class PlaylistCountingPhone : public RunnerPhone
{
public:
    bool syncPlaylist(const PCPlaylistPtr& playlist, const QString&, int withPolicy, bool,
                      DevicePlaylistSyncDelegate*, const QVariant& userData) override
    {
        const auto record = userData.value<PCDeviceSyncRecordPtr>();
        synced.append(QStringLiteral("%1:%2 songs, policy %3, syncItems %4")
                          .arg(playlist->playlistName())
                          .arg(playlist->musics().size())
                          .arg(withPolicy)
                          .arg(record ? record->syncItems() : -1));
        return true;
    }
    QStringList synced;
};

TEST_F(desktopPCDeviceTask, twoWholePlaylistsOfThreeAndFiveSongsCountEightItems)
{
    const auto counting = std::make_shared<PlaylistCountingPhone>();
    counting->setStorages(device->storages());
    phone->setDevice(counting);
    const struct
    {
        const char* name;
        const char* id;
        int songs;
    } playlists[] = {{"Three", "P3", 3}, {"Five", "P5", 5}};
    for (const auto& p : playlists) {
        ASSERT_TRUE(database->createDevicePlaylist(QString::fromLatin1(p.name), QString::fromLatin1(p.id), 0, 0, 0));
        for (int i = 0; i < p.songs; ++i)
            ASSERT_TRUE(database->addMusicToPlaylist(QStringLiteral("%1-%2").arg(p.id).arg(i), QString::fromLatin1(p.id)));
    }
    runner->startTaskThread(PCDeviceTaskTypeSyncPlaylist,
                            {{PCDeviceTaskKey::device, QVariant::fromValue(phone)},
                             {PCDeviceTaskKey::playlists, QStringList{"Three", "Five"}},
                             {PCDeviceTaskKey::syncWholePlaylist, true}});
    runner->joinTaskThreads();
    ASSERT_TRUE(runMainUntil([&] { return progress.count(PC_NOTIFICATION_PROGRESSBAR_FINISHED) == 1; }));
    EXPECT_EQ(counting->synced, (QStringList{"Three:3 songs, policy 1, syncItems 8",
                                              "Five:5 songs, policy 1, syncItems 8"}));
    EXPECT_TRUE(presenter->requests().empty());
}

TEST_F(desktopPCDeviceTask, aPhonePlaylistWithoutALibraryCounterpartIsRecomputedByName)
{
    ASSERT_TRUE(database->createDevicePlaylist(QStringLiteral("Road"), QStringLiteral("P-ROAD"), 0, 0, 0));
    QStringList statements;
    std::mutex statementsLock;
    database->setStatementTrace([&](const QString& sql) {
        const std::scoped_lock lock(statementsLock);
        statements.append(sql);
    });
    auto byName = std::make_shared<DevicePlaylist>();
    byName->setPlaylistName(QStringLiteral("Road"));
    byName->setHostPlaylistID(QStringLiteral("-12"));
    EXPECT_TRUE(runner->deviceMapPlaylistsUpdated({byName}));
    database->setStatementTrace({});
    EXPECT_TRUE(statements.contains(
        QStringLiteral("SELECT * FROM devicePlaylist WHERE playlistName = ? AND playlistState = ?")));

    statements.clear();
    database->setStatementTrace([&](const QString& sql) {
        const std::scoped_lock lock(statementsLock);
        statements.append(sql);
    });
    auto byID = std::make_shared<DevicePlaylist>();
    byID->setPlaylistName(QStringLiteral("Road"));
    byID->setHostPlaylistID(QStringLiteral("P-ROAD"));
    EXPECT_TRUE(runner->deviceMapPlaylistsUpdated({byID}));
    database->setStatementTrace({});
    EXPECT_FALSE(statements.contains(
        QStringLiteral("SELECT * FROM devicePlaylist WHERE playlistName = ? AND playlistState = ?")));
}

TEST_F(desktopPCDeviceTask, aPlaylistSendThreadRecordsWhatTheSyncCopiedAndStopsAtItsError)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    for (const char* id : {"s1", "s2", "s3"}) {
        PCMediaFields fields;
        fields.mediaID = QString::fromLatin1(id);
        fields.mediaClass = QStringLiteral("object.item.audioItem.musicTrack");
        fields.mediaPath = writeSong(QString::fromLatin1(id) + QStringLiteral(".mp3"));
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        ASSERT_TRUE(store->insertNewObject(fields));
    }
    ASSERT_TRUE(store->save(nullptr, nullptr));
    ASSERT_TRUE(database->createDevicePlaylist(QStringLiteral("Mix"), QStringLiteral("P1"), 0, 0, 0));
    ASSERT_TRUE(database->createDevicePlaylist(QStringLiteral("Next"), QStringLiteral("P2"), 0, 0, 0));
    for (const char* id : {"s1", "s2", "s3"})
        ASSERT_TRUE(database->addMusicToPlaylist(QString::fromLatin1(id), QStringLiteral("P1")));
    ASSERT_TRUE(database->addMusicToPlaylist(QStringLiteral("s1"), QStringLiteral("P2")));
    ASSERT_TRUE(database->insertIntoLocalDevice(QStringLiteral("s2"), musicFolder + QStringLiteral("/s2.mp3"), 0,
                                                kMount + QStringLiteral("/mobile/music/s2.mp3"), 0, QString()));

    const OBLError failed = createDCError(15);
    device->script({{.operation = "syncPlaylist",
                     .replay = {{.kind = DeviceCallback::Kind::Start, .value = 1},
                                {},
                                {},
                                {.error = failed},
                                {.kind = DeviceCallback::Kind::Finish}}}});
    const QString box = IndicatorOp::errorBoxFor(PCDeviceTaskTypeSyncPlaylist, failed).message;
    presenter->answer(box, 1);
    runner->startTaskThread(PCDeviceTaskTypeSyncPlaylist,
                            {{PCDeviceTaskKey::device, QVariant::fromValue(phone)},
                             {PCDeviceTaskKey::playlists, QStringList{"Mix", "Next"}},
                             {PCDeviceTaskKey::syncWholePlaylist, true}});
    runner->joinTaskThreads();
    ASSERT_TRUE(runMainUntil([&] { return progress.count(PC_NOTIFICATION_PROGRESSBAR_FINISHED) == 1; }));

    // The error stopped the task: the second playlist was never synced.
    EXPECT_EQ(device->callsOf("syncPlaylist").size(), 1);
    EXPECT_TRUE(runner->isCancel());
    EXPECT_EQ(progress.updates(), (QStringList{"1/4", "2/4", "3/4"}));
    // A song with a row kept its phone path; one without was sent to its
    // library folder below the phone's music folder ("@" and the folder).
    EXPECT_EQ(localRows(database), (QMap<QString, QString>{{"s1", kMount + "/mobile/music" + musicFolder + "/s1.mp3"},
                                                           {"s2", kMount + QStringLiteral("/mobile/music/s2.mp3")}}));
    auto mapped = database->executeQuery(QStringLiteral("SELECT COUNT(*) AS count FROM deviceMapPlaylist WHERE playlistID = ?"),
                                         {QStringLiteral("P1")});
    ASSERT_TRUE(mapped && mapped->next());
    EXPECT_EQ(mapped->intForColumn(QStringLiteral("count")), 2);
    mapped.close();
    EXPECT_TRUE(phone->deviceMediaDataArray().at(0)->syncOption().syncArray().contains(QStringLiteral("P1")));
    const auto requests = presenter->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().key, box);
}

} // namespace
