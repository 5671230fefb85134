// The strip's controller: which bar shows when, Stop with and without the
// confirmation, the sync button, and the hand-over to iPhoto after a sync.
#include "BarsTestSupport.h"
#include "HostilePropertyLists.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLManualClock.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "PCGenerallyButton.h"
#include "PCTextField.h"
#include "QVCommonProBarViewController.h"
#include "QVDeviceProBarViewController.h"
#include "QVWaitProBarViewController.h"

#include <QDir>
#include <QFile>
#include <QLayout>
#include <QPushButton>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

using namespace barstest;

namespace {

bool inStrip(QVProcBarViewController& strip, const std::shared_ptr<QVBaseProcBarViewController>& bar)
{
    return bar && bar->isViewLoaded() && bar->view()->parentWidget() == strip.view();
}

int boxesUnder(const OBLScriptedPresenter& presenter, const QString& key)
{
    int count = 0;
    for (const auto& request : presenter.requests())
        count += request.key == key ? 1 : 0;
    return count;
}

} // namespace

TEST_F(desktopTransferBarsTest, barsByKindSwapInTheStripAndTheDeviceBarWaitsForTheTaskBarsEnd)
{
    struct Case
    {
        int kind;
        int type;
        QString title;
    };
    const Case cases[] = {
        {1, 1, OBLLocalization::localizedString(QStringLiteral("SETTING_IMPORT"))},
        {1, 2, QStringLiteral("Sync")},
        {1, 3, QStringLiteral("Backup")},
        {1, 4, QStringLiteral("Restore")},
        {1, 5, OBLLocalization::localizedString(QStringLiteral("UPDATING_CONTENT"))},
        {1, 6, QStringLiteral("Wait")},
        {7, 0, OBLLocalization::localizedString(QStringLiteral("Waiting_Infomation"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.type);
        std::shared_ptr<QVBaseProcBarViewController> bar;
        // A task never waits for the main thread for its bar: joined here
        // without the main thread turning.
        std::thread([&] { bar = strip->showProBarVC(c.kind, c.type, QStringLiteral("key")); }).join();
        EXPECT_EQ(bar->uuid(), QStringLiteral("key"));
        ASSERT_TRUE(spinUntil([&] { return inStrip(*strip, bar); }));
        if (c.kind == 1)
            EXPECT_EQ(std::dynamic_pointer_cast<QVCommonProBarViewController>(bar)->titleField()->text(), c.title);
        else
            EXPECT_EQ(std::dynamic_pointer_cast<QVWaitProBarViewController>(bar)->titleField()->text(), c.title);
        EXPECT_EQ(strip->view()->layout()->count(), 1);
    }
    strip->cleanWaitPBVC();

    // Progress reported before the main thread loads the view keeps its
    // title: the type's title is only the first one.
    std::shared_ptr<QVBaseProcBarViewController> early;
    std::thread([&] {
        early = strip->showProBarVC(1, 2, QStringLiteral("early"));
        early->progressing(0.01, QStringLiteral("Syncing 1%"));
    }).join();
    EXPECT_EQ(early->title(), QStringLiteral("Syncing 1%"));
    early->view();
    EXPECT_EQ(early->title(), QStringLiteral("Syncing 1%"));
    ASSERT_TRUE(spinUntil([&] { return inStrip(*strip, early); }));
    EXPECT_EQ(std::dynamic_pointer_cast<QVCommonProBarViewController>(early)->titleField()->text(),
              QStringLiteral("Syncing 1%"));

    const auto task = strip->showProBarVC(1, 1, QStringLiteral("task"));
    const auto device = strip->showProBarVC(0, QStringLiteral("phone"));
    EXPECT_TRUE(logged(QStringLiteral("other op is running,show device view when finish current op")));
    EXPECT_FALSE(inStrip(*strip, device));
    EXPECT_TRUE(inStrip(*strip, task));
    onTaskThread([&] { task->finishProgress(); });
    ASSERT_TRUE(spinUntil([&] { return inStrip(*strip, device); }));
    EXPECT_FALSE(strip->commonPBVC());
    EXPECT_EQ(strip->view()->layout()->count(), 1);
}

TEST_F(desktopTransferBarsTest, stopAsksBeforeDroppingWaitingTransferJobsAndCancelsAnImportAtOnce)
{
    const auto presenter = OBLScriptedPresenter::install();
    const QString boxKey = QStringLiteral("DialogBody_CancelAllTasks");
    const auto send = runTask(QVOBLTask::TaskTypeSendToPhone, 2);
    const auto bar = std::dynamic_pointer_cast<QVCommonProBarViewController>(strip->showProBarVC(1, 1, send->uuid()));

    presenter->answer(boxKey, 0); // Cancel
    bar->stopButton()->click();
    EXPECT_FALSE(bar->stopButton()->isEnabled());
    ASSERT_TRUE(spinUntil([&] { return bar->stopButton()->isEnabled(); }));
    ASSERT_EQ(boxesUnder(*presenter, boxKey), 1);
    EXPECT_EQ(presenter->requests().back().title,
              OBLLocalization::localizedString(QStringLiteral("DialogTitle_CancelAllTasks")));
    EXPECT_FALSE(send->isCancelled());

    presenter->answer(boxKey, 1); // OK
    bar->stopButton()->click();
    ASSERT_TRUE(spinUntil([&] { return send->isCancelled(); }));
    EXPECT_EQ(boxesUnder(*presenter, boxKey), 2);
    EXPECT_EQ(send->cancelCompletes.load(), 1);
    OBLTaskQueue::sharedOBLTaskQueue()->waitUntilAllOperationsAreFinished();

    const auto import = runTask(QVOBLTask::TaskTypeImport, 2);
    const auto importBar = std::dynamic_pointer_cast<QVCommonProBarViewController>(strip->showProBarVC(1, 1, import->uuid()));
    importBar->stopButton()->click();
    ASSERT_TRUE(spinUntil([&] { return import->isCancelled(); }));
    EXPECT_EQ(boxesUnder(*presenter, boxKey), 2);
}

TEST_F(desktopTransferBarsTest, stopOfABackupOnTheMainThreadWaitsForItsEndWithTheEventLoopTurning)
{
    const auto backup = runTask(QVOBLTask::TaskTypeBackup);
    std::atomic<bool> mainThreadServed{false};
    // Winding down needs the main thread: a stop that blocked it would never return.
    backup->windDownOnMainThread = [&] { mainThreadServed.store(true); };
    const auto bar = strip->showProBarVC(1, 3, backup->uuid());
    strip->stop(bar);
    EXPECT_TRUE(backup->woundDown.load());
    EXPECT_TRUE(mainThreadServed.load());
    EXPECT_EQ(backup->cancelCompletes.load(), 1);
}

TEST_F(desktopTransferBarsTest, syncButtonPressedTwiceStartsOneSync)
{
    const auto phone = listPhone(PhoneOptions{});
    std::atomic<int> starts{0};
    const auto observer = OBLNotificationCenter::defaultCenter()->addObserver(
        PCDeviceSyncStartNotification, [&](const OBLNotification&) { ++starts; });
    const auto bar = std::dynamic_pointer_cast<QVDeviceProBarViewController>(strip->showProBarVC(0, QStringLiteral("d")));
    bar->syncAction();
    bar->syncAction();
    strip->backgroundQueue().waitUntilAllOperationsAreFinished();
    OBLNotificationCenter::defaultCenter()->removeObserver(observer);
    EXPECT_EQ(starts.load(), 1);
    EXPECT_EQ(phone->deviceState(), 4);
    EXPECT_TRUE(strip->isSyncing());
    EXPECT_EQ(OBLUserDefaults::objectForKey(QStringLiteral("kConflictMessageBody")).toString(),
              OBLLocalization::localizedString(QStringLiteral("DEVICE_SYNC")));

    // The sync bar's end ends the sync here.
    const auto syncBar = strip->showProBarVC(1, 2, QStringLiteral("sync"));
    syncBar->finishProgress();
    EXPECT_FALSE(strip->isSyncing());
}

// The library's import of the pictures a sync brought starts as the sync
// ends: its bar takes the sync bar's place before the sync's end arrives,
// which still ends the sync here (the Sync button works again) and leaves
// the import's bar as it is.
TEST_F(desktopTransferBarsTest, aSyncEndsEvenWhenAnImportsBarTookTheSyncBarsPlace)
{
    const auto phone = listPhone(PhoneOptions{});
    // The sync's task is held once its bar is up, at its engine's first
    // line: with nothing to sync, its end could otherwise reach the strip
    // before the import's bar was shown.
    struct Hold
    {
        Gate engineBegun;
        std::atomic<bool> held{false};
    };
    const auto hold = std::make_shared<Hold>();
    PCLogControl::setTestLineSink([hold](const std::string& line) {
        if (!OBLMainThread::isMainThread() && line.rfind("calcDeviceContents:", 0) == 0 && !hold->held.exchange(true))
            hold->engineBegun.pass();
    });
    // Whatever this case's end, the task goes on.
    const std::shared_ptr<void> openAtEnd(nullptr, [hold](void*) { hold->engineBegun.open(); });
    const auto device = std::dynamic_pointer_cast<QVDeviceProBarViewController>(strip->showProBarVC(0, QStringLiteral("d")));
    device->syncAction();
    // The sync's own bar, then the import's in its place.
    ASSERT_TRUE(spinUntil([&] { return hold->held.load(); }));
    const std::shared_ptr<QVBaseProcBarViewController> syncBar = strip->commonPBVC();
    ASSERT_TRUE(syncBar && syncBar->commonType() == 2);
    const auto importBar = strip->showProBarVC(1, 1, QStringLiteral("import"));
    hold->engineBegun.open();
    ASSERT_TRUE(spinUntil([&] { return syncBar->isFinished(); }));
    EXPECT_TRUE(spinUntil([&] { return !strip->isSyncing(); }));
    EXPECT_EQ(strip->commonPBVC(), importBar);
    onTaskThread([&] { importBar->finishProgress(); });
    EXPECT_TRUE(spinUntil([&] { return !strip->commonPBVC() && inStrip(*strip, strip->devicePBVC()); }));
}

TEST_F(desktopTransferBarsTest, aRefusedSyncStartLeavesTheSyncButtonWorking)
{
    const auto presenter = OBLScriptedPresenter::install();
    presenter->answer(QStringLiteral("Unabletosync1"), 1);
    const auto phone = listPhone(PhoneOptions{});
    const auto other = listPhone(PhoneOptions{}, QStringLiteral("OTHER-PHONE"), 4);
    const auto bar = strip->showProBarVC(0, QStringLiteral("d"));
    strip->syncStart(bar);
    EXPECT_EQ(boxesUnder(*presenter, QStringLiteral("Unabletosync1")), 1);
    EXPECT_FALSE(strip->isSyncing());

    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    phone->setDeviceState(2); // ready, not mounted: no current phone
    strip->syncStart(bar);
    EXPECT_FALSE(strip->isSyncing());

    phone->setDeviceState(3);
    strip->syncStart(bar);
    EXPECT_TRUE(strip->isSyncing());
    EXPECT_EQ(phone->deviceState(), 4);
}

class desktopTransferBarsAutoImportTest : public desktopTransferBarsTest
{
protected:
    void SetUp() override
    {
        desktopTransferBarsTest::SetUp();
        library = homePath() + QStringLiteral("/Pictures/iPhoto Library");
        autoImport = library + QStringLiteral("/Auto Import/") + QString::fromLatin1(kPhoneUUID);
        ASSERT_TRUE(QDir().mkpath(autoImport));
        const QString preferences = homePath() + QStringLiteral("/iPhoto.plist");
        writeFile(preferences, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                              "<plist version=\"1.0\"><dict><key>RootDirectory</key>"
                                              "<string>~/Pictures/iPhoto Library</string></dict></plist>\n"));
        OBLUserDefaults::setObject(QVProcBarViewController::iPhotoPreferencesPathKey, preferences);
        // The stand-in iPhoto notes each start.
        launches = homePath() + QStringLiteral("/launches");
        const QString program = homePath() + QStringLiteral("/iphoto");
        writeFile(program, QStringLiteral("#!/bin/sh\necho started >> '%1'\n").arg(launches));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        OBLUserDefaults::setObject(QVProcBarViewController::iPhotoProgramKey, program);
        listPhone(PhoneOptions{});
        rescans = RecordingMediaOperation::install();
    }

    static void writeFile(const QString& path, const QString& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    QString library;
    QString autoImport;
    QString launches;
    std::shared_ptr<RecordingMediaOperation> rescans;
};

TEST_F(desktopTransferBarsAutoImportTest, photosGoToIPhotoOnlyWhenBothPhotoOptionsAreOn)
{
    writeFile(autoImport + QStringLiteral("/IMG_0001.JPG"), QStringLiteral("jpeg"));
    setPhoneDefault("ImportAllPhotos", true);
    setPhoneDefault("ImportPhotosToiPhoto", false);
    strip->syncFinished();
    EXPECT_FALSE(logged(QStringLiteral("OBL Will callup IPhoto...")));
    EXPECT_FALSE(strip->isMonitoringAutoImport());
    EXPECT_FALSE(QFile::exists(launches));

    OBLUserDefaults::removeObject(QVProcBarViewController::iPhotoPreferencesPathKey);
    setPhoneDefault("ImportPhotosToiPhoto", true);
    strip->syncFinished();
    EXPECT_TRUE(logged(QStringLiteral("mac os has no iphoto.")));
    EXPECT_FALSE(logged(QStringLiteral("OBL Will callup IPhoto...")));
}

// iPhoto's preferences left hostile (the name says nothing of the form):
// no iPhoto is found, and none is started.
TEST_F(desktopTransferBarsAutoImportTest, hostileIPhotoPreferencesMeanNoIPhoto)
{
    writeFile(autoImport + QStringLiteral("/IMG_0001.JPG"), QStringLiteral("jpeg"));
    setPhoneDefault("ImportAllPhotos", true);
    setPhoneDefault("ImportPhotosToiPhoto", true);
    const QString preferences = OBLUserDefaults::objectForKey(QVProcBarViewController::iPhotoPreferencesPathKey).toString();
    for (const hostile::HostileList& list : hostile::hostileLists({"RootDirectory"})) {
        SCOPED_TRACE(list.name);
        QFile file(preferences);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(list.bytes);
        file.close();
        EXPECT_EQ(strip->getAutoimportPath(), QString());
        strip->syncFinished();
        EXPECT_TRUE(logged(QStringLiteral("mac os has no iphoto.")));
        EXPECT_FALSE(logged(QStringLiteral("OBL Will callup IPhoto...")));
    }
    EXPECT_FALSE(QFile::exists(launches));
}

TEST_F(desktopTransferBarsAutoImportTest, libraryIsRescannedOnceAfterIPhotoHasEmptiedTheFolder)
{
    const auto clock = std::make_shared<OBLManualClock>();
    OBLSingleton<OBLClock>::replace(clock);
    const QString photo = autoImport + QStringLiteral("/IMG_0001.JPG");
    writeFile(photo, QStringLiteral("jpeg"));
    setPhoneDefault("ImportAllPhotos", true);
    setPhoneDefault("ImportPhotosToiPhoto", true);
    strip->syncFinished();
    EXPECT_TRUE(logged(QStringLiteral("OBL Will callup IPhoto...")));
    ASSERT_TRUE(spinUntil([&] { return QFile::exists(launches); }));
    EXPECT_TRUE(strip->isMonitoringAutoImport());

    strip->syncFinished(); // a second end while the watch runs starts no second watch
    // The stand-in may have been started again (the first had ended); its
    // line must be written before the test's home folder goes.
    const auto launched = [&] {
        return int(logLines().count(QStringLiteral("OBL Will callup IPhoto...")));
    };
    ASSERT_TRUE(spinUntil([&] {
        QFile file(launches);
        return file.open(QIODevice::ReadOnly) && file.readAll().count("started") == launched();
    }));
    for (int poll = 0; poll < 3; ++poll) {
        ASSERT_TRUE(clock->waitForPendingWaits(1));
        clock->advance(std::chrono::seconds(1));
    }
    EXPECT_EQ(rescans->rescans.load(), 0);
    ASSERT_TRUE(QFile::remove(photo)); // iPhoto took the file
    ASSERT_TRUE(clock->waitForPendingWaits(1));
    clock->advance(std::chrono::seconds(1));
    strip->waitForAutoImportMonitor();
    EXPECT_EQ(rescans->rescans.load(), 1);
    EXPECT_FALSE(strip->isMonitoringAutoImport());
}
