// A sent event mirrored on the emulated phone: the folder phone attached to a
// tervane-host and listed by the device manager, the library's photos going
// over the phone's file service through the media operation, the real event
// store and sync database, and the maker's gallery answering the phone's
// event calls.
#include "MapPoolTestSupport.h"
#include "OBLDeviceEventOperation.h"
#include "OBLEventMapPool.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "PCMediaOperation.h"
#include "TemporaryEventStore.h"
#include "TervaneHostRunner.h"

#include <QDirIterator>
#include <QElapsedTimer>

namespace {

using namespace mappooltest;

inline const QString kHostPhoneUUID = QStringLiteral("EVENTS-HOST-PHONE");

class HostPhone : public FolderDevice
{
public:
    using FolderDevice::setDeviceVeldraVersion;
};

// Turns the main thread until the application's task queue is empty; false
// past a generous limit (a guard against a hang, not a measure).
bool drainTasks()
{
    QElapsedTimer limit;
    limit.start();
    // A send is queued once the phone's storage figures it waits for arrive.
    while (!OBLTaskQueue::sharedOBLTaskQueue()->operations().empty()
           || PCMediaOperation::sharedPCMediaOperation()->dropsDeciding() != 0) {
        if (limit.elapsed() > 120000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        OBLMainThread::runPending();
    }
    OBLMainThread::runPending();
    return true;
}

class desktopPhoneEventsOnHost : public MapPoolTest
{
protected:
    void SetUp() override
    {
        MapPoolTest::SetUp();
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        std::string failure;
        ASSERT_TRUE(host.seed({}, &failure)) << failure;
        ASSERT_TRUE(host.start()) << host.log();
        hostPhone = std::make_shared<HostPhone>();
        QString attachFailure;
        ASSERT_TRUE(hostPhone->attach(QString::fromStdString(host.phoneRoot()), host.port(), &attachFailure))
            << qPrintable(attachFailure);
        hostPhone->setServiceRoad(true);
        hostPhone->setDeviceVeldraVersion(QStringLiteral("5.5"));
        hostDatabase = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(kHostPhoneUUID);
        ASSERT_TRUE(hostDatabase);
        hostSync = std::make_shared<PCSyncDevice>(hostPhone);
        hostSync->setDeviceUUID(kHostPhoneUUID);
        hostSync->setDeviceState(3);
        hostSync->setDeviceStorage(QStringLiteral("internalStorage"));
        hostSync->deviceOperation()->setDeviceSyncDatabase(hostDatabase);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({hostSync});

        const QString trip = homePath() + QStringLiteral("/Pictures/Trip");
        for (int i = 1; i <= 3; ++i) {
            const QString id = QStringLiteral("trip-%1").arg(i);
            trips.append(addRecord(id, kPhoto, writeFile(trip, QStringLiteral("t%1.jpg").arg(i), 700 + i)));
            tripIDs.append(id);
        }
        events.emplace();
        OBLDeviceEventOperation::sharedOBLDeviceEventOperation()->setIsDeviceEventAvailable(true);
    }
    void TearDown() override
    {
        EXPECT_TRUE(drainTasks());
        OBLEventMapPool::sharedOBLEventMapPool()->clear();
        OBLDeviceEventOperation::sharedOBLDeviceEventOperation()->setIsDeviceEventAvailable(false);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        hostSync.reset();
        if (hostPhone)
            hostPhone->detach();
        hostPhone.reset();
        hostDatabase.reset();
        EXPECT_EQ(host.stop(), 0) << host.log();
        events.reset();
        OBLSingleton<OBLClock>::reset();
        MapPoolTest::TearDown();
    }

    // The phone paths of the trip's photos, as the phone's root holds them.
    QStringList tripPhonePaths() const
    {
        QStringList paths;
        const QString root = QString::fromStdString(host.phoneRoot());
        QDirIterator it(root, {QStringLiteral("t?.jpg")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths.append(it.next().mid(root.size()));
        paths.sort();
        return paths;
    }
    QString pairOf(const QString& eventID) const
    {
        return events->store()->queryRemoteEventUUIDWithLocalEventUUID(eventID, kHostPhoneUUID);
    }

    zuza_test::TervaneHostRunner host;
    std::shared_ptr<HostPhone> hostPhone;
    PCDeviceSyncDatabasePtr hostDatabase;
    PCSyncDevicePtr hostSync;
    std::optional<TemporaryEventStore> events;
    QList<PCMediaFilePtr> trips;
    QStringList tripIDs;
};

TEST_F(desktopPhoneEventsOnHost, aSentManualEventIsMirroredAndItsRemovalDropsThePairing)
{
    const auto media = PCMediaOperation::sharedPCMediaOperation();
    // The photos first go as they are; the gallery then records them in
    // its camera folder, as the phone's scanner would.
    media->sendMediaToDevice(tripIDs, PCMediaOperation::MediaTypeGallery, kHostPhoneUUID, {});
    ASSERT_TRUE(drainTasks());
    const QStringList paths = tripPhonePaths();
    ASSERT_EQ(paths.size(), 3);
    QList<FolderGallery::MediaRow> rows;
    for (int i = 0; i < 3; ++i)
        rows.append({201 + i, paths[i], QStringLiteral("camera"), 1, 701 + i, QStringLiteral("image/jpeg")});
    FolderGallery::Collection camera{QStringLiteral("camera")};
    camera.name = QStringLiteral("Camera");
    hostPhone->gallery().setCollections({camera});
    hostPhone->gallery().setMediaRows(rows);
    hostPhone->clearMediaFileCollection();

    const auto event = events->addEvent<OBLManualEvent>(QStringLiteral("EVENT-HOST"), trips, QStringLiteral("Trip"));
    ASSERT_TRUE(event);
    const QString snapshot = event->snapshot();
    media->sendMediaToDevice(tripIDs, PCMediaOperation::MediaTypeGallery, kHostPhoneUUID, {}, {event->uuid()});
    ASSERT_TRUE(drainTasks());

    const auto collections = hostPhone->gallery().collections();
    ASSERT_EQ(collections.size(), 2);
    const auto made = collections.last();
    EXPECT_EQ(made.name, event->infoName());
    QStringList folders;
    for (const auto& row : hostPhone->gallery().mediaRows())
        folders.append(row.vfolder);
    EXPECT_EQ(folders, QStringList(3, made.id));
    EXPECT_EQ(pairOf(event->uuid()), made.id);
    QString pairedSnapshot;
    events->store()->enumerateLocalRemotePairForDevice(
        kHostPhoneUUID, [&](const QString& local, const QString&, const QString& shot, int, bool&) {
            if (local == event->uuid())
                pairedSnapshot = shot;
        });
    EXPECT_EQ(pairedSnapshot, snapshot);
    const auto stored = events->store()->queryEventByUUID(event->uuid());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type(), OBLEvent::PhoneMade);

    media->removeMediaFromDevice(tripIDs, kHostPhoneUUID, {}, {event->uuid()});
    ASSERT_TRUE(drainTasks());
    EXPECT_TRUE(tripPhonePaths().isEmpty());
    EXPECT_TRUE(pairOf(event->uuid()).isEmpty());
}

} // namespace
