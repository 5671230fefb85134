// A phone leaving: the clean-up of an unplug, and the MTP phone dropped when
// the computer wakes.
#include "DeviceEventsTestSupport.h"

#include "InMemoryMtpSession.h"
#include "MTPDeviceInUncacheMode.h"
#include "OBLEventMapPool.h"
#include "PCMusicPlayerControl.h"
#include "QVDeviceProBarViewController.h"
#include "QVMediaPlayerViewController.h"
#include "QVMediaRightOrBottomViewController.h"
#include "QVMediaSplitViewController.h"
#include "QVProcBarViewController.h"
#include "QVViewPathMgr.h"
#include "USBScanner.h"

using namespace deviceevents;

namespace {

// Notes the hand-downs of a vanished phone that reach the root itself.
class RecordingMainViewController : public QVMainViewController
{
public:
    void notifyDeviceVanished(const OBLNotification& notification) override
    {
        if (const auto* phone = std::any_cast<PCSyncDevicePtr>(&notification.object()))
            directCalls.push_back(*phone);
        QVMainViewController::notifyDeviceVanished(notification);
    }
    std::vector<PCSyncDevicePtr> directCalls;
};

// A page in the media column that counts the vanished phones it hears of.
class VanishCountingPage : public OBLViewController
{
public:
    void notifyDeviceVanished(const OBLNotification&) override { ++heard; }
    int heard = 0;
};

class desktopDeviceEventsLeaving : public DeviceEventsTest
{
};

} // namespace

TEST_F(desktopDeviceEventsLeaving, unplugStopsThePlayerClearsTheStatusPoolsAndTellsThePanesTwice)
{
    const auto root = OBLViewController::make<RecordingMainViewController>();
    Phone leaving(QStringLiteral("LEAVING"));
    Phone staying(QStringLiteral("STAYING"));
    staying.list();
    staying.phone->setDeviceConnectState(2);
    root->deviceDetected(leaving.phone);
    const auto bar = QVProcBarViewController::sharedQVProcBarViewController()->devicePBVC();
    const auto events = OBLEventMapPool::sharedOBLEventMapPool();
    events->updateAllEventsMapStatus(staying.phone);
    ASSERT_NE(events->fetchMediaMapStatus(QStringLiteral("M"), QStringLiteral("E")), -2);
    const auto player = QVMediaRightOrBottomViewController::sharedQVMediaRightOrBottomViewController()->mediaPlayerVC();
    PostRecorder vanished(PC_NOTIFICATION_DEVICE_VANISHED);

    root->deviceVanished(leaving.phone);
    EXPECT_EQ(PCMusicPlayerControl::sharedPCMusicPlayerControl()->deviceVanishCount(), 1);
    EXPECT_EQ(player->stopCount(), 1);
    // Once through the notification (no object), once handed down directly
    // with the phone.
    EXPECT_EQ(vanished.objects(), std::vector<PCSyncDevicePtr>{nullptr});
    EXPECT_EQ(root->directCalls, std::vector<PCSyncDevicePtr>{leaving.phone});
    EXPECT_EQ(events->fetchMediaMapStatus(QStringLiteral("M"), QStringLiteral("E")), -2);
    EXPECT_EQ(staying.phone->deviceConnectState(), 0);
    EXPECT_TRUE(pumpUntil([&] { return bar->title() == QStringLiteral("No phone connected"); }));

    // A vanish while a firmware window flashes a phone changes nothing.
    QVSummaryInfo::sharedQVSummaryInfo()->repairVC()->setFlashSerialNumber(leaving.phone->deviceUUID());
    root->deviceVanished_userUnplug(leaving.phone);
    EXPECT_EQ(vanished.count(), 1);
    EXPECT_EQ(player->stopCount(), 1);
}

TEST_F(desktopDeviceEventsLeaving, theShownPageHearsOfAnUnplugTwiceThroughThePaneTree)
{
    QVViewPathMgr::sharedQVViewPathMgr()->initCurrentViewPath(QVViewPathMgr::defaultViewPath);
    ASSERT_TRUE(main->setViewPath());
    const auto page = OBLViewController::make<VanishCountingPage>();
    QVMediaSplitViewController::sharedQVMediaSplitViewController()->setCenterVC(page);
    Phone leaving(QStringLiteral("LEAVING"));
    leaving.list();

    main->deviceVanished(leaving.phone);
    // Once with the notification, once handed down with the phone itself.
    EXPECT_EQ(page->heard, 2);
}

TEST_F(desktopDeviceEventsLeaving, wakingWithAnMTPPhoneShowsTheReconnectBoxThenDropsThePhone)
{
    // A scripted (non-MTP) phone: nothing.
    Phone scripted;
    scripted.list();
    main->systemWillWake();
    EXPECT_TRUE(boxes().isEmpty());

    const auto session = std::make_shared<InMemoryMtpSession>();
    session->rawDevices = {{2, 7, USBScanner::makerVendorID(), 0x5678}};
    const auto device = std::make_shared<MTPDeviceInUncacheMode>(QStringLiteral("SN0001"), 0x02100000, 1.0, session);
    static_cast<ADBDevice&>(*device).enableDevice(2.0);
    ASSERT_TRUE(device->available());
    const auto phone = std::make_shared<PCSyncDevice>(device);
    phone->setDeviceState(3);
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    presenter->answer(QStringLiteral("deviceConnectFailedUnknown"), 1);

    main->systemWillWake();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("deviceConnectFailedUnknown|Orbilo cannot reach the phone|Orbilo "
                                                  "lost the phone's storage while the computer slept. Please unplug "
                                                  "the phone and plug it in again.")});
    // The framework treated it as unplugged.
    EXPECT_FALSE(device->available());
}
