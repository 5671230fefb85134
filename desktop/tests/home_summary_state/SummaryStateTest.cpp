// The phone summary state: what reaches the Home page of statuses and
// connection events, the once-per-mount upgrade prompt, the firmware
// windows it refreshes or leaves alone, and the check-in it starts.
#include "SummaryStateTestSupport.h"

#include "FOTADeviceTableModel.h"
#include "PCFOTAError.h"

#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "QVMessageBox.h"

#include <QItemSelectionModel>
#include <QStandardItemModel>

using namespace summarystate;

namespace {

class WindowCloseRecorder : public QVUpgradeViewControllerDeleagte, public QVRepairViewControllerDeleagte
{
public:
    void closeUpgradeVC(QVUpgradeViewController&) override { ++closes; }
    void closeRepairVC(QVRepairViewController&) override { ++closes; }
    int closes = 0;
};

} // namespace

TEST_F(SummaryStateTest, aStatusReachesThePageOnlyWhenItChangesEvenForAnotherPhone)
{
    summary->setDelegate(&page);
    const struct
    {
        const char* serialNumber;
        int status;
        bool forwarded;
    } posts[] = {{"SN1", 20, true}, {"SN2", 20, false}, {"SN2", 3, true}, {"SN1", 3, false}, {"SN1", 20, true}};
    QStringList expected;
    for (const auto& post : posts) {
        registry->setStatus(QString::fromLatin1(post.serialNumber), post.status);
        if (post.forwarded)
            expected.append(QStringLiteral("fotaStatusChange(%1,%2)").arg(QLatin1String(post.serialNumber)).arg(post.status));
        EXPECT_EQ(summary->fotaStatusInfo(), (QVariantList{QString::fromLatin1(post.serialNumber), post.status}));
    }
    EXPECT_EQ(page.calls(), expected);

    // A page that does not take the status leaves it to the shown windows:
    // the flash start of the phone the user upgrades marks the window
    // flashing, its end posts the refresh and reports the outcome.
    page.takesStatus = false;
    registry->setWQDeviceList({deviceRow(QStringLiteral("SN1"), 20)});
    registry->setOsModeType(FOTADeviceMgr::OsModeNormal);
    int refreshes = 0;
    const auto observer = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_REFRESHVIEW_IN_FLASH), [&](const OBLNotification&) { ++refreshes; });
    const auto window = summary->upgradeVC();
    const QString completed = PCFOTAError::stateTransfer(FOTADeviceMgr::StatusUpgradeCompleted);
    presenter->answer(completed, 1);
    whileShown(window, [&](QDialog&) {
        window->setCurrentSerialNumber(QStringLiteral("SN1"));
        registry->setStatus(QStringLiteral("SN1"), FOTADeviceMgr::StatusUpgrading);
        EXPECT_EQ(window->flashSerialNumber(), QStringLiteral("SN1"));
        EXPECT_TRUE(summary->deviceIsFlashing());
        EXPECT_EQ(window->devicesModel().index(0, 2).data().toString(), QStringLiteral("22"));
        registry->setStatus(QStringLiteral("SN1"), FOTADeviceMgr::StatusUpgradeCompleted);
    });
    OBLNotificationCenter::defaultCenter()->removeObserver(observer);
    EXPECT_FALSE(summary->deviceIsFlashing());
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(boxKeys(), QStringList{completed});
}

TEST_F(SummaryStateTest, theUpgradePromptMayShowOncePerPhoneAfterEachMount)
{
    summary->setDelegate(&page);
    // A plug-in before any detection is ignored altogether.
    summary->devicePlugged(carrierHomeInfo(QStringLiteral("SN1")));
    EXPECT_TRUE(summary->homeInfo().isEmpty());
    EXPECT_TRUE(page.calls().isEmpty());

    summary->setFirshShow(QStringLiteral("W1"), true);
    summary->devicePlugged(carrierHomeInfo(QStringLiteral("SN1")));
    summary->deviceMounted();
    EXPECT_TRUE(summary->canShowWin());
    EXPECT_FALSE(summary->canShowWin());
    // Unplugging does not re-arm it; the next mount does.
    summary->deviceUnPlugged();
    EXPECT_TRUE(summary->deviceName().isEmpty());
    EXPECT_FALSE(summary->isWQ());
    EXPECT_FALSE(summary->canShowWin());
    summary->setFirshShow(QStringLiteral("W1"), true);
    summary->devicePlugged(carrierHomeInfo(QStringLiteral("SN1")));
    summary->deviceMounted();
    EXPECT_TRUE(summary->canShowWin());
    EXPECT_EQ(summary->dicShowWin(), (QVariantMap{{QStringLiteral("SN1"), QStringLiteral("1")}}));
    EXPECT_EQ(page.calls(), (QStringList{QStringLiteral("devicePlugged(SN1)"), QStringLiteral("deviceMounted"),
                                         QStringLiteral("deviceUnPlugged"), QStringLiteral("devicePlugged(SN1)"),
                                         QStringLiteral("deviceMounted")}));

    // A phone in its update mode counts as mounted as it is plugged in.
    page.clear();
    registry->setOsModeType(FOTADeviceMgr::OsModeUpdate);
    summary->devicePlugged(carrierHomeInfo(QStringLiteral("SN2")));
    EXPECT_EQ(page.calls(), (QStringList{QStringLiteral("devicePlugged(SN2)"), QStringLiteral("deviceMounted")}));
    EXPECT_EQ(summary->dicShowWin().value(QStringLiteral("SN2")).toString(), QStringLiteral("0"));

    // Without a serial number every answer is YES and a mount stores nothing.
    summary->setHomeInfo({});
    summary->deviceMounted();
    EXPECT_TRUE(summary->canShowWin());
    EXPECT_TRUE(summary->canShowWin());
    EXPECT_EQ(summary->dicShowWin().size(), 2);
}

