// The older window's settings menu: its items by phone, the delayed
// command, the refresh refused while a task is queued, and what the
// detection log leaves out.
#include "ClassicEventsTestSupport.h"

#include "DCLogCapture.h"
#include "MessageBody.h"
#include "OBLUserDefaults.h"
#include "PCHoverButton.h"
#include "PCLogControl.h"
#include "PCMenuItem.h"
#include "PCMenuViewController.h"
#include "PCPopupWindow.h"
#include "PCSettingViewController.h"
#include "QVOBLTask.h"

#include <future>

using namespace classicevents;

namespace {

QList<qint64> tagsOf(const QList<std::shared_ptr<PCMenuItem>>& items)
{
    QList<qint64> tags;
    for (const auto& item : items)
        tags.append(item->tag());
    return tags;
}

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

TEST_F(AwakeClassicTest, settingsMenuOffersDisconnectOnlyForAConnectedPhoneThatAsksForAnUnplugNotice)
{
    window->show();
    const qint64 report = PCLogControl::isLogEnable() ? qint64(PCMainWindow::ReportIssueCommand) : 0;
    struct Case
    {
        const char* name;
        bool phone;
        qint32 state;
        bool unplugNotice;
        QList<qint64> tags;
    };
    const Case cases[] = {
        {"no phone", false, 0, false, {1003, 1002, report}},
        {"mounted, asks for notice", true, 3, true, {1003, 1002, 1004, report}},
        {"still connecting", true, 1, true, {1003, 1002, report}},
        {"mounted, no notice", true, 3, false, {1003, 1002, report}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Phone phone = makePhone(QStringLiteral("UUID-M"), QStringLiteral("Zelto M"), c.state);
        phone.device->script().add(
            DeviceScriptRow{.operation = QStringLiteral("needUnplugNotify"), .answer = c.unplugNotice});
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray(c.phone ? QList<PCSyncDevicePtr>{phone.phone}
                                                                      : QList<PCSyncDevicePtr>{});
        window->setActivedDeviceUUID(c.phone ? phone.phone->deviceUUID() : QString());
        window->settingOption(window->settingOptionButn());
        ASSERT_TRUE(PCMainWindow::settingMenuPopup());
        const auto items = window->menuViewController()->menuItems();
        EXPECT_EQ(tagsOf(items), c.tags);
        PCMainWindow::settingMenuPopup()->stopModal();
        EXPECT_TRUE(until([] { return !PCMainWindow::settingMenuPopup(); }));
        EXPECT_TRUE(window->menuViewController()->menuItems().isEmpty());
    }
}

TEST_F(AwakeClassicTest, aChosenItemRunsItsCommandAFifthOfASecondLater)
{
    PCMenuItem item;
    item.setTag(PCMainWindow::SettingCommand);
    window->menuItemDidSelected(item);
    clock->advance(std::chrono::milliseconds(199));
    QCoreApplication::processEvents();
    EXPECT_FALSE(dynamic_cast<PCSettingViewController*>(PCMainWindow::getActiveController()));
    clock->advance(std::chrono::milliseconds(1));
    settle();
    EXPECT_TRUE(until([] { return dynamic_cast<PCSettingViewController*>(PCMainWindow::getActiveController()); }));
}

TEST_F(ClassicEventsTest, refreshWhileATaskIsQueuedIsRefused)
{
    auto task = std::make_shared<HeldTask>(QVOBLTask::TaskTypeSendToPhone);
    auto started = task->started.get_future();
    OBLTaskQueue::sharedOBLTaskQueue()->addOperation(task);
    started.wait();
    const QString busy = MessageBody::sharedMessageBody()->loadingMessageBodyFromTask();
    presenter->answer(busy, 1);
    PCMenuItem item;
    item.setTag(PCMainWindow::RefreshLibraryCommand);
    window->menuCommand(item);
    EXPECT_EQ(requestsFor(busy), 1);
    EXPECT_FALSE(OBLUserDefaults::objectForKey(QStringLiteral("kConflictMessageBody")).isValid());
    task->release.set_value();
    EXPECT_TRUE(until([] { return OBLTaskQueue::sharedOBLTaskQueue()->operationCount() == 0; }));
}

TEST_F(ClassicEventsTest, detectionLogLeavesOutThePhoneNumberAndSerial)
{
    DCLogCapture log;
    window->mediaDetected(nullptr, {{QStringLiteral("SerialNumber"), QStringLiteral("SN-7731")},
                                    {QStringLiteral("PhoneNumber"), QStringLiteral("+15550100")},
                                    {QStringLiteral("DeviceName"), QStringLiteral("Zelto D")},
                                    {QStringLiteral("WQPhone"), QStringLiteral("FALSE")}});
    ASSERT_EQ(log.count(QStringLiteral("method: mediaDetected,data:*")), 1);
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("+15550100"))) << line.toStdString();
        if (line.startsWith(QStringLiteral("method: mediaDetected"))) {
            EXPECT_FALSE(line.contains(QStringLiteral("SN-7731"))) << line.toStdString();
            EXPECT_TRUE(line.contains(QStringLiteral("Zelto D"))) << line.toStdString();
        }
    }
    EXPECT_EQ(window->getWQWDeviceInfo().value(QStringLiteral("SN-7731")).toString(), QStringLiteral("FALSE"));
}
