// The phone gallery loader on the emulated phone: a folder phone attached to
// a tervane-host, its media store read from its folders, its real sync
// database holding the thumbnail records.
#include "DCLogCapture.h"
#include "FolderDevice.h"
#include "OBLInstantClock.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCSyncDevice.h"
#include "QVGalleryPhoneViewDataManager.h"
#include "TervaneHostRunner.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace std::chrono_literals;

const QString kPhoneUUID = QStringLiteral("GALLERY-E2E-PHONE");
const QString kGiveUp = QStringLiteral("terminateLoadThumbnailOperations: the running thumbnail fetch goes on");

// A bound for a hung run, never a timing assumption.
template<class Done>
bool waitUntil(Done done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.elapsed() > 120000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        OBLMainThread::runPending();
    }
    return true;
}

QByteArray png(QColor colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

class phoneGalleryOnEmulatedPhone : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        clock = std::make_shared<OBLInstantClock>();
        OBLSingleton<OBLClock>::replace(clock);
        std::string failure;
        ASSERT_TRUE(host.seed({}, &failure)) << failure;
        ASSERT_TRUE(host.start()) << host.log();
        device = std::make_shared<FolderDevice>();
        QString attachFailure;
        ASSERT_TRUE(device->attach(QString::fromStdString(host.phoneRoot()), host.port(), &attachFailure))
            << qPrintable(attachFailure);
        mount = device->internalStorage()->mountPoint();
        for (const char* file : {"/DCIM/Camera/IMG_1.jpg", "/Download/x.png", "/downloads/y.png",
                                 "/Pictures/A/one.png", "/Pictures/a/two.png"}) {
            const QString host = device->hostPathOf(mount + QString::fromLatin1(file));
            ASSERT_FALSE(host.isEmpty()) << file;
            QDir().mkpath(QFileInfo(host).path());
            QFile out(host);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(png(Qt::blue));
        }
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(kPhoneUUID);
        phone->setDeviceState(3);
        phone->setDeviceStorage(QStringLiteral("internalStorage"));
        database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(kPhoneUUID);
        ASSERT_TRUE(database);
        phone->deviceOperation()->setDeviceSyncDatabase(database);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
        loader = QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager();
        observers.append(OBLNotificationCenter::defaultCenter()->addObserver(
            QStringLiteral("QV_NOTIFICATION_PHONEVIEW_GALLERY_DATA_UPDATED"),
            [this](const OBLNotification&) { ++published; }));
        observers.append(OBLNotificationCenter::defaultCenter()->addObserver(
            QStringLiteral("QV_NOTIFICATION_PHONEVIEW_THUMBNAIL_LOADED"), [this](const OBLNotification& n) {
                if (const auto* item = std::any_cast<QVPhoneViewGalleryContentPtr>(&n.object()); item && *item)
                    ++thumbnailsLoaded;
                if (const auto hold = thumbnailHold)
                    hold->wait();
            }));
    }

    void TearDown() override
    {
        if (thumbnailHold)
            thumbnailHold->release();
        for (const auto id : observers)
            OBLNotificationCenter::defaultCenter()->removeObserver(id);
        if (loader)
            loader->terminateLoadThumbnailOperations();
        loader.reset();
        OBLSingleton<QVGalleryPhoneViewDataManager>::reset();
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        if (device)
            device->detach();
        EXPECT_EQ(host.stop(), 0) << host.log();
        OBLHomeTest::TearDown();
    }

    void reload()
    {
        const int before = published;
        loader->reloadData();
        ASSERT_TRUE(waitUntil([&] { return published > before; }));
    }

    // A cached thumbnail for each listed item, as an earlier visit left them.
    void recordThumbnails()
    {
        const QString folder = homePath() + QStringLiteral("/thumbs");
        QDir().mkpath(folder);
        int n = 0;
        for (const auto& item : loader->fetchAllDeviceGallerys().value_or(QVGalleryPhoneViewDataManager::Items())) {
            const QString file = QStringLiteral("%1/%2.png").arg(folder).arg(++n);
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(png(Qt::green));
            out.close();
            ASSERT_TRUE(database->insertThumbnail(item->path(), qint32(item->date()), qint32(item->size()), file));
        }
    }

    // Holds the thumbnail lane inside a fetch until released.
    struct Hold
    {
        void wait()
        {
            std::unique_lock lock(m);
            ++arrived;
            cv.notify_all();
            cv.wait(lock, [this] { return released; });
        }
        bool waitArrived()
        {
            std::unique_lock lock(m);
            return cv.wait_for(lock, 120s, [this] { return arrived > 0; });
        }
        void release()
        {
            const std::scoped_lock lock(m);
            released = true;
            cv.notify_all();
        }
        std::mutex m;
        std::condition_variable cv;
        int arrived = 0;
        bool released = false;
    };

    zuza_test::TervaneHostRunner host;
    std::shared_ptr<OBLInstantClock> clock;
    std::shared_ptr<FolderDevice> device;
    QString mount;
    PCSyncDevicePtr phone;
    PCDeviceSyncDatabasePtr database;
    std::shared_ptr<QVGalleryPhoneViewDataManager> loader;
    QList<OBLNotificationCenter::ObserverId> observers;
    std::atomic<int> published{0};
    std::atomic<int> thumbnailsLoaded{0};
    std::shared_ptr<Hold> thumbnailHold;
};

