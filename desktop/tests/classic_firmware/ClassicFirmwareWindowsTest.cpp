// Where the older window's upgrade and repair windows answer otherwise than
// the live windows they are made of: each case runs in both, on the same
// registry, and sees each window's own answer.
#include "ClassicFirmwareTestSupport.h"

#include "DownloadManager.h"
#include "FlashRomManager.h"
#include "HubrixNotifications.h"
#include "OBLError.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCMessageWindowController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <any>
#include <thread>

using namespace classicfirmware;

namespace {

void setFlashError(int code)
{
    FOTAClient::sharedFOTAClient()->getFlashManager()->setM_lastError(OBLError(QStringLiteral("FOTADomain"), code));
}

} // namespace

TEST_F(ClassicFirmwareTest, bothOlderWindowsStartThroughTheUpgradesChecks)
{
    const QString upToDate = keyText("No_firmware_avaliable");
    const QString nothingOffered = OBLLocalization::localizedString(
        QStringLiteral("No_ROM_Avaliable"), {}, QStringLiteral("No software is available for your phone."));
    const struct
    {
        Kind kind;
        int status;
        bool online;
        bool starts;
        QString box;
    } cases[] = {
        // An up-to-date phone: the live upgrade refuses it, the older one asks the servers.
        {liveUpgrade, 1, true, false, upToDate},
        {classicUpgrade, 1, true, true, {}},
        // No network: the live repair does not look, the older one says so.
        {liveRepair, 30, false, true, {}},
        {classicRepair, 30, false, false, statusBox(0, false)},
        // Nothing offered yet: the live repair refuses, the older one checks in.
        {liveRepair, 0, true, false, nothingOffered},
        {classicRepair, 0, true, true, {}},
        // A flash under way stops both.
        {classicRepair, 32, true, false, {}},
        {classicUpgrade, 22, true, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind.name() << " status " << c.status << (c.online ? "" : " offline"));
        online = c.online;
        connect(SN1, FOTADeviceMgr::OsModeNormal, {row(SN1, c.status), row(SN2, 20)});
        const size_t before = boxKeys().size();
        if (!c.box.isEmpty())
            presenter->answer(c.box, 1);
        whileOpen(c.kind, [&](QVFOTAWindowViewController& window) {
            ASSERT_EQ(selectedRow(window), 0);
            window.startAction();
            EXPECT_EQ(window.downloadingSerialNumber(), c.starts ? SN1 : QString());
        });
        EXPECT_EQ(boxesSince(before), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        manager->cancel();
        ASSERT_TRUE(spin([&] { return manager->operationCount() == 0; }));
    }
}

TEST_F(ClassicFirmwareTest, theOlderRepairWindowsLowSpaceBoxStandsForTheFailureThatFollows)
{
    FOTAClient::sharedFOTAClient()->getDownloadManager()->setM_lastError(
        OBLError(QStringLiteral("FOTADomain"), 4, {{QStringLiteral("STORAGESIZE"), quint64(1024)}}));
    const QString classicSpaceBox =
        keyText("Repair_Low_disk_space_body", "%1 of free disk space are needed.").arg(QStringLiteral("1.00 KB"));
    presenter->answer(QVFOTAWindowViewController::noSpaceBoxKey, 1);
    presenter->answer(classicSpaceBox, 1);
    presenter->answer(statusBox(5), 1);
    const struct
    {
        Kind kind;
        QStringList boxes;
    } cases[] = {
        {liveRepair, {QVFOTAWindowViewController::noSpaceBoxKey, statusBox(5)}},
        {classicRepair, {classicSpaceBox}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.name());
        connect(SN1, FOTADeviceMgr::OsModeNormal, {row(SN1, 3)});
        const size_t before = boxKeys().size();
        whileOpen(c.kind, [&](QVFOTAWindowViewController& window) {
            window.setCurrentSerialNumber(SN1);
            window.setDownloadingSerialNumber(SN1);
            EXPECT_FALSE(window.canGoOnWithError(SN1, PCFOTAError::NotEnoughDiskSpace));
            // The older window's box comes through the main thread's queue.
            ASSERT_TRUE(spin([&] { return size_t(boxKeys().size()) > before; }));
            window.refreshDeviceImage(SN1, FOTADeviceMgr::StatusDownloadFailed, FOTADeviceMgr::OsModeNormal, false);
            EXPECT_FALSE(window.isNospace());
            EXPECT_TRUE(window.downloadingSerialNumber().isEmpty());
        });
        EXPECT_EQ(boxesSince(before), c.boxes);
    }
}

TEST_F(ClassicFirmwareTest, theOlderWindowsReportTheStepsErrorsWithoutHoldingTheStep)
{
    for (const Kind kind : {classicUpgrade, classicRepair}) {
        SCOPED_TRACE(kind.name());
        connect(SN1, FOTADeviceMgr::OsModeNormal, {row(SN1, 21)});
        const QString lowBattery = OBLLocalization::localizedString(
            kind.repair ? QStringLiteral("Repair_low_battery_power_body") : QStringLiteral("Upgrate_low_battery_power_body"),
            {}, PCFOTAError::errorTransferFromCode(PCFOTAError::LowBattery));
        presenter->answer(lowBattery, 1);
        const size_t before = boxKeys().size();
        whileOpen(kind, [&](QVFOTAWindowViewController& window) {
            // Asked on the step's thread while the main thread does nothing
            // but wait for it: an answer that waited for the box never comes.
            bool goesOn = true;
            std::thread step([&] { goesOn = window.canGoOnWithError(SN1, PCFOTAError::LowBattery); });
            step.join();
            EXPECT_FALSE(goesOn);
            EXPECT_TRUE(boxesSince(before).isEmpty());
            EXPECT_TRUE(spin([&] { return boxesSince(before) == QStringList{lowBattery}; }));
        });
    }
}

TEST_F(ClassicFirmwareTest, aCompletedFlashLeavesTheRegistrysVersionToThePhone)
{
    const struct
    {
        Kind kind;
        QString storedVersion;
    } cases[] = {
        {liveUpgrade, QStringLiteral("2.0")},
        {classicUpgrade, QStringLiteral("1.0")},
        {classicRepair, QStringLiteral("1.0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.name());
        const int flashing = c.kind.repair ? FOTADeviceMgr::StatusRepairing : FOTADeviceMgr::StatusUpgrading;
        const int completed = c.kind.repair ? FOTADeviceMgr::StatusRepairCompleted : FOTADeviceMgr::StatusUpgradeCompleted;
        connect(SN1, FOTADeviceMgr::OsModeNormal, {row(SN1, flashing, QStringLiteral("1.0"), QStringLiteral("2.0"))});
        presenter->answer(statusBox(completed), 1);
        whileOpen(c.kind, [&](QVFOTAWindowViewController& window) {
            window.setCurrentSerialNumber(SN1);
            window.setFlashSerialNumber(SN1);
            window.refreshDeviceImage(SN1, completed, FOTADeviceMgr::OsModeNormal, false);
            // The row shows the new version either way.
            EXPECT_EQ(window.devicesModel().rows().at(0).availableVersion, QStringLiteral("2.0"));
            EXPECT_TRUE(window.flashSerialNumber().isEmpty());
        });
        EXPECT_EQ(registry->getWQDeviceList().value(0).toMap().value(QStringLiteral("Version")).toString(),
                  c.storedVersion);
    }
}

TEST_F(ClassicFirmwareTest, aFlashThatLostItsPhoneIsToldToTheUserOnly)
{
    int flashFailedPosts = 0;
    const auto observer = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_REFRESH_HOMEVIEW_FLASHFAILED), [&](const OBLNotification&) { ++flashFailedPosts; });
    const struct
    {
        Kind kind;
        int toldMainView;
    } cases[] = {{liveUpgrade, 1}, {classicUpgrade, 0}, {classicRepair, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.name());
        const int flashing = c.kind.repair ? FOTADeviceMgr::StatusRepairing : FOTADeviceMgr::StatusUpgrading;
        const int failed = c.kind.repair ? FOTADeviceMgr::StatusRepairFailed : FOTADeviceMgr::StatusUpgradeFailed;
        const QString unplugged = keyText(c.kind.repair ? "Unplug_Device_repairing_body" : "Unplug_Device_upgrading_body");
        connect(SN1, FOTADeviceMgr::OsModeNormal, {row(SN1, flashing)});
        setFlashError(1);
        presenter->answer(unplugged, 1);
        vanishCalls = 0;
        flashFailedPosts = 0;
        const size_t before = boxKeys().size();
        whileOpen(c.kind, [&](QVFOTAWindowViewController& window) {
            ASSERT_EQ(selectedRow(window), 0);
            window.setCurrentSerialNumber(SN1);
            window.setFlashSerialNumber(SN1);
            window.refreshDeviceImage(SN1, failed, FOTADeviceMgr::OsModeNone, false);
            EXPECT_EQ(selectedRow(window), -1);
            EXPECT_EQ(window.flashPid(), 0);
        });
        EXPECT_EQ(vanishCalls, c.toldMainView);
        EXPECT_EQ(flashFailedPosts, c.toldMainView);
        EXPECT_EQ(boxesSince(before), QStringList{unplugged});
    }
    OBLNotificationCenter::defaultCenter()->removeObserver(observer);
}

TEST_F(ClassicFirmwareTest, theEndOfAFlashReachesTheSummaryOnceTheWindowLetThePhoneGo)
{
    QVFOTAWindowViewController* shown = nullptr;
    QStringList heard;
    const auto observer = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_REFRESHVIEW_IN_FLASH), [&](const OBLNotification& notification) {
            const bool* flag = std::any_cast<bool>(&notification.object());
            EXPECT_TRUE(flag && *flag);
            heard.append(QStringLiteral("flashing:") + (shown ? shown->flashSerialNumber() : QStringLiteral("?")));
        });
    const struct
    {
        Kind kind;
        QStringList duringTheStatus;
        QStringList afterwards;
    } cases[] = {
        {liveUpgrade, {QStringLiteral("flashing:SN1")}, {QStringLiteral("flashing:SN1")}},
        {classicUpgrade, {}, {QStringLiteral("flashing:")}},
        {classicRepair, {}, {QStringLiteral("flashing:")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.name());
        const int flashing = c.kind.repair ? FOTADeviceMgr::StatusRepairing : FOTADeviceMgr::StatusUpgrading;
        const int completed = c.kind.repair ? FOTADeviceMgr::StatusRepairCompleted : FOTADeviceMgr::StatusUpgradeCompleted;
        connect(SN1, FOTADeviceMgr::OsModeNormal, {row(SN1, flashing)});
        presenter->answer(statusBox(completed), 1);
        heard.clear();
        whileOpen(c.kind, [&](QVFOTAWindowViewController& window) {
            shown = &window;
            window.setCurrentSerialNumber(SN1);
            window.setFlashSerialNumber(SN1);
            window.refreshDeviceImage(SN1, completed, FOTADeviceMgr::OsModeNormal, false);
            EXPECT_EQ(heard, c.duringTheStatus);
            EXPECT_TRUE(spin([&] { return !heard.isEmpty(); }));
            QCoreApplication::processEvents();
            EXPECT_EQ(heard, c.afterwards);
            shown = nullptr;
        });
    }
    OBLNotificationCenter::defaultCenter()->removeObserver(observer);
}

