#include "OBLEventDBManager.h"
#include "OBLEventMaker.h"
#include "OBLEventManager.h"
#include "OBLNotificationCenter.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "PCCDController.h"
#include "PCCDDevice.h"
#include "PCGracenoteContext.h"
#include "PCMessageWindowController.h"
#include "PCUpdater.h"
#include "QVThumbnailCache.h"
#include "QueueTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <plist/plist.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using desktopQVThumbnailCache = OBLHomeTest;
using desktopPCUpdater = OBLHomeTest;
// The shared event store opens its file in the data folder.
using desktopOBLEventManager = OBLHomeTest;
// The maker's run reads the library and writes the event store: in a home of its own.
using desktopOBLEventMaker = OBLHomeTest;

QImage square(QRgb colour)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class RecordingDiscs : public PCCDControllerDelegate
{
public:
    void audioDiscDetected(const QString& name, const QString& bsdName, const QString& path) override
    {
        events.append(QStringLiteral("detected %1 %2 %3").arg(name, bsdName, path));
    }
    void audioDisappeared(const QString& name, const QString& bsdName, const QString& path) override
    {
        events.append(QStringLiteral("gone %1 %2 %3").arg(name, bsdName, path));
    }
    QStringList events;
};

QMap<QString, QString> drive(int audioTracks, const char* label = nullptr)
{
    QMap<QString, QString> properties{{QStringLiteral("SUBSYSTEM"), QStringLiteral("block")},
                                      {QStringLiteral("ID_CDROM"), QStringLiteral("1")},
                                      {QStringLiteral("DEVNAME"), QStringLiteral("/dev/sr0")}};
    if (audioTracks > 0) {
        properties.insert(QStringLiteral("ID_CDROM_MEDIA"), QStringLiteral("1"));
        properties.insert(QStringLiteral("ID_CDROM_MEDIA_TRACK_COUNT_AUDIO"), QString::number(audioTracks));
    }
    if (label)
        properties.insert(QStringLiteral("ID_FS_LABEL"), QString::fromLatin1(label));
    return properties;
}

} // namespace

TEST_F(desktopOBLEventMaker, endMarkerPostsOnceTheQueuedKindsHaveRunAndCloseEmptiesIt)
{
    std::atomic<int> done{0};
    const auto center = OBLNotificationCenter::defaultCenter();
    center->addObserver(QString::fromLatin1(OBL_NOTIFY_MAKEEVENT_DONE), [&](const OBLNotification&) { ++done; });
    const auto maker = OBLEventMaker::sharedOBLEventMaker();
    maker->startMakeEvents(OBLEventMaker::AutomaticEvents | OBLEventMaker::TimelineEvents, true);
    EXPECT_EQ(done.load(), 1);
    EXPECT_FALSE(maker->isOperationWorking());
    maker->close();
    maker->startMakeEvents(15, true); // closed: nothing is queued any more
    EXPECT_EQ(done.load(), 1);
}

TEST_F(desktopOBLEventManager, emptyStoreAnswersAndCloseDestroysTheSharedObjects)
{
    const auto manager = OBLEventManager::sharedOBLEventManager();
    EXPECT_TRUE(manager->removeItems({}));
    EXPECT_TRUE(manager->removeItems({QStringLiteral("m1")}));
    EXPECT_EQ(manager->eventCount(), 0);
    manager->close();
    EXPECT_NE(OBLEventManager::sharedOBLEventManager(), manager);
    const auto store = OBLEventDBManager::sharedOBLEventDBManager();
    store->close();
    EXPECT_NE(OBLEventDBManager::sharedOBLEventDBManager(), store);
}

