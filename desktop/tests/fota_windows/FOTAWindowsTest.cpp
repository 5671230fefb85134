// The upgrade and repair windows driven as the Home area drives them: the
// engine's statuses, the user's picks and buttons, and the boxes they show.
#include "FOTAWindowsTestSupport.h"

#include "DownloadManager.h"
#include "FlashRomManager.h"
#include "HubrixConstants.h"
#include "HubrixNotifications.h"
#include "OBLError.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLTaskQueue.h"
#include "PCFOTAError.h"
#include "QVOBLTask.h"

#include <QDir>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>

using namespace fotawindows;

namespace {

class QueuedTask : public QVOBLTask
{
public:
    explicit QueuedTask(qint32 type) : QVOBLTask(type) {}
    OBLTestGate gate;

protected:
    void main() override { gate.pass(); }
};

const QString SN1 = QStringLiteral("SN1");
const QString SN2 = QStringLiteral("SN2");
const QString SN3 = QStringLiteral("SN3");

} // namespace

TEST_F(FOTAWindowsTest, theUpgradeWindowFollowsEachStatusOfTheEngine)
{
    const struct
    {
        const char* name;
        int mode;
        bool upgrading;      // the user pressed Upgrade for SN1
        bool flashing;       // SN1 is being flashed from the window
        int flashError;      // the flash manager's last error, 0 for none
        int status;
        bool actionVisible;
        bool progressVisible;
        bool closeEnabled;
        const char* flashSerial;
        QString box;
    } cases[] = {
        {"downloading", 1, true, false, 0, 3, false, true, true, "", {}},
        // The controls stay as the download left them (here: as opened).
        {"downloaded, flash follows", 1, true, false, 0, 4, true, false, true, "", {}},
        {"downloaded, phone gone", 0, true, false, 0, 4, true, false, true, "", {}},
        {"download failed", 1, true, false, 0, 5, true, false, true, "", statusBox(5, true)},
        {"nothing known, offline", 1, false, false, 0, 0, true, false, true, "", statusBox(0, false)},
        {"flashing from the system", 1, true, false, 0, 22, false, true, false, "SN1", {}},
        {"flashing in a boot mode", 2, true, false, 0, 22, false, true, false, "", {}},
        {"flashing unasked", 1, false, false, 0, 22, false, true, false, "", {}},
        // The bar stays full until the phone is back.
        {"upgraded", 1, true, true, 0, 23, true, true, true, "", statusBox(23, true)},
        {"failed, not flashing", 1, true, false, 7, 24, true, false, true, "", {}},
        {"failed while flashing", 1, true, true, 7, 24, true, false, true, "", statusBox(24, true)},
    };
    const auto window = summary->upgradeVC();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        online = c.status != 0;
        connect(SN1, c.mode, {row(SN1, 20), row(SN2, 0)});
        if (c.flashError)
            FOTAClient::sharedFOTAClient()->getFlashManager()->setM_lastError(OBLError(QStringLiteral("FOTADomain"), c.flashError));
        const size_t before = boxKeys().size();
        if (!c.box.isEmpty())
            presenter->answer(c.box, 1);
        whileShown(window, [&](QDialog&) {
            window->setCurrentSerialNumber(c.upgrading ? SN1 : QString());
            window->setDownloadingSerialNumber(c.upgrading ? SN1 : QString());
            window->setFlashSerialNumber(c.flashing ? SN1 : QString());
            window->refreshDeviceImage(SN1, c.status, c.mode, false);
            const FOTAWindowControls& controls = window->controls();
            EXPECT_EQ(controls.actionVisible, c.actionVisible);
            EXPECT_EQ(controls.progressVisible, c.progressVisible);
            EXPECT_EQ(controls.closeEnabled, c.closeEnabled);
            EXPECT_EQ(window->flashSerialNumber(), QString::fromLatin1(c.flashSerial));
            EXPECT_EQ(rowStatus(*window, 0), c.status);
            // Only a download that finished with a flash to follow keeps the
            // phone the user pressed Upgrade for.
            if (c.status == 4) {
                EXPECT_EQ(window->currentSerialNumber().isEmpty(), c.mode == 0);
            }
            if (c.status == 3 || c.status == 22) {
                EXPECT_EQ(controls.percentText, QStringLiteral("1%"));
            }
            if (c.status == 4 && c.mode != 0) {
                EXPECT_EQ(controls.progressValue, 100);
            }
        });
        QStringList boxes = boxKeys().mid(qsizetype(before));
        EXPECT_EQ(boxes, c.box.isEmpty() ? QStringList() : QStringList{c.box});
    }

    // An offer, or another phone ready, gives the picked connected phone
    // its Upgrade back; the connected phone ready changes nothing.
    online = true;
    connect(SN1, FOTADeviceMgr::OsModeNormal, {row(SN1, 3), row(SN2, 20)});
    whileShown(window, [&](QDialog&) {
        ASSERT_EQ(selectedRow(*window), 0);
        EXPECT_FALSE(window->controls().actionVisible);
        window->refreshDeviceImage(SN1, FOTADeviceMgr::StatusUpgradeReady, FOTADeviceMgr::OsModeNormal, false);
        EXPECT_FALSE(window->controls().actionVisible);
        window->refreshDeviceImage(SN2, FOTADeviceMgr::StatusUpgradeReady, FOTADeviceMgr::OsModeNormal, false);
        EXPECT_TRUE(window->controls().actionVisible);
        EXPECT_TRUE(window->controls().actionEnabled);
        EXPECT_FALSE(window->controls().progressVisible);
        window->refreshDeviceImage(SN1, FOTADeviceMgr::StatusDownloading, FOTADeviceMgr::OsModeNormal, false);
        window->refreshDeviceImage(SN1, FOTADeviceMgr::StatusUpgradeAvailable, FOTADeviceMgr::OsModeNormal, false);
        EXPECT_TRUE(window->controls().actionOn);
        EXPECT_FALSE(window->controls().progressVisible);
    });
}