TEST_F(ClassicFirmwareTest, closingTheOlderRepairWindowClosesTheMessageWindowToo)
{
    const struct
    {
        Kind kind;
        bool messageStays;
    } cases[] = {{liveRepair, true}, {classicRepair, false}, {classicUpgrade, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.name());
        connect(SN1, FOTADeviceMgr::OsModeNormal, {row(SN1, 30)});
        whileOpen(c.kind, [&](QVFOTAWindowViewController& window) {
            PCMessageWindowController::showMessage(QStringLiteral("Orbilo"), QStringLiteral("Connecting"));
            ASSERT_TRUE(PCMessageWindowController::isMessageOpen());
            window.closeAction();
            EXPECT_FALSE(window.isShow());
            EXPECT_EQ(PCMessageWindowController::isMessageOpen(), c.messageStays);
        });
        PCMessageWindowController::closeMessage();
    }
}

TEST_F(ClassicFirmwareTest, theOlderWindowsHelpIsThePageShippedBesideTheProgram)
{
    connect(SN1, FOTADeviceMgr::OsModeNormal, {row(SN1, 20)});
    // Test programs run beside the program's own folder.
    const QDir programFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/Orbilo"));
    for (const Kind kind : {classicUpgrade, classicRepair}) {
        SCOPED_TRACE(kind.name());
        const QString page = QStringLiteral("Help_FOTA/") + (kind.repair ? QStringLiteral("SUA_repair.html")
                                                                         : QStringLiteral("SUA_upgrade.html"));
        whileOpen(kind, [&](QVFOTAWindowViewController& window) { window.linkAction(); });
        QStringList urls;
        for (const auto& request : presenter->requests()) {
            if (request.kind == OBLScriptedPresenter::Request::Kind::Url)
                urls.append(request.key);
        }
        ASSERT_FALSE(urls.isEmpty());
        const QUrl opened(urls.back());
        ASSERT_TRUE(opened.isLocalFile());
        EXPECT_EQ(QDir(QCoreApplication::applicationDirPath()).relativeFilePath(opened.toLocalFile()), page);
        QFile shipped(programFolder.filePath(page));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << qPrintable(shipped.fileName());
        EXPECT_TRUE(shipped.readAll().contains("<h1>"));
    }
}