TEST_F(desktopQVThumbnailCache, filesLiveUnderTheirIDsFirstTwoCharacters)
{
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    EXPECT_EQ(QVThumbnailCache::thumbnailFilePathByMediaUUID(QStringLiteral("AB12-CD"), 1),
              caches + QStringLiteral("/ThumbnailCache/AB/AB12-CD_1.jpg"));
    EXPECT_EQ(QVThumbnailCache::thumbnailFilePathByMediaUUID(QStringLiteral("X"), 0),
              caches + QStringLiteral("/ThumbnailCache/X/X_0.jpg"));
    // IDs that would name a place outside the cache name nothing.
    for (const char* id : {"", ".", "..", "../../x", "a/b"})
        EXPECT_TRUE(QVThumbnailCache::thumbnailFilePathByMediaUUID(QString::fromLatin1(id), 0).isEmpty()) << id;

    const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
    EXPECT_FALSE(cache->addThumbnail(QImage(), QStringLiteral("AB12-CD"), 0));
    EXPECT_FALSE(cache->addThumbnail(square(qRgb(255, 0, 0)), QStringLiteral("../x"), 0));
    ASSERT_TRUE(cache->addThumbnail(square(qRgb(255, 0, 0)), QStringLiteral("AB12-CD"), 0));
    ASSERT_TRUE(cache->addThumbnail(square(qRgb(0, 0, 255)), QStringLiteral("AB12-CD"), 1));
    ASSERT_TRUE(cache->addThumbnail(square(qRgb(0, 255, 0)), QStringLiteral("EF34"), 0));
    cache->waitForWrites();
    EXPECT_TRUE(QFileInfo::exists(QVThumbnailCache::thumbnailFilePathByMediaUUID(QStringLiteral("AB12-CD"), 1)));
    EXPECT_FALSE(QImage(QVThumbnailCache::thumbnailFilePathByMediaUUID(QStringLiteral("EF34"), 0)).isNull());

    cache->removeThumbnailByMediaUUIDs({QStringLiteral("AB12-CD")});
    EXPECT_FALSE(QFileInfo::exists(QVThumbnailCache::thumbnailFilePathByMediaUUID(QStringLiteral("AB12-CD"), 0)));
    EXPECT_FALSE(QFileInfo::exists(QVThumbnailCache::thumbnailFilePathByMediaUUID(QStringLiteral("AB12-CD"), 1)));
    EXPECT_TRUE(cache->thumbnailForMediaUUID(QStringLiteral("AB12-CD"), 0).isNull());
    EXPECT_FALSE(cache->thumbnailForMediaUUID(QStringLiteral("EF34"), 0).isNull());
}

TEST_F(desktopPCUpdater, updateConfigurationIsAnXmlPropertyListAndTheUpdaterStartsWhenInstalled)
{
    OBLUserDefaults::setObject(QStringLiteral("OBLUpdateAddress"), QStringLiteral("https://updates.example/check"));
    const QDir support(PCUpdater::applicationSupportPath());
    // Not installed: the configuration is written all the same.
    EXPECT_FALSE(PCUpdater::launchUpdater());
    QFile configuration(support.filePath(QStringLiteral("Update.conf")));
    ASSERT_TRUE(configuration.open(QIODevice::ReadOnly));
    const QByteArray xml = configuration.readAll();
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), static_cast<uint32_t>(xml.size()), &root);
    const std::unique_ptr<void, void (*)(plist_t)> owned(root, &plist_free);
    ASSERT_TRUE(root);
    ASSERT_EQ(plist_get_node_type(root), PLIST_DICT);
    const auto text = [&](const char* key) {
        plist_t node = plist_dict_get_item(root, key);
        char* value = nullptr;
        if (node)
            plist_get_string_val(node, &value);
        const QString result = QString::fromUtf8(value);
        free(value);
        return result;
    };
    EXPECT_EQ(text("APP_SERVER"), QStringLiteral("https://updates.example/check"));
    EXPECT_FALSE(text("APP_PATH").isEmpty());
    EXPECT_EQ(plist_dict_get_item(root, "APP_UPDATEFLAG"), nullptr); // no such value: left out

    // An installed updater is started with the configuration's path.
    const QString updater = support.filePath(PCUpdater::updaterName());
    const QString marker = QDir(homePath()).filePath(QStringLiteral("updater-ran"));
    QFile script(updater);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\n").arg(marker).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(PCUpdater::launchUpdater());
    ASSERT_TRUE(queuetest::spinUntil([&] { return QFileInfo(marker).size() > 0; }));
    QFile ran(marker);
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(ran.readAll()).trimmed(), configuration.fileName());
}