TEST_F(FOTAWindowsTest, theCompletionBoxComesOverAFullBarAndIsKeptWhileItWaitsForOK)
{
    connect(SN1, FOTADeviceMgr::OsModeNormal, {row(SN1, 22)});
    const auto window = summary->upgradeVC();
    int barAtTheBox = -1;
    QString percentAtTheBox;
    bool barShownAtTheBox = false;
    QStringList keptAtTheBox;
    const QString box = statusBox(23, true);
    presenter->answerWith(box, [&] {
        barAtTheBox = window->controls().progressValue;
        percentAtTheBox = window->controls().percentText;
        barShownAtTheBox = window->controls().progressVisible;
        keptAtTheBox = QVFOTAWindowViewController::shownOutcomeKeys();
        return 1;
    });
    whileShown(window, [&](QDialog&) {
        window->setCurrentSerialNumber(SN1);
        window->setFlashSerialNumber(SN1);
        // The flash reports its last step below 100.
        window->flashProgress(SN1, 99);
        window->refreshDeviceImage(SN1, FOTADeviceMgr::StatusUpgradeCompleted, FOTADeviceMgr::OsModeNormal, false);
    });
    EXPECT_EQ(boxKeys(), QStringList{box});
    EXPECT_EQ(barAtTheBox, 100);
    EXPECT_EQ(percentAtTheBox, QStringLiteral("100%"));
    EXPECT_TRUE(barShownAtTheBox);
    EXPECT_EQ(keptAtTheBox, QStringList{box}) << "the main window would close the box when the phone is back";
    EXPECT_TRUE(QVFOTAWindowViewController::shownOutcomeKeys().isEmpty());
    EXPECT_TRUE(window->controls().progressVisible);
    EXPECT_EQ(window->controls().percentText, QStringLiteral("100%"));
    // The phone back, up to date: the bar goes.
    whileShown(window, [&](QDialog&) {
        window->refreshDeviceImage(SN1, FOTADeviceMgr::StatusNone, FOTADeviceMgr::OsModeNormal, false);
    });
    EXPECT_FALSE(window->controls().progressVisible);
}

