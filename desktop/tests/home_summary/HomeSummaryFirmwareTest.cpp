// The Home summary page of a carrier phone: the firmware statuses from the
// registry, the prompt that an upgrade is available (once per phone per
// mount), the firmware window it opens, and the firmware manager's calls
// from a worker thread.
#include "HomeSummaryTestSupport.h"

#include "DeviceScript.h"
#include "FOTADeviceMgr.h"
#include "FOTAManager.h"
#include "PCCheckBox_LineBreak.h"
#include "PCGenerallyButton.h"
#include "QVUpgradeViewController.h"
#include "QueueTestSupport.h"

#include <QLabel>

#include <atomic>
#include <thread>

using namespace homesummary;

namespace {

const QString kUpgradeBox = QStringLiteral("Upgrade_available");

} // namespace

class homeSummaryFirmware : public HomeSummaryTest
{
protected:
    void SetUp() override
    {
        HomeSummaryTest::SetUp();
        connectPhone(4 * kGiB, 2 * kGiB);
        // The name the prompt gives the phone.
        device->script({DeviceScriptRow{.operation = QStringLiteral("getDeviceBaseInfoFromApk"),
                                        .answer = QVariantMap{{QStringLiteral("DeviceName"), QStringLiteral("Nova 5")}}}});
    }
    void TearDown() override
    {
        page.reset();
        // The check-ins the page started end before the home goes.
        ASSERT_TRUE(queuetest::spinUntil([] { return !FOTAManager::sharedFOTAManager()->isWorking(); }));
        HomeSummaryTest::TearDown();
    }
    // The main view controller's reports of a carrier phone's connection.
    void plugAndMount()
    {
        reportPhone(homeInfo(true));
        QVSummaryInfo::sharedQVSummaryInfo()->deviceMounted();
    }
    void unplug()
    {
        QVSummaryInfo::sharedQVSummaryInfo()->deviceUnPlugged();
    }
    // The registry stores a status; its notification reaches the page
    // through the summary state.
    static void status(const QString& serialNumber, int code)
    {
        FOTADeviceMgr::sharedFOTADeviceMgr()->setStatus(serialNumber, code);
        OBLMainThread::runPending();
    }
};

TEST_F(homeSummaryFirmware, anUpgradeAvailableIsPromptedOncePerPhoneAndMount)
{
    presenter->answer(kUpgradeBox, 0);
    auto& shown = open();
    plugAndMount();
    EXPECT_TRUE(shown.isShowWQW());
    EXPECT_FALSE(shown.displayUpgradeRepairCkb()->isHidden());

    // Another phone's status: no Upgrade button, but the prompt does not
    // look at the serial number.
    status(QStringLiteral("OTHER-PHONE"), 20);
    EXPECT_FALSE(shown.updateButn()->isEnabled());
    ASSERT_EQ(boxKeys(), QStringList{kUpgradeBox});
    const auto requests = presenter->requests();
    EXPECT_TRUE(requests.back().text.contains(QLatin1String("Nova 5"))) << requests.back().text.toStdString();
    EXPECT_EQ(requests.back().title, QStringLiteral("Upgrade available"));

    // The phone's own status follows the Upgrade button; no second prompt
    // during this connection.
    status(kSerial, 1);
    EXPECT_FALSE(shown.updateButn()->isEnabled());
    status(kSerial, 20);
    EXPECT_TRUE(shown.updateButn()->isEnabled());
    EXPECT_EQ(boxKeys().size(), 1);

    // Unplugged and plugged in without a mount: the summary state's once
    // per mount still holds.
    unplug();
    EXPECT_FALSE(shown.alreadyShow());
    reportPhone(homeInfo(true));
    status(kSerial, 1);
    status(kSerial, 20);
    EXPECT_EQ(boxKeys().size(), 1);

    // A new mount may prompt again.
    QVSummaryInfo::sharedQVSummaryInfo()->deviceMounted();
    status(kSerial, 1);
    status(kSerial, 20);
    EXPECT_EQ(boxKeys(), (QStringList{kUpgradeBox, kUpgradeBox}));
}

TEST_F(homeSummaryFirmware, theUpgradeAnswerOpensTheUpgradeWindowAndItsCloseKeepsThePromptAway)
{
    presenter->answer(kUpgradeBox, 1);
    presenter->answer(QStringLiteral("QVUpgradeViewController"), 0);
    auto& shown = open();
    plugAndMount();
    status(kSerial, 20);
    const auto requests = presenter->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].kind, OBLScriptedPresenter::Request::Kind::ModalWindow);
    EXPECT_EQ(requests[1].key, QStringLiteral("QVUpgradeViewController"));
    const auto window = QVSummaryInfo::sharedQVSummaryInfo()->upgradeVC();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->upgradeDelegate(), &shown);
    EXPECT_EQ(FOTADeviceMgr::sharedFOTADeviceMgr()->workMode(), int(FOTADeviceMgr::WorkModeUpdate));

    // The user closes the window: no prompt for the rest of the connection.
    shown.closeUpgradeVC(*window);
    EXPECT_TRUE(shown.isFotaWindowClose());
    status(kSerial, 1);
    status(kSerial, 20);
    EXPECT_EQ(presenter->requests().size(), 2u);

    // The page goes: the window reports its close to the summary state.
    page.reset();
    EXPECT_EQ(window->upgradeDelegate(), QVSummaryInfo::sharedQVSummaryInfo().get());
    EXPECT_EQ(QVSummaryInfo::sharedQVSummaryInfo()->delegate(), nullptr);
}

TEST_F(homeSummaryFirmware, theManagersCallsFromAWorkerReachTheWindowsAndAreAnswered)
{
    auto& shown = open();
    plugAndMount();
    std::atomic<bool> done{false};
    bool withoutOthers = false;
    bool afterError = true;
    std::thread worker([&] {
        shown.downloadProgress(kSerial, 40);
        withoutOthers = shown.canGoOnWithoutOtherProcess(kSerial);
        afterError = shown.canGoOnWithError(kSerial, 5);
        done = true;
    });
    const bool finished = queuetest::spinUntil([&] { return done.load(); });
    worker.join();
    ASSERT_TRUE(finished);
    // No window on screen: a flash may go on, an error stops it.
    EXPECT_TRUE(withoutOthers);
    EXPECT_FALSE(afterError);
    // Both windows took the download's progress.
    const auto summary = QVSummaryInfo::sharedQVSummaryInfo();
    for (const std::shared_ptr<QVFOTAWindowViewController>& window :
         {std::shared_ptr<QVFOTAWindowViewController>(summary->upgradeVC()),
          std::shared_ptr<QVFOTAWindowViewController>(summary->repairVC())}) {
        ASSERT_TRUE(window);
        EXPECT_EQ(window->progressValue(), 40);
        EXPECT_EQ(window->progressText(), QStringLiteral("Downloading"));
    }
}