TEST_F(SummaryStateTest, aPlugInWhileAWindowFlashesLeavesThatWindowAloneAndRefreshesTheOther)
{
    registry->setHomeInfo(carrierHomeInfo(QStringLiteral("SN2")));
    registry->setOsModeType(FOTADeviceMgr::OsModeNormal);
    registry->setStatus(QStringLiteral("SN2"), FOTADeviceMgr::StatusUpgradeAvailable);
    registry->setWQDeviceList({deviceRow(QStringLiteral("SN1"), 32), deviceRow(QStringLiteral("SN2"), 20)});
    const auto repair = summary->repairVC();
    const auto upgrade = summary->upgradeVC();
    whileShown(repair, [&](QDialog&) {
        whileShown(upgrade, [&](QDialog&) {
            const QStringList repairRows = repair->deviceSerialNumbers();
            repair->setFlashSerialNumber(QStringLiteral("SN1"));
            upgrade->setDownloadingSerialNumber(QStringLiteral("SN9"));
            upgrade->setIsForloadDeviceDataIndexChange(true);
            registry->setWQDeviceList({deviceRow(QStringLiteral("SN1"), 32), deviceRow(QStringLiteral("SN2"), 20),
                                       deviceRow(QStringLiteral("SN3"), 1)});
            DCLogCapture log;
            summary->refreshViewByPlugIn();
            EXPECT_EQ(log.count(QStringLiteral("device(SN1) is repairing,don't refersh view in devicePlugged")), 1);
            // The flashing window keeps its table.
            EXPECT_EQ(repair->deviceSerialNumbers(), repairRows);
            EXPECT_EQ(repairRows.size(), 2);
            EXPECT_EQ(repair->flashSerialNumber(), QStringLiteral("SN1"));
            // The other lets go of the phone it downloaded for and follows the
            // new one: its row picked, its picture that of the normal system.
            EXPECT_TRUE(upgrade->downloadingSerialNumber().isEmpty());
            EXPECT_FALSE(upgrade->isForloadDeviceDataIndexChange());
            EXPECT_EQ(upgrade->deviceSerialNumbers().size(), 3);
            const QModelIndexList picked = upgrade->devicesArrayController().selectedRows();
            ASSERT_EQ(picked.size(), 1);
            EXPECT_EQ(picked.first().data().toString(), QStringLiteral("SN2"));
            EXPECT_EQ(upgrade->deviceImageMode(), int(FOTADeviceMgr::OsModeNormal));
            EXPECT_TRUE(upgrade->actionButtonEnabled());
            // While flashing the main view controller ignores the phone.
            EXPECT_TRUE(summary->deviceIsFlashing());

            // Unplugged: the same, with no phone for the other window.
            log.clear();
            registry->setOsModeType(FOTADeviceMgr::OsModeNone);
            summary->refreshViewByPlugOut();
            EXPECT_EQ(log.count(QStringLiteral("device(SN1) is repairing,don't refersh view in deviceUnPlugged")), 1);
            EXPECT_EQ(repair->deviceSerialNumbers().size(), 2);
            EXPECT_EQ(upgrade->deviceImageMode(), int(FOTADeviceMgr::OsModeNone));
        });
    });
    EXPECT_FALSE(repair->isShow());
    EXPECT_FALSE(upgrade->isShow());
}

TEST_F(SummaryStateTest, fotaCheckRedeliversOnlyAStatusThatArrived)
{
    summary->setDelegate(&page);
    summary->fotaCheck();
    EXPECT_TRUE(page.calls().isEmpty());
    summary->fotaStatusChange({QStringLiteral("SN1"), 20});
    summary->fotaCheck();
    EXPECT_EQ(page.calls(), (QStringList{QStringLiteral("fotaStatusChange(SN1,20)"),
                                         QStringLiteral("fotaStatusChange(SN1,20)")}));
    // An unplug forgets it.
    summary->deviceUnPlugged();
    page.clear();
    summary->fotaCheck();
    EXPECT_TRUE(page.calls().isEmpty());
}