TEST_F(FOTAWindowsTest, aPhoneUnpluggedDuringItsFlashLeavesTheFlashingStateBeforeTheMainWindowHears)
{
    connect(SN1, FOTADeviceMgr::OsModeNormal, {row(SN1, 22)});
    FOTAClient::sharedFOTAClient()->getFlashManager()->setM_lastError(OBLError(QStringLiteral("FOTADomain"), 1));
    QStringList heard;
    const auto window = summary->upgradeVC();
    vanished = [&] {
        heard.append(QStringLiteral("vanished flashing:%1 window:%2")
                         .arg(summary->deviceIsFlashing() ? 1 : 0)
                         .arg(window->flashSerialNumber()));
    };
    const auto observers = {
        OBLNotificationCenter::defaultCenter()->addObserver(
            QString::fromLatin1(PC_NOTIFICATION_REFRESHVIEW_IN_FLASH),
            [&](const OBLNotification&) { heard.append(QStringLiteral("refresh in flash")); }),
        OBLNotificationCenter::defaultCenter()->addObserver(
            QString::fromLatin1(PC_NOTIFICATION_REFRESH_HOMEVIEW_FLASHFAILED),
            [&](const OBLNotification&) { heard.append(QStringLiteral("flash failed")); }),
    };
    presenter->answer(keyText("Unplug_Device_upgrading_body"), 1);
    whileShown(window, [&](QDialog&) {
        window->setCurrentSerialNumber(SN1);
        window->setFlashSerialNumber(SN1);
        window->refreshDeviceImage(SN1, FOTADeviceMgr::StatusUpgradeFailed, FOTADeviceMgr::OsModeNone, false);
        EXPECT_EQ(selectedRow(*window), -1);
    });
    for (const auto& observer : observers)
        OBLNotificationCenter::defaultCenter()->removeObserver(observer);
    EXPECT_EQ(heard, (QStringList{QStringLiteral("refresh in flash"), QStringLiteral("vanished flashing:0 window:"),
                                  QStringLiteral("flash failed")}));
    EXPECT_EQ(boxKeys(), QStringList{keyText("Unplug_Device_upgrading_body")});
    EXPECT_EQ(window->flashPid(), 0);
}

