// The media operations' send and remove entry points on a real library,
// a folder phone with its real sync database and the state pool's full
// pass: which records go to the device task runner, the free-space rule,
// the phone check and choice, the library-task pause, and the phone
// playlist entry points.
#include "MediaSendTestSupport.h"

using namespace mediasendtest;

class desktopMediaSend : public MediaSendTest
{
};

TEST_F(desktopMediaSend, sendByIDsJudgesEachItemAndHandsOnTheLists)
{
    // song-b has a row but is not on the phone: it is sent again and counted.
    ASSERT_TRUE(database->insertIntoLocalDeviceWithFileID(QStringLiteral("song-b"), songB->mediaPath().value(), 0,
                                                          QStringLiteral("/sdcard/mobile/music/gone.mp3"), 0, {}));
    const struct
    {
        const char* what;
        QStringList ids;
        int mediaType;
        QStringList events;
        QStringList sent;
        QStringList all;
        quint64 total;
    } cases[] = {
        {"photos, one on the phone, one unknown ID", {"photo-1", "photo-2", "nobody"}, 2, {}, {"photo-2"},
         {"photo-1", "photo-2"}, 500},
        // Songs are judged by the music table: song-a stays, song-b goes again.
        {"songs", {"song-a", "song-b"}, 1, {}, {"song-b"}, {"song-a", "song-b"}, 200},
        {"everything on the phone, three events", {"photo-1", "song-a"}, 2, {"e1", "e2", "e3"}, {},
         {"photo-1", "song-a"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DCLogCapture log;
        operation->sendMediaToDevice(c.ids, c.mediaType, QString(), {}, c.events);
        const QList<HandOver> handed = takeHandOvers();
        ASSERT_EQ(handed.size(), 1);
        EXPECT_EQ(handed[0].type, PCDeviceTaskTypeSendMedia);
        EXPECT_EQ(handed[0].device(), phone);
        EXPECT_EQ(handed[0].ids(PCDeviceTaskKey::media), c.sent);
        if (c.events.isEmpty()) {
            EXPECT_EQ(handed[0].task.value(PCDeviceTaskKey::operationType).toInt(), 2);
            EXPECT_FALSE(handed[0].task.contains(PCDeviceTaskKey::allMediaArray));
        } else {
            EXPECT_EQ(handed[0].task.value(PCDeviceTaskKey::operationType).toInt(), 1);
            EXPECT_EQ(handed[0].task.value(PCDeviceTaskKey::event).toString(), c.events.first());
            EXPECT_EQ(handed[0].ids(PCDeviceTaskKey::allMediaArray), c.all);
        }
        EXPECT_EQ(log.count(QStringLiteral("OBL:sendMediaToDevice:FreeSize:%1 TotalSize:%2, items:%3")
                                .arg(1u << 29)
                                .arg(c.total)
                                .arg(c.sent.size())),
                  1)
            << log.lines().join(u'\n').toStdString();
    }
    EXPECT_TRUE(presenter->requests().empty());

    // The records carry the caller's type and the item's library folder.
    operation->sendMediaToDevice({QStringLiteral("photo-2")}, 2, QString(), {});
    const PCDeviceMediaPtr record = takeHandOvers().value(0).records(PCDeviceTaskKey::media).value(0);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->type(), 2);
    EXPECT_EQ(record->hostMediaPath(), photo2->mediaPath().value());
    EXPECT_EQ(record->deviceMediaPath(), u'@' + photoFolder);
}

TEST_F(desktopMediaSend, freeSpaceRuleLetsAnEqualTotalThroughAndRefusesOneByteMore)
{
    // photo-2 (500 bytes) and song-b (200) are not on the phone.
    const struct
    {
        quint64 freeSize;
        bool handedOn;
    } cases[] = {{700, true}, {699, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.freeSize);
        setFreeSize(c.freeSize);
        freshPresenter();
        operation->sendMediaToDevice({QStringLiteral("photo-2"), QStringLiteral("song-b")}, 2, QString(), {});
        EXPECT_EQ(takeHandOvers().size(), c.handedOn ? 1 : 0);
        EXPECT_EQ(boxes(), c.handedOn ? QStringList() : QStringList{box("Unabletosendtophone", "DEVICE_NO_SPACE")});
    }
}

TEST_F(desktopMediaSend, libraryTasksArePausedOnceAndResumedOncePerSend)
{
    const auto task = std::make_shared<CountingLibraryTask>();
    PCMediaTaskQueue::sharedPCMediaTaskQueue()->addOperation(task);
    task->gate.waitEntered();
    setFreeSize(1);
    operation->sendMediaToDevice({QStringLiteral("photo-1"), QStringLiteral("photo-2"), QStringLiteral("song-b")}, 2,
                                 QString(), {});
    // Refused for want of room, the tasks are running again all the same.
    EXPECT_EQ(task->pauses.load(), 1);
    EXPECT_EQ(task->resumes.load(), 1);
    // A removal does not pause them.
    operation->removeMediaFromDevice({QStringLiteral("photo-1")}, QString(), {});
    EXPECT_EQ(task->pauses.load(), 1);
    task->gate.open();
    PCMediaTaskQueue::sharedPCMediaTaskQueue()->waitUntilAllOperationsAreFinished();
}

TEST_F(desktopMediaSend, phoneCheckAndChoice)
{
    const struct
    {
        int state;
        const char* title;
    } checks[] = {{0, "DeviceRemoved"}, {1, "CONNECTION"}, {2, "CONNECTION"}, {3, nullptr}, {4, nullptr}, {5, nullptr}};
    for (const auto& c : checks) {
        SCOPED_TRACE(c.state);
        freshPresenter();
        phone->setDeviceState(c.state);
        EXPECT_EQ(operation->isDeviceAvaliable(phone), c.title == nullptr);
        EXPECT_EQ(boxes(), c.title ? QStringList{box(c.title, "DEVICE_CONNECTING_WARN")} : QStringList());
    }
    freshPresenter();
    EXPECT_FALSE(operation->isDeviceAvaliable(nullptr));
    EXPECT_TRUE(presenter->requests().empty());

    // A page's phone is the one it names, not the current one.
    auto other = std::make_shared<PCSyncDevice>(device);
    other->setDeviceUUID(QStringLiteral("POOL-PHONE-2"));
    other->setDeviceState(3);
    other->setDeviceStorage(QStringLiteral("internalStorage"));
    other->deviceOperation()->setDeviceSyncDatabase(
        PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(QStringLiteral("POOL-PHONE-2")));
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone, other});
    operation->sendMediaToDevice({QStringLiteral("photo-1")}, 2, QStringLiteral("POOL-PHONE-2"), {});
    QList<HandOver> handed = takeHandOvers();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].device(), other);
    // Judged by that phone's own database: photo-1 has no row there.
    EXPECT_EQ(handed[0].ids(PCDeviceTaskKey::media), QStringList{QStringLiteral("photo-1")});

    operation->sendMediaToDevice({QStringLiteral("photo-1")}, 2, QStringLiteral("NO-SUCH-PHONE"), {});
    operation->removeMediaFromDevice({QStringLiteral("photo-1")}, QStringLiteral("NO-SUCH-PHONE"), {});
    EXPECT_TRUE(takeHandOvers().isEmpty());

    // Without a UUID: the last phone with a storage in use, whatever its state.
    other->setDeviceState(2);
    operation->sendMediaToDevice({QStringLiteral("photo-1")}, 2, QString(), {});
    EXPECT_TRUE(takeHandOvers().isEmpty());
    EXPECT_EQ(boxes(), QStringList{box("CONNECTION", "DEVICE_CONNECTING_WARN")});
}

