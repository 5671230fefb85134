// A whole synchronisation of a phone with photos in two folders and songs,
// on the folder phone with the real media store and sync database, and a
// scripted PIM bundle: the steps in their order, the progress the phone
// sees, what lands in the library, the end notifications, and a second run
// that imports nothing.
#include "SyncMediaTestSupport.h"

#include "DeviceSyncTestSupport.h"
#include "OBLClock.h"
#include "OBLUserDefaults.h"
#include "OBLTaskQueue.h"

using namespace syncmediatest;

class FullSync : public SyncMediaTest
{
protected:
    void SetUp() override
    {
        SyncMediaTest::SetUp();
        pim = std::make_shared<devicesync::ScriptedPimora>();
        operation->setPimInterface(pim);
        operation->setDelegate(&delegate);
        OBLUserDefaults::setObject(kPhoneUUID + QStringLiteral("ImportAllPhotos"), true);
        setOption(0, 1, 0x02, 0);
        for (int index : {2, 3, 5})
            setOption(index, 1, index == 2 ? 2 : index == 3 ? 3 : 4, index == 3 ? 0x24 : 0x20);
    }
    void TearDown() override
    {
        operation->setDelegate(phone.get());
        SyncMediaTest::TearDown();
    }

    void setOption(int index, qint64 on, qint64 mode, qint64 external)
    {
        PCDeviceMediaSyncOption option;
        option.setSyncON(on);
        option.setSyncMode(mode);
        option.setSyncExternalOption(external);
        phone->deviceMediaDataArray()[index]->setSyncOption(option);
    }

    bool runFullSync()
    {
        const qsizetype before = delegate.ends().size();
        phone->setDeviceState(4);
        operation->syncDevice();
        return pumpUntil([&] {
            return delegate.ends().size() > before && !operation->isSyncing()
                   && OBLTaskQueue::sharedOBLTaskQueue()->operations().empty();
        });
    }

    std::shared_ptr<devicesync::ScriptedPimora> pim;
    devicesync::RecordingSyncDelegate delegate;
};

TEST_F(FullSync, phoneSynchronisesOnceAndASecondRunImportsNothing)
{
    // Made on the phone before the sync. The test clock's time moves only
    // by the engine's waits, not with the real time the files are written
    // at: a file stamped by the real clock may lie in the test clock's
    // future, and a picture newer than its recorded import time is one the
    // phone changed since, imported again.
    const QDateTime madeBefore = OBLClock::current()->wallTime().addDays(-1);
    for (const QString& file : {phonePicture(QStringLiteral("DCIM/Camera/one.jpg"), Qt::red),
                                phonePicture(QStringLiteral("DCIM/Camera/two.jpg"), Qt::green),
                                phonePicture(QStringLiteral("DCIM/Trip/three.jpg"), Qt::blue),
                                phoneSong(QStringLiteral("mobile/music/first.wav"), 440),
                                phoneSong(QStringLiteral("mobile/music/second.wav"), 660)})
        setFileTime(device->hostPathOf(file), madeBefore);
    devicesync::NotificationCounter posts(
        {PC_NOTIFICATIONSYNCFINISHED, QV_NOTIFICATION_PHONEVIEW_RELOADGALLERY, QV_NOTIFICATION_PHONEVIEW_RELOADMUSIC});
    // The PIM phase starts once the media steps are done.
    qsizetype recordsAtPIMStart = -1;
    pim->onInit = [&] { recordsAtPIMStart = allRecords().size(); };

    ASSERT_TRUE(runFullSync());
    EXPECT_EQ(delegate.ends(), QStringList{"finished"});
    EXPECT_EQ(device->importBits.size(), 2);
    EXPECT_EQ(recordsAtPIMStart, 5);
    QStringList started;
    for (const QString& call : pim->calls()) {
        if (call.startsWith(QLatin1String("startSync")))
            started.append(call);
    }
    EXPECT_EQ(started, (QStringList{"startSync 4", "startSync 2", "startSync 3"}));
    const QList<qint64> progress = delegate.progress();
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_LE(*std::max_element(progress.begin(), progress.end()), 100);
    EXPECT_EQ(progress.last(), 100);
    EXPECT_EQ(allRecords().size(), 5);
    EXPECT_EQ(localDeviceRows().size(), 5);
    EXPECT_TRUE(OBLUserDefaults::contains(kPhoneUUID + QStringLiteral("kLastSyncDate")));
    EXPECT_EQ(phone->deviceState(), 3);
    ASSERT_TRUE(pumpUntil([&] { return posts.count(PC_NOTIFICATIONSYNCFINISHED) == 1; }));
    settle();
    EXPECT_EQ(posts.count(QV_NOTIFICATION_PHONEVIEW_RELOADGALLERY), 1);
    EXPECT_EQ(posts.count(QV_NOTIFICATION_PHONEVIEW_RELOADMUSIC), 1);
    for (int index = 0; index < 6; ++index) {
        if (index == 4)
            continue; // documents: nothing to synchronise
        EXPECT_TRUE(phone->deviceMediaDataArray()[index]->syncOption().syncDate().isValid()) << index;
    }

    const QStringList rowsAfterFirst = localDeviceRows();
    ASSERT_TRUE(runFullSync());
    EXPECT_EQ(delegate.ends(), (QStringList{"finished", "finished"}));
    EXPECT_EQ(allRecords().size(), 5);
    EXPECT_EQ(localDeviceRows(), rowsAfterFirst);
    EXPECT_EQ(delegate.progress().last(), 100);
    ASSERT_TRUE(pumpUntil([&] { return posts.count(PC_NOTIFICATIONSYNCFINISHED) == 2; }));
}