TEST_F(FOTAWindowsTest, aPickedRowDecidesWhatTheButtonsOffer)
{
    connect(SN1, FOTADeviceMgr::OsModeNormal, {row(SN2, 3), row(SN1, 20), row(SN3, 0)});
    const auto window = summary->upgradeVC();
    whileShown(window, [&](QDialog&) {
        // The connected phone's row comes first and is picked.
        EXPECT_EQ(window->deviceSerialNumbers(), (QStringList{SN1, SN2, SN3}));
        EXPECT_EQ(selectedRow(*window), 0);
        EXPECT_EQ(rowStatus(*window, 2), 35);
        const struct
        {
            const char* name;
            int row; // -1 clears the pick
            bool deleteEnabled;
            bool actionEnabled;
            bool actionVisible;
            bool progressVisible;
        } picks[] = {
            // The hidden button keeps what it was.
            {"another phone downloading", 1, true, true, false, true},
            {"another phone", 2, true, false, true, false},
            {"the connected phone", 0, false, true, true, false},
            {"nothing", -1, false, false, true, false},
        };
        QItemSelectionModel& selection = window->devicesArrayController();
        for (const auto& pick : picks) {
            SCOPED_TRACE(pick.name);
            if (pick.row < 0)
                selection.clearSelection();
            else
                selection.select(selection.model()->index(pick.row, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            const FOTAWindowControls& controls = window->controls();
            EXPECT_EQ(controls.deleteEnabled, pick.deleteEnabled);
            EXPECT_EQ(controls.actionEnabled, pick.actionEnabled);
            EXPECT_EQ(controls.actionVisible, pick.actionVisible);
            EXPECT_EQ(controls.progressVisible, pick.progressVisible);
            EXPECT_EQ(button(*window, "deleteButn")->isEnabled(), pick.deleteEnabled);
            EXPECT_EQ(button(*window, "upgradeButn")->isEnabled(), pick.actionEnabled);
        }
    });
    // Without a phone its own row may go.
    registry->setOsModeType(FOTADeviceMgr::OsModeNone);
    whileShown(window, [&](QDialog&) {
        QItemSelectionModel& selection = window->devicesArrayController();
        selection.select(selection.model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        EXPECT_TRUE(window->controls().deleteEnabled);
        EXPECT_EQ(window->controls().connectionPicture, QStringLiteral("pc-phone-disconnected"));
    });
}

TEST_F(FOTAWindowsTest, upgradeAndRepairStartFromDifferentStatuses)
{
    // Steps that do nothing: only what the windows start is under test.
    manager->setOperationFactory([](const QString& serialNumber, int step, const QVariantMap&) {
        return std::make_shared<summarystate::ScriptedStep>(serialNumber, step, summarystate::ScriptedStep::Body());
    });
    const struct
    {
        const char* name;
        bool repair;
        int status;
        bool online;
        bool starts;
        QString box;
    } cases[] = {
        {"upgrade, up to date", false, 1, true, false, keyText("No_firmware_avaliable")},
        {"upgrade, offer", false, 20, true, true, {}},
        {"upgrade, offline", false, 20, false, false, statusBox(0, false)},
        {"upgrade, downloading", false, 3, true, false, {}},
        {"repair, up to date", true, 1, true, true, {}},
        {"repair, nothing known", true, 0, true, false,
         OBLLocalization::localizedString(QStringLiteral("No_ROM_Avaliable"), {},
                                          QStringLiteral("No software is available for your phone."))},
        {"repair, nothing known, offline", true, 0, false, false, {}},
        {"repair, flashing", true, 32, true, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        online = c.online;
        connect(SN1, FOTADeviceMgr::OsModeNormal, {row(SN1, c.status), row(SN2, 20)});
        const std::shared_ptr<QVFOTAWindowViewController> window =
            c.repair ? std::shared_ptr<QVFOTAWindowViewController>(summary->repairVC()) : summary->upgradeVC();
        const size_t before = boxKeys().size();
        if (!c.box.isEmpty())
            presenter->answer(c.box, 1);
        whileShown(window, [&](QDialog&) {
            window->setDownloadingSerialNumber({});
            button(*window, c.repair ? "repairButn" : "upgradeButn")->click();
            EXPECT_EQ(window->downloadingSerialNumber(), c.starts ? SN1 : QString());
        });
        EXPECT_EQ(boxKeys().mid(qsizetype(before)), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        manager->cancel();
        ASSERT_TRUE(spin([&] { return manager->operationCount() == 0; }));
    }
    // Pressed for another phone than the connected one: nothing starts.
    connect(SN1, FOTADeviceMgr::OsModeNormal, {row(SN1, 20), row(SN2, 20)});
    const auto window = summary->upgradeVC();
    DCLogCapture log;
    whileShown(window, [&](QDialog&) {
        window->setDownloadingSerialNumber({});
        QItemSelectionModel& selection = window->devicesArrayController();
        selection.select(selection.model()->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        window->startAction();
        EXPECT_TRUE(window->downloadingSerialNumber().isEmpty());
    });
    EXPECT_EQ(log.count(QStringLiteral("device is not current, method:upgradeAction class:PCUpgradeWindowController")), 1);
}

TEST_F(FOTAWindowsTest, thePreFlashQuestionCancelsOnlyPhoneTasksAndOnlyOnOK)
{
    registry->setOsModeType(FOTADeviceMgr::OsModeNormal);
    const auto queue = OBLTaskQueue::sharedOBLTaskQueue();
    const auto running = std::make_shared<QueuedTask>(QVOBLTask::TaskTypeSendToPhone);
    queue->addOperation(running);
    running->gate.waitEntered();
    const auto general = std::make_shared<QueuedTask>(QVOBLTask::TaskTypeGeneral);
    const auto phone = std::make_shared<QueuedTask>(101);
    queue->addOperation(general);
    queue->addOperation(phone);

    const auto window = summary->upgradeVC();
    whileShown(window, [&](QDialog&) {
        presenter->answer(QVFOTAWindowViewController::conflictBoxKey, 0);
        EXPECT_FALSE(window->canGoOnWithoutOtherProcess(SN1));
        EXPECT_FALSE(phone->isCancelled());
        presenter->answer(QVFOTAWindowViewController::conflictBoxKey, 1);
        EXPECT_TRUE(window->canGoOnWithoutOtherProcess(SN1));
    });
    EXPECT_TRUE(running->isCancelled());
    EXPECT_TRUE(phone->isCancelled());
    EXPECT_FALSE(general->isCancelled());
    EXPECT_EQ(boxKeys(), (QStringList{QVFOTAWindowViewController::conflictBoxKey, QVFOTAWindowViewController::conflictBoxKey}));
    running->gate.open();
    general->gate.open();
    queue->waitUntilAllOperationsAreFinished();
}

TEST_F(FOTAWindowsTest, deleteAsksAndCloseDuringADownloadAsks)
{
    connect(SN1, FOTADeviceMgr::OsModeNone, {row(SN1, 20), row(SN2, 20)});
    const auto window = summary->upgradeVC();
    DCLogCapture log;
    whileShown(window, [&](QDialog&) {
        QItemSelectionModel& selection = window->devicesArrayController();
        selection.select(selection.model()->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        presenter->answer(QVFOTAWindowViewController::deleteBoxKey, 0);
        button(*window, "deleteButn")->click();
        EXPECT_EQ(window->deviceSerialNumbers().size(), 2);
        presenter->answer(QVFOTAWindowViewController::deleteBoxKey, 1);
        button(*window, "deleteButn")->click();
        EXPECT_EQ(window->deviceSerialNumbers(), QStringList{SN1});
    });
    EXPECT_EQ(log.count(QStringLiteral("user cancel")), 1);

    // Closing while the phone downloads asks; Cancel keeps both.
    connect(SN1, FOTADeviceMgr::OsModeNormal, {row(SN1, 3)});
    bool closedAfterCancel = true;
    whileShown(window, [&](QDialog&) {
        window->setCurrentSerialNumber(SN1);
        presenter->answer(QVFOTAWindowViewController::cancelDownloadBoxKey, 0);
        button(*window, "closeButn")->click();
        closedAfterCancel = !window->isShow();
        EXPECT_EQ(window->currentSerialNumber(), SN1);
        presenter->answer(QVFOTAWindowViewController::cancelDownloadBoxKey, 1);
        button(*window, "closeButn")->click();
    });
    EXPECT_FALSE(closedAfterCancel);
    EXPECT_FALSE(window->isShow());
    EXPECT_TRUE(window->currentSerialNumber().isEmpty());
    EXPECT_TRUE(manager->isCancel());
    EXPECT_EQ(boxKeys().mid(2), (QStringList{QVFOTAWindowViewController::cancelDownloadBoxKey,
                                            QVFOTAWindowViewController::cancelDownloadBoxKey}));
}

TEST_F(FOTAWindowsTest, theRepairWindowReadsItsOwnFamilyAndReportsEveryDownloadFailure)
{
    connect(SN1, FOTADeviceMgr::OsModeUpdate, {row(SN1, 1), row(SN2, 22), row(SN3, 0)});
    const auto repair = summary->repairVC();
    const auto upgrade = summary->upgradeVC();
    whileShown(repair, [&](QDialog&) {
        EXPECT_EQ(rowStatus(*repair, 0), 1);
        EXPECT_EQ(rowStatus(*repair, 1), 32);
        EXPECT_EQ(rowStatus(*repair, 2), 35);
        const QAbstractItemModel& rows = repair->devicesModel();
        EXPECT_EQ(rows.index(0, FOTADeviceTableModel::StatusColumn).data().toString(),
                  OBLLocalization::localizedString(QStringLiteral("Repair_available"), {}, QStringLiteral("Repair available")));
        EXPECT_EQ(rows.index(2, FOTADeviceTableModel::StatusColumn).data().toString(), keyText("No_ROM_available"));
        // In the phone's update mode a repair's flash is recorded.
        repair->setCurrentSerialNumber(SN1);
        repair->refreshDeviceImage(SN1, FOTADeviceMgr::StatusRepairing, FOTADeviceMgr::OsModeUpdate, false);
        EXPECT_EQ(repair->flashSerialNumber(), SN1);
        EXPECT_TRUE(summary->deviceIsFlashing());
        EXPECT_EQ(repair->progressText(), QStringLiteral("Repairing..."));
        repair->setFlashSerialNumber({});
        EXPECT_EQ(repair->controls().notice, QStringLiteral("Note that during the repair process your phone will not be "
                                                            "available for use."));
    });
    // A download failure after the low-disk-space box: boxed by the repair
    // window, silenced by the upgrade window.
    presenter->answer(QVFOTAWindowViewController::noSpaceBoxKey, 1);
    presenter->answer(statusBox(5), 1);
    registry->setOsModeType(FOTADeviceMgr::OsModeNormal);
    for (const std::shared_ptr<QVFOTAWindowViewController>& window : bothWindows()) {
        const bool isRepair = window == summary->repairVC();
        SCOPED_TRACE(isRepair ? "repair" : "upgrade");
        const size_t before = boxKeys().size();
        whileShown(window, [&](QDialog&) {
            EXPECT_FALSE(window->canGoOnWithError(SN1, PCFOTAError::NotEnoughDiskSpace));
            window->refreshDeviceImage(SN1, FOTADeviceMgr::StatusDownloadFailed, FOTADeviceMgr::OsModeNormal, false);
        });
        QStringList expected{QVFOTAWindowViewController::noSpaceBoxKey};
        if (isRepair)
            expected.append(statusBox(5));
        EXPECT_EQ(boxKeys().mid(qsizetype(before)), expected);
    }
    // The upgrade window in the same boot mode keeps asking for a reconnect.
    registry->setOsModeType(FOTADeviceMgr::OsModeUpdate);
    whileShown(upgrade, [&](QDialog&) { EXPECT_EQ(upgrade->controls().notice.left(28), QStringLiteral("To upgrade your device, conn")); });
}

TEST_F(FOTAWindowsTest, theNoSpaceBoxNamesTheSizeTheDownloadNeeds)
{
    registry->setOsModeType(FOTADeviceMgr::OsModeNormal);
    presenter->answer(QVFOTAWindowViewController::noSpaceBoxKey, 1);
    const auto window = summary->upgradeVC();
    for (const quint64 bytes : {quint64(1023), quint64(1024), quint64(1048576)}) {
        FOTAClient::sharedFOTAClient()->getDownloadManager()->setM_lastError(
            OBLError(QStringLiteral("FOTADomain"), 4, {{QStringLiteral("STORAGESIZE"), bytes}}));
        whileShown(window, [&](QDialog&) { window->canGoOnWithError(SN1, PCFOTAError::NotEnoughDiskSpace); });
        EXPECT_TRUE(window->isNospace());
    }
    QStringList texts;
    for (const auto& request : presenter->requests()) {
        if (request.key == QVFOTAWindowViewController::noSpaceBoxKey)
            texts.append(request.text);
    }
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("1023 bytes"))) << qPrintable(texts[0]);
    EXPECT_TRUE(texts[1].contains(QStringLiteral("1.00 KB"))) << qPrintable(texts[1]);
    EXPECT_TRUE(texts[2].contains(QStringLiteral("1.00 MB"))) << qPrintable(texts[2]);
}

TEST_F(FOTAWindowsTest, theWindowsDrawTheirTableAndProgressOnWhite)
{
    connect(SN1, FOTADeviceMgr::OsModeNormal, {row(SN1, 3), row(SN2, 20)});
    const QString folder = QStringLiteral(ORBILO_FOTA_WINDOWS_SCREENSHOTS);
    QDir().mkpath(folder);
    for (const std::shared_ptr<QVFOTAWindowViewController>& window : bothWindows()) {
        const bool isRepair = window == summary->repairVC();
        whileShown(window, [&](QDialog& dialog) {
            window->setDownloadingSerialNumber(SN1);
            window->refreshDeviceImage(SN1, FOTADeviceMgr::StatusDownloading, FOTADeviceMgr::OsModeNormal, false);
            window->loadProgress(60, SN1, QStringLiteral("Download"));
            dialog.resize(800, 460);
            dialog.show();
            const QImage shot = window->view()->grab().toImage();
            EXPECT_TRUE(shot.save(folder + (isRepair ? QStringLiteral("/repair-window.png")
                                                      : QStringLiteral("/upgrade-window.png"))));
            // The window's own ground is white.
            EXPECT_EQ(shot.pixelColor(2, 2), QColor(Qt::white));
            // The picked row is drawn in the selection colour.
            auto* table = window->view()->findChild<QTableView*>(QStringLiteral("sheetTableView"));
            ASSERT_NE(table, nullptr);
            const QRect cell = table->visualRect(table->model()->index(0, FOTADeviceTableModel::DeviceNameColumn));
            const QPoint inCell = table->viewport()->mapTo(window->view(), cell.center() + QPoint(-cell.width() / 2 + 2, 0));
            EXPECT_NE(shot.pixelColor(inCell), QColor(Qt::white));
            // The progress bar is shown and 60% of it filled.
            auto* bar = window->view()->findChild<QProgressBar*>(QStringLiteral("progressBar"));
            ASSERT_NE(bar, nullptr);
            EXPECT_TRUE(bar->isVisible());
            EXPECT_EQ(bar->value(), 60);
            const QPoint filled = bar->mapTo(window->view(), QPoint(bar->width() / 4, bar->height() / 2));
            const QPoint empty = bar->mapTo(window->view(), QPoint(bar->width() * 9 / 10, bar->height() / 2));
            EXPECT_NE(shot.pixelColor(filled), shot.pixelColor(empty));
        });
    }
}

TEST_F(FOTAWindowsTest, theNoticeFieldTakesTheHeightOfItsMeasuredText)
{
    const auto window = summary->upgradeVC();
    auto* notice = window->view()->findChild<QLabel*>(QStringLiteral("noticeField"));
    ASSERT_NE(notice, nullptr);
    QFont font;
    font.setPixelSize(12);
    // Texts that just pass one line and two lines of the measured width.
    const auto textOfWidth = [&](qreal least) {
        QString text = QStringLiteral("Note");
        while (HubrixConstants::widthOfString(text, &font) < least)
            text += QStringLiteral(" phone");
        return text;
    };
    const struct
    {
        qreal least;
        int height;
    } cases[] = {{0, 17}, {760, 32}, {1520, 47}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        window->adjustFrame(textOfWidth(c.least));
        EXPECT_EQ(window->controls().noticeHeight, c.height);
        EXPECT_EQ(notice->height(), c.height);
    }
}

// Help opens each window's own page, which ships beside the program.
TEST_F(FOTAWindowsTest, helpOpensEachWindowsOwnPageShippedBesideTheProgram)
{
    connect(SN1, FOTADeviceMgr::OsModeNormal, {row(SN1, 20)});
    const std::pair<std::shared_ptr<QVFOTAWindowViewController>, QString> windows[] = {
        {summary->upgradeVC(), QStringLiteral("SUA_upgrade")},
        {summary->repairVC(), QStringLiteral("SUA_repair")},
    };
    for (const auto& [window, page] : windows) {
        SCOPED_TRACE(page.toStdString());
        window->linkAction();
        const auto requests = presenter->requests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().kind, OBLScriptedPresenter::Request::Kind::Url);
        const QUrl opened(requests.back().key);
        EXPECT_TRUE(opened.isLocalFile());
        EXPECT_TRUE(opened.path().endsWith(QStringLiteral("/Help_FOTA/") + page + QStringLiteral(".html")))
            << opened.toString().toStdString();
        QFile shipped(QStringLiteral(ORBILO_BUNDLE_DIR "/Help_FOTA/") + page + QStringLiteral(".html"));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        EXPECT_TRUE(shipped.readAll().contains("<h1>"));
    }
}