TEST_F(SummaryStateTest, withThePageGoneClosingAWindowOnlyClosesIt)
{
    WindowCloseRecorder gonePage;
    summary->setDelegate(&page);
    summary->upgradeVC()->setUpgradeDelegate(&gonePage);
    summary->repairVC()->setRepairDelegate(&gonePage);
    summary->resetDelegate();
    EXPECT_EQ(summary->delegate(), nullptr);

    const auto closeFrom = [&](const std::shared_ptr<QVFOTAWindowViewController>& window) {
        bool ended = false;
        whileShown(window, [&](QDialog& dialog) {
            QObject::connect(&dialog, &QDialog::finished, [&] { ended = true; });
            EXPECT_TRUE(window->isShow());
            window->closeAction();
            EXPECT_FALSE(window->isShow());
        });
        return ended;
    };
    EXPECT_TRUE(closeFrom(summary->upgradeVC()));
    EXPECT_TRUE(closeFrom(summary->repairVC()));
    EXPECT_EQ(gonePage.closes, 0);
    EXPECT_TRUE(page.calls().isEmpty());
    // Closing cancels the FOTA manager.
    EXPECT_TRUE(manager->isCancel());
}

TEST_F(SummaryStateTest, checkVersonChecksInTheCarrierPhonesInListOrderOrTheCurrentOne)
{
    registry->setWQDeviceList({deviceRow(QStringLiteral("SN3"), 0), deviceRow(QStringLiteral("SN1"), 0),
                               deviceRow(QStringLiteral("SN2"), 0)});
    using Sessions = QList<std::pair<QString, int>>;
    const struct
    {
        const char* name;
        QString current;
        bool working;
        Sessions added;
    } cases[] = {
        {"every listed phone", {}, false, {{"SN3", 1}, {"SN1", 1}, {"SN2", 1}}},
        {"none while working", {}, true, {}},
        {"the current phone", QStringLiteral("SN1"), false, {{"SN1", 1}}},
        {"the current phone, none while working", QStringLiteral("SN1"), true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        registry->setCurrentSerialNumber(c.current);
        OBLTestGate gate;
        if (c.working) {
            manager->setOperationFactory([&gate](const QString& serialNumber, int step, const QVariantMap&) {
                return std::make_shared<ScriptedStep>(serialNumber, step, [&gate](ScriptedStep&) { gate.pass(); });
            });
            manager->startDirectly(QStringLiteral("BUSY"), FOTAManager::StepCheckIn, nullptr, true);
            gate.waitEntered();
        }
        const Sessions before = manager->sessions();
        const int starts = manager->startCount();
        summary->checkVerson(true);
        EXPECT_EQ(manager->delegate(), static_cast<FOTAManagerDelegate*>(summary.get()));
        EXPECT_EQ(manager->startCount() - starts, c.added.isEmpty() ? 0 : 1);
        EXPECT_EQ(manager->sessions(), c.working ? before : c.added);
        gate.open();
        EXPECT_TRUE(spin([&] { return manager->operationCount() == 0; }));
        manager->setOperationFactory({});
    }
}

TEST_F(SummaryStateTest, showUpdateWindowOpensAFreshUpgradeWindowUnderItsKey)
{
    registry->setWorkMode(FOTADeviceMgr::WorkModeRepair);
    registry->setHomeInfo(carrierHomeInfo(QStringLiteral("SN1")));
    const auto before = summary->upgradeVC();
    QVMessageBox::sharedQVMessageBox()->addObjectIntoMessageUUID(QVSummaryInfo::upgradeWindowKey, before->uuid());
    std::shared_ptr<QVUpgradeViewController> shown;
    presenter->answerWindow(QStringLiteral("QVUpgradeViewController"), [&](QDialog&) {
        shown = summary->upgradeVC();
        EXPECT_TRUE(shown->isShow());
        return 0;
    });
    summary->showUpdateWindow();
    ASSERT_TRUE(shown);
    EXPECT_NE(shown, before);
    EXPECT_EQ(summary->upgradeVC(), shown);
    EXPECT_EQ(shown->upgradeDelegate(), summary.get());
    EXPECT_EQ(QVMessageBox::sharedQVMessageBox()->getObjectFromMessageUUID(QVSummaryInfo::upgradeWindowKey), shown->uuid());
    EXPECT_EQ(registry->workMode(), int(FOTADeviceMgr::WorkModeUpdate));
    // Its check-in: the phone the registry handles.
    EXPECT_EQ(manager->sessions(), (QList<std::pair<QString, int>>{{QStringLiteral("SN1"), FOTAManager::StepCheckIn}}));
    EXPECT_FALSE(shown->isShow());
}