TEST_F(desktopMediaSend, removalTakesRecordedItemsWithTheirKindAndPhonePath)
{
    NotificationLog posted;
    operation->removeMediaFromDevice({QStringLiteral("photo-1"), QStringLiteral("song-b"), QStringLiteral("song-a")},
                                     QString(), {}, {QStringLiteral("e1"), QStringLiteral("e2")});
    QList<HandOver> handed = takeHandOvers();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].type, PCDeviceTaskTypeRemoveMedia);
    EXPECT_EQ(handed[0].task.value(PCDeviceTaskKey::event).toString(), QStringLiteral("e1"));
    const QList<PCDeviceMediaPtr> records = handed[0].records(PCDeviceTaskKey::media);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0]->mediaID(), QStringLiteral("photo-1"));
    EXPECT_EQ(records[0]->type(), 2);
    EXPECT_EQ(records[0]->deviceMediaPath(), QStringLiteral("/sdcard/mobile/gallery/p1.jpg"));
    EXPECT_EQ(records[1]->mediaID(), QStringLiteral("song-a"));
    EXPECT_EQ(records[1]->type(), 1);
    EXPECT_EQ(records[1]->deviceMediaPath(), QStringLiteral("/sdcard/mobile/music/a.mp3"));

    // Nothing recorded: an empty list still goes, and the pages still hear.
    posted.take();
    operation->removeMediaFromDevice({QStringLiteral("song-b")}, QString(), {});
    handed = takeHandOvers();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_TRUE(handed[0].records(PCDeviceTaskKey::media).isEmpty());
    const auto entries = posted.take();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].name, QStringLiteral("PC_NOTIFICATION_MUSICDIRTY"));
    EXPECT_EQ(objectNumber(entries[0].object), 3);
}