TEST_F(phoneGalleryOnEmulatedPhone, albumsListCameraDownloadsThenFoldersAsWritten)
{
    reload();
    const auto albums = loader->fetchDevicePhotoAlbums();
    ASSERT_TRUE(albums);
    ASSERT_EQ(albums->size(), 4);
    EXPECT_EQ(albums->at(0)->albumID(), QStringLiteral("NAVI_NODEID_CAMERASHOTS"));
    EXPECT_EQ(albums->at(0)->photoPaths(), QStringList{mount + QStringLiteral("/DCIM/Camera/IMG_1.jpg")});
    EXPECT_EQ(albums->at(1)->albumID(), QStringLiteral("NAVI_NODEID_ALLDOWNLOADS"));
    QStringList downloads = albums->at(1)->photoPaths();
    downloads.sort();
    EXPECT_EQ(downloads, (QStringList{mount + QStringLiteral("/Download/x.png"), mount + QStringLiteral("/downloads/y.png")}));
    QMap<QString, QStringList> folders;
    for (const auto& album : albums->mid(2))
        folders.insert(album->albumID(), album->photoPaths());
    EXPECT_EQ(folders, (QMap<QString, QStringList>{
                           {mount + QStringLiteral("/Pictures/A"), {mount + QStringLiteral("/Pictures/A/one.png")}},
                           {mount + QStringLiteral("/Pictures/a"), {mount + QStringLiteral("/Pictures/a/two.png")}}}));
    EXPECT_EQ(loader->fetchAllDeviceGallerys()->size(), 5);
}

TEST_F(phoneGalleryOnEmulatedPhone, thumbnailsFinishAndAnnounceTheirImages)
{
    reload();
    recordThumbnails();
    loader->prepareThumbnail();
    loader->loadThumbnail();
    const auto items = loader->fetchAllDeviceGallerys().value_or(QVGalleryPhoneViewDataManager::Items());
    ASSERT_EQ(items.size(), 5);
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(items.begin(), items.end(), [](const auto& item) { return item->thumbnailState() == 2; });
    }));
    EXPECT_EQ(thumbnailsLoaded, 5);
    for (const auto& item : items)
        EXPECT_EQ(item->thumbnail().pixelColor(1, 1), QColor(Qt::green)) << qPrintable(item->path());
    // Done is done: asking again fetches nothing.
    DCLogCapture log;
    loader->fetchGalleryThumbnail(items.first());
    EXPECT_EQ(log.count(QStringLiteral("fetchGalleryThumbnail:2")), 1);
}

TEST_F(phoneGalleryOnEmulatedPhone, ofTwoOverlappingReloadsOnlyTheNewerPublishes)
{
    // The first reload reads an older phone and is held while the second runs.
    const auto gate = std::make_shared<DeviceGate>();
    auto older = std::make_shared<PCDeviceMediaCollection>();
    const QString gone = mount + QStringLiteral("/Old/gone.jpg");
    (*older)[QStringLiteral("gone.jpg")][gone] = DeviceMapMedia::initWithInfo(gone, 3, {});
    device->script().add(DeviceScriptRow{.operation = QStringLiteral("getMediaFileCollection"), .atCall = 1,
                                         .gate = gate, .answer = QVariant::fromValue(PCMediaCollectionPtr(older))});
    DCLogCapture log;
    loader->reloadData();
    ASSERT_TRUE(gate->waitForArrivals(1, 120s));
    reload();
    EXPECT_EQ(published, 1);
    gate->open();
    ASSERT_TRUE(waitUntil([&] { return log.count(QStringLiteral("PhoneViewDataManager reloadData superseded")) == 1; }));
    EXPECT_EQ(published, 1);
    EXPECT_FALSE(loader->fetchPhotoAlbumWithAlbumID(mount + QStringLiteral("/Old")));
    EXPECT_EQ(loader->fetchAllDeviceGallerys()->size(), 5);
}

TEST_F(phoneGalleryOnEmulatedPhone, terminateGivesUpOnAHeldFetchAfterTwoSecondsOfTheClock)
{
    reload();
    recordThumbnails();
    loader->prepareThumbnail();
    thumbnailHold = std::make_shared<Hold>();
    const auto items = loader->fetchAllDeviceGallerys().value_or(QVGalleryPhoneViewDataManager::Items());
    ASSERT_EQ(items.size(), 5);
    for (const auto& item : items)
        loader->fetchGalleryThumbnail(item);
    ASSERT_TRUE(thumbnailHold->waitArrived());

    DCLogCapture log;
    const std::size_t waitsBefore = clock->pendingWaits();
    std::atomic<bool> returned{false};
    OBLClock::TimePoint started{}, ended{};
    std::thread terminating([&] {
        started = clock->now();
        loader->terminateLoadThumbnailOperations();
        ended = clock->now();
        returned = true;
    });
    ASSERT_TRUE(clock->waitForPendingWaits(waitsBefore + 1, 120s));
    EXPECT_FALSE(returned);
    clock->advance(2s);
    terminating.join();
    EXPECT_EQ(ended - started, OBLClock::Duration(2s));
    EXPECT_EQ(log.count(kGiveUp), 1);

    // The held item goes on to the end; the others are ready to load again.
    QList<qint64> states;
    for (const auto& item : items)
        states.append(item->thumbnailState());
    std::sort(states.begin(), states.end());
    EXPECT_EQ(states, (QList<qint64>{0, 0, 0, 0, 1}));
    thumbnailHold->release();
    ASSERT_TRUE(waitUntil([&] {
        return std::any_of(items.begin(), items.end(), [](const auto& item) { return item->thumbnailState() == 2; });
    }));
    EXPECT_EQ(thumbnailsLoaded, 1);
}

} // namespace
