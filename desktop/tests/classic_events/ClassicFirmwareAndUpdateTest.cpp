// The older window's firmware prompt, flash gatekeeping, phone
// disconnection and the application update's download answers.
#include "ClassicEventsTestSupport.h"

#include "OBLError.h"
#include "PCAPPUpdateManager.h"
#include "PCMenuItem.h"
#include "PCSettings.h"
#include "QVBaseWindowController.h"
#include "QVOBLTask.h"

#include <future>

using namespace classicevents;

namespace {

QString upgradePrompt()
{
    // No phone to name.
    return text("Upgrade_available_Click_Upgrade",
                "An upgrade is available for your %@. Click Upgrade to upgrade your phone.")
        .replace(QLatin1String("%@"), QString());
}

OBLNotification statusChanged(const QString& serialNumber, int status)
{
    return OBLNotification::make(QString::fromLatin1(FOTA_StatusChanged_Notification),
                                 QVariantList{serialNumber, status});
}

// A queued task of a type that holds the application task queue until the
// test lets it go.
class HeldTask : public QVOBLTask
{
public:
    explicit HeldTask(qint32 type) : QVOBLTask(type) {}
    void main() override
    {
        started.set_value();
        release.get_future().wait();
    }
    std::promise<void> started;
    std::promise<void> release;
};

} // namespace

TEST_F(ClassicEventsTest, upgradePromptOnlyForAnAvailableUpgradeInTheNormalSystemNotClosedSinceUnplug)
{
    struct Case
    {
        const char* name;
        int status;
        int mode;
        bool closedSinceUnplug;
        int prompts;
    };
    const Case cases[] = {
        {"upgrade available, normal system", 20, FOTADeviceMgr::OsModeNormal, false, 1},
        {"up to date", 1, FOTADeviceMgr::OsModeNormal, false, 0},
        {"repair available", 30, FOTADeviceMgr::OsModeNormal, false, 0},
        {"ROM-update mode", 20, FOTADeviceMgr::OsModeUpdate, false, 0},
        {"fastboot", 20, FOTADeviceMgr::OsModeBootloader, false, 0},
        {"window closed since unplug", 20, FOTADeviceMgr::OsModeNormal, true, 0},
    };
    const QString prompt = upgradePrompt();
    presenter->answer(prompt, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = requestsFor(prompt);
        FOTADeviceMgr::sharedFOTADeviceMgr()->setOsModeType(c.mode);
        window->setIsFotaWindowClose(c.closedSinceUnplug);
        window->fotaStatusChange(statusChanged(QStringLiteral("SN1"), c.status));
        EXPECT_EQ(requestsFor(prompt) - before, c.prompts);
    }
    // Unplugging the phone lets the prompt come back.
    window->setIsFotaWindowClose(true);
    window->deviceUnPlugged();
    EXPECT_FALSE(window->isFotaWindowClose());
    const int before = requestsFor(prompt);
    window->fotaStatusChange(statusChanged(QStringLiteral("SN1"), 20));
    EXPECT_EQ(requestsFor(prompt) - before, 1);
    // A malformed notification is ignored.
    window->fotaStatusChange(OBLNotification::make(QString::fromLatin1(FOTA_StatusChanged_Notification),
                                                   QVariantList{QStringLiteral("SN1")}));
    EXPECT_EQ(requestsFor(prompt) - before, 1);
}

TEST_F(ClassicEventsTest, acceptingThePromptOpensTheUpgradeWindowWhichSilencesFurtherPrompts)
{
    const QString prompt = upgradePrompt();
    presenter->answer(prompt, 1);
    FOTADeviceMgr::sharedFOTADeviceMgr()->setOsModeType(FOTADeviceMgr::OsModeNormal);
    bool shown = false;
    presenter->answerWindow(QStringLiteral("PCUpgradeWindowController"), [&](QDialog&) {
        shown = true;
        // While the window shows, a status change refreshes it and asks nothing.
        window->fotaStatusChange(statusChanged(QStringLiteral("SN1"), 20));
        EXPECT_EQ(FOTADeviceMgr::sharedFOTADeviceMgr()->workMode(), int(FOTADeviceMgr::WorkModeUpdate));
        return 0;
    });
    window->fotaStatusChange(statusChanged(QStringLiteral("SN1"), 20));
    EXPECT_TRUE(shown);
    EXPECT_EQ(requestsFor(prompt), 1);
}