TEST_F(desktopMediaSend, songsToAndFromAPhonePlaylist)
{
    {
        DCLogCapture log;
        operation->sendMusicToDevicePlaylist({}, QString(), QString(), {});
        operation->sendMusicToDevicePlaylist({QStringLiteral("song-a")}, QString(), QString(), {});
        EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("sendMusicToDevicePlaylist: no music should send to device"),
                                            QStringLiteral("sendMusicToDevicePlaylist: playlistName is nil")}));
    }
    operation->setIsCancel(true);
    operation->sendMusicToDevicePlaylist({QStringLiteral("song-a")}, QStringLiteral("Road"), QString(), {});
    EXPECT_TRUE(takeHandOvers().isEmpty());
    EXPECT_TRUE(presenter->requests().empty());
    operation->setIsCancel(false);

    // No live row of the name: logged, handed on anyway; songs on the phone
    // count towards the size too.
    setFreeSize(300);
    DCLogCapture log;
    operation->sendMusicToDevicePlaylist({QStringLiteral("song-a"), QStringLiteral("song-b")}, QStringLiteral("Road"),
                                         QString(), {});
    QList<HandOver> handed = takeHandOvers();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].type, PCDeviceTaskTypeSyncPlaylist);
    EXPECT_EQ(handed[0].task.value(PCDeviceTaskKey::musics).toStringList(),
              (QStringList{QStringLiteral("song-a"), QStringLiteral("song-b")}));
    EXPECT_EQ(handed[0].task.value(PCDeviceTaskKey::playlistName).toString(), QStringLiteral("Road"));
    EXPECT_EQ(log.count(QStringLiteral("sendMusicToDevicePlaylist: cannot find Road in devicePlaylist")), 1);
    EXPECT_EQ(log.count(QStringLiteral("OBL:sendMusicToDevicePlaylist:FreeSize:300 TotalSize:300")), 1);

    setFreeSize(299);
    operation->sendMusicToDevicePlaylist({QStringLiteral("song-a"), QStringLiteral("song-b")}, QStringLiteral("Road"),
                                         QString(), {});
    EXPECT_TRUE(takeHandOvers().isEmpty());
    EXPECT_EQ(boxes(), QStringList{box("Unabletosendtophone", "DEVICE_NO_SPACE")});

    // Removal: no size rule, the row is only looked for.
    operation->removeMusicFromDevicePlaylist({QStringLiteral("song-a")}, QStringLiteral("Road"), QString(), {});
    handed = takeHandOvers();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].type, PCDeviceTaskTypeRemovePlaylist);
    EXPECT_EQ(log.count(QStringLiteral("removeMusicFromDevicePlaylist: cannot find Road in devicePlaylist")), 1);
}

TEST_F(desktopMediaSend, aSendIsDecidedWhenThePhonesStorageFiguresArriveWhileTheWindowServesEvents)
{
    // photo-2 (500 bytes) and song-b (200) are not on the phone.
    const QVariantMap songB{{QStringLiteral("PC_Media_ID"), QStringLiteral("song-b")}};
    const struct
    {
        const char* what;
        std::function<void(PCMediaOperation&)> send;
    } cases[] = {
        {"items by their IDs",
         [](PCMediaOperation& op) {
             op.sendMediaToDevice({QStringLiteral("photo-2"), QStringLiteral("song-b")}, 2, QString(), {});
         }},
        {"a page's selection", [songB](PCMediaOperation& op) { op.sendMusicToDevice({songB}, QString()); }},
        {"songs to a phone playlist",
         [](PCMediaOperation& op) {
             op.sendMusicToDevicePlaylist({QStringLiteral("song-b")}, QStringLiteral("Road"), QString(), {});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The figures are asked of the phone off the main thread...
        device->script().clearCalls();
        c.send(*operation);
        ASSERT_EQ(takeHandOvers().size(), 1);
        QList<DeviceCall> asked;
        for (const DeviceCall& call : device->script().callLog()) {
            if (call.operation == u"updateDeviceStorageSize")
                asked.append(call);
        }
        ASSERT_EQ(asked.size(), 1);
        ASSERT_NE(asked.first().thread, std::this_thread::get_id());

        // ...and while the phone holds its answer, nothing is decided and
        // the window goes on serving; the task comes with the answer.
        const auto gate = std::make_shared<DeviceGate>();
        device->script().add(DeviceScriptRow{
            .operation = QStringLiteral("updateDeviceStorageSize"), .once = true, .gate = gate});
        c.send(*operation);
        ASSERT_TRUE(gate->waitForArrivals(1));
        bool served = false;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&served] { served = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(obltest::spinUntil([&served] { return served; }));
        EXPECT_EQ(operation->dropsDeciding(), 1);
        EXPECT_EQ(PCDeviceTask::sharedPCDeviceTask()->deviceTaskOp()->op(), lastOp);
        EXPECT_TRUE(presenter->requests().empty());
        gate->open();
        EXPECT_EQ(takeHandOvers().size(), 1);
        EXPECT_TRUE(boxes().isEmpty());
    }
}