TEST(desktopPCCDController, audioDiscEventsTable)
{
    struct Case
    {
        const char* name;
        QString action;
        QMap<QString, QString> properties;
        QStringList events;
    };
    const Case cases[] = {
        {"empty drive", QStringLiteral("add"), drive(0), {}},
        {"audio disc inserted", QStringLiteral("change"), drive(12),
         {QStringLiteral("detected Audio CD sr0 /dev/sr0")}},
        {"same disc reported again", QStringLiteral("change"), drive(12), {}},
        {"disc ejected", QStringLiteral("change"), drive(0), {QStringLiteral("gone Audio CD sr0 /dev/sr0")}},
        {"labelled disc", QStringLiteral("change"), drive(3, "Jazz"), {QStringLiteral("detected Jazz sr0 /dev/sr0")}},
        {"drive removed", QStringLiteral("remove"), drive(3, "Jazz"), {QStringLiteral("gone Jazz sr0 /dev/sr0")}},
    };
    PCCDController controller;
    RecordingDiscs discs;
    controller.setDelegate(&discs);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        discs.events.clear();
        controller.deviceChanged(c.action, c.properties);
        EXPECT_EQ(discs.events, c.events);
    }
    // Not an optical drive, or a data disc: no audio disc.
    QMap<QString, QString> disk = drive(5);
    disk.insert(QStringLiteral("ID_CDROM"), QStringLiteral("0"));
    EXPECT_FALSE(PCCDController::audioDiscOf(disk).has_value());
    EXPECT_FALSE(PCCDController::audioDiscOf(drive(0)).has_value());
}

TEST(desktopPCCDDevice, unreadableDrivesAndStrangeNamesAreRefused)
{
    PCCDDevice disc;
    EXPECT_EQ(disc.deviceType(), 2);
    EXPECT_FALSE(disc.openDevice());
    disc.setCdBSDName(QStringLiteral("../sda"));
    EXPECT_FALSE(disc.openDevice());
    disc.setCdBSDName(QStringLiteral("sr99"));
    EXPECT_FALSE(disc.openDevice());
    EXPECT_EQ(disc.cdBSDName(), QStringLiteral("sr99"));
}

TEST(desktopPCGracenoteContext, initialisesOnItsOwnThreadOnceAndShutsDown)
{
    class CountingContext : public PCGracenoteContext
    {
    public:
        std::atomic<int> setUps{0};

    protected:
        void initializeRecognizer() override { ++setUps; }
    };
    CountingContext context;
    context.initialize();
    context.initialize();
    ASSERT_TRUE(queuetest::spinUntil([&] { return context.isInitialized(); }));
    context.initialize();
    EXPECT_EQ(context.setUps.load(), 1);
    context.shutdown();
    // The run's one set-up stays done: nothing starts it again.
    context.initialize();
    EXPECT_TRUE(context.isInitialized());
    EXPECT_EQ(context.setUps.load(), 1);
}

TEST(desktopPCMessageWindowController, closeMessageCancelsTheOpenWindow)
{
    PCMessageWindowController::closeMessage(); // none open: nothing happens
    PCMessageWindowController::showMessage(QStringLiteral("Orbilo"), QStringLiteral("Working"));
    EXPECT_TRUE(PCMessageWindowController::isMessageOpen());
    PCMessageWindowController::closeMessage();
    EXPECT_FALSE(PCMessageWindowController::isMessageOpen());
}