TEST_F(ClassicEventsTest, withoutAFirmwareWindowAFlashWaitsForQueuedPhoneTasks)
{
    EXPECT_TRUE(window->canGoOnWithoutOtherProcess(QStringLiteral("SN1")));
    EXPECT_FALSE(window->canGoOnWithError(QStringLiteral("SN1"), 4));
    for (const qint32 type : {qint32(QVOBLTask::TaskTypePCGeneral), qint32(QVOBLTask::TaskTypeSendToPhone)}) {
        SCOPED_TRACE(type);
        auto task = std::make_shared<HeldTask>(type);
        auto started = task->started.get_future();
        OBLTaskQueue::sharedOBLTaskQueue()->addOperation(task);
        started.wait();
        EXPECT_EQ(window->canGoOnWithoutOtherProcess(QStringLiteral("SN1")), type < 100);
        task->release.set_value();
        EXPECT_TRUE(until([] { return OBLTaskQueue::sharedOBLTaskQueue()->operationCount() == 0; }));
    }
    EXPECT_TRUE(window->canGoOnWithoutOtherProcess(QStringLiteral("SN1")));
}

TEST_F(ClassicEventsTest, disconnectAsksThePhoneWhileListedThenForgetsIt)
{
    const Phone phone = makePhone(QStringLiteral("UUID-1"), QStringLiteral("Zelto One"));
    const auto manager = PCDeviceMgr::sharedPCDeviceMgr();
    manager->setPhoneDeviceArray({phone.phone});
    window->mediaReady(phone.phone);
    ASSERT_EQ(window->activedDeviceUUID(), QStringLiteral("UUID-1"));
    qsizetype listedAtDisconnect = -1;
    phone.device->script().add(DeviceScriptRow{
        .operation = QStringLiteral("disconnect"),
        .effect = [&](const QStringList&) { listedAtDisconnect = manager->phoneDeviceArray().size(); },
        .answer = true});
    PCMenuItem item;
    item.setTag(PCMainWindow::DisconnectCommand);
    window->menuCommand(item);
    EXPECT_EQ(listedAtDisconnect, 1);
    EXPECT_TRUE(manager->phoneDeviceArray().isEmpty());
    EXPECT_TRUE(window->connectedDevices().isEmpty());
    EXPECT_TRUE(window->activedDeviceUUID().isEmpty());
}

TEST_F(ClassicEventsTest, aFailedDisconnectIsToldAndKeepsThePhone)
{
    const Phone phone = makePhone(QStringLiteral("UUID-2"), QStringLiteral("Zelto Two"));
    const auto manager = PCDeviceMgr::sharedPCDeviceMgr();
    manager->setPhoneDeviceArray({phone.phone});
    window->mediaReady(phone.phone);
    phone.device->script().add(DeviceScriptRow{.operation = QStringLiteral("disconnect"), .answer = false});
    const QString failure = text("Disconnect_Device_Failed");
    presenter->answer(failure, 1);
    PCMenuItem item;
    item.setTag(PCMainWindow::DisconnectCommand);
    window->menuCommand(item);
    EXPECT_EQ(requestsFor(failure), 1);
    EXPECT_EQ(manager->phoneDeviceArray().size(), 1);
    EXPECT_EQ(window->connectedDevices().size(), 1);
    EXPECT_EQ(window->activedDeviceUUID(), QStringLiteral("UUID-2"));
}

TEST_F(ClassicEventsTest, decliningAFinishedDownloadRecordsTheVersionAcceptingRecordsNothing)
{
    PCAPPUpdateManager manager;
    manager.setCurrentVersion(QStringLiteral("3.1.4"));
    QString downloaded = text("LiveUpdate_downloaded_info");
    downloaded.replace(QLatin1String("%@"), QStringLiteral("Orbilo"));
    const int modalBefore = QVBaseWindowController::openModalWindowCount();
    for (const int answer : {1, 0}) {
        SCOPED_TRACE(answer);
        PCSettings::setLastDownloadVersion({});
        presenter->answer(QStringLiteral("PCProgressWindowController"), 0);
        presenter->answer(downloaded, answer);
        window->appStartDownload(&manager);
        window->appDownloading(&manager, 0.5f);
        window->appFinishDownload(&manager);
        EXPECT_EQ(PCSettings::lastDownloadVersion(), answer == 1 ? QString() : QStringLiteral("3.1.4"));
        EXPECT_EQ(QVBaseWindowController::openModalWindowCount(), modalBefore);
    }
}
