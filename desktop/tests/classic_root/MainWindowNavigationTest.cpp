// The older main window's tabs, Back and device and settings entries,
// driven as scripts: after each step, the page shown, the tabs and Back.
#include "ClassicRootTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "PCDeviceViewController.h"
#include "PCGalleryTimeGroupViewController.h"
#include "PCGalleryTimeViewController.h"
#include "PCGalleryViewController.h"
#include "PCHomeViewController.h"
#include "PCHoverButton.h"
#include "PCMainTitleButton.h"
#include "PCMusicViewController.h"
#include "PCSettingViewController.h"
#include "PCStdTitleButton.h"

using namespace classicroot;

namespace {

class ClassicNavigationTest : public ClassicRootTest
{
protected:
    struct Expect
    {
        const char* page;
        const char* tabs;
        bool back;
    };
    void check(const Expect& expect, int line)
    {
        settle(*clock);
        SCOPED_TRACE(line);
        EXPECT_EQ(activeClass(), QString::fromLatin1(expect.page));
        EXPECT_EQ(tabStates(), QString::fromLatin1(expect.tabs));
        EXPECT_EQ(window->backButn()->isEnabled(), expect.back);
        EXPECT_EQ(navigation()->canUndo(), expect.back);
    }
};

TEST_F(ClassicNavigationTest, tabsRecordStepsAndBackUndoesThemInOrder)
{
    // The page that turns active lights its own tab only.
    window->musicButn()->setState(1);
    window->gallery();
    check({"PCGalleryViewController", "00100", true}, __LINE__);
    window->home();
    check({"PCHomeViewController", "10000", true}, __LINE__);
    EXPECT_EQ(navigation()->groupCount(), 2);
    EXPECT_EQ(navigation()->undoActionName(), QStringLiteral("PCMainWindow"));
    // Only the page shown is visible.
    EXPECT_FALSE(window->galleryViewController()->view()->isVisibleTo(window.get()));
    EXPECT_FALSE(window->musicViewController()->view()->isVisibleTo(window.get()));

    window->back();
    check({"PCGalleryViewController", "00100", true}, __LINE__);
    EXPECT_TRUE(window->galleryViewController()->view()->isVisibleTo(window.get()));
    EXPECT_FALSE(window->homeViewController()->view()->isVisibleTo(window.get()));
    window->back();
    check({"PCMusicViewController", "01000", false}, __LINE__);
    EXPECT_EQ(window->actStatus(), 1);

    // Back with nothing recorded leaves everything as it is.
    window->back();
    check({"PCMusicViewController", "01000", false}, __LINE__);
}

TEST_F(ClassicNavigationTest, aTabOfThePageShownRecordsNothing)
{
    int quova = 0;
    const auto observer = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_QUOVA_BUTTON), [&](const OBLNotification&) { ++quova; });
    window->music();
    check({"PCMusicViewController", "01000", false}, __LINE__);
    EXPECT_EQ(quova, 0);

    window->home();
    settle(*clock);
    const int afterSwitch = quova;
    const int steps = navigation()->groupCount();
    window->home();
    settle(*clock);
    EXPECT_EQ(quova, afterSwitch + 1);
    EXPECT_EQ(navigation()->groupCount(), steps);
    EXPECT_EQ(activeClass(), QStringLiteral("PCHomeViewController"));

    window->gallery();
    settle(*clock);
    window->gallery();
    settle(*clock);
    EXPECT_EQ(navigation()->groupCount(), steps + 1);
    OBLNotificationCenter::defaultCenter()->removeObserver(observer);
}

TEST_F(ClassicNavigationTest, filesAndMoreAreSteppedOverWithoutAPhone)
{
    struct Case
    {
        QString activePhone;
        const char* afterBack;
        const char* tabs;
    };
    const Case cases[] = {
        {QString(), "PCMusicViewController", "01000"},
        {QStringLiteral("PHONE-1"), "PCMoreViewController", "00001"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.afterBack);
        window->setActivedDeviceUUID(QStringLiteral("PHONE-1"));
        window->files();
        settle(*clock);
        window->more();
        settle(*clock);
        window->home();
        settle(*clock);
        window->setActivedDeviceUUID(test.activePhone);
        window->back();
        check({test.afterBack, test.tabs, test.activePhone.isEmpty() ? false : true}, __LINE__);
        navigation()->removeAllActions();
        window->music();
        settle(*clock);
        navigation()->removeAllActions();
    }
}

TEST_F(ClassicNavigationTest, enteringTheDevicePageDependsOnThePhonesState)
{
    struct Case
    {
        qint32 state;
        const char* boxTitle; // none: no box
        const char* page;
    };
    presenter->answer(QStringLiteral("The device is still connecting. Please wait until it is ready."), 1);
    const Case cases[] = {
        {0, "Device removed", "PCMusicViewController"},
        {1, "Connection", "PCMusicViewController"},
        {6, nullptr, "PCMusicViewController"},
        {3, nullptr, "PCDeviceViewController"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.state);
        const Phone phone = makePhone(QStringLiteral("PHONE-1"), test.state);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone.phone});
        const size_t boxes = presenter->requests().size();
        window->enterDevice(phone.phone);
        settle(*clock);
        EXPECT_EQ(activeClass(), QString::fromLatin1(test.page));
        if (test.boxTitle) {
            ASSERT_EQ(presenter->requests().size(), boxes + 1);
            EXPECT_EQ(presenter->requests().back().title, QString::fromLatin1(test.boxTitle));
        } else {
            EXPECT_EQ(presenter->requests().size(), boxes);
        }
    }
    EXPECT_EQ(window->activedDeviceUUID(), QStringLiteral("PHONE-1"));

    // The same phone again: nothing; the page keeps its one activation.
    const int steps = navigation()->groupCount();
    const Phone same = makePhone(QStringLiteral("PHONE-1"), 3);
    window->enterDevice(same.phone);
    settle(*clock);
    EXPECT_EQ(navigation()->groupCount(), steps);
    EXPECT_EQ(activeClass(), QStringLiteral("PCDeviceViewController"));

    // Another phone: the page stays and works on it.
    const Phone other = makePhone(QStringLiteral("PHONE-2"), 4);
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({other.phone});
    window->enterDevice(other.phone);
    settle(*clock);
    EXPECT_EQ(activeClass(), QStringLiteral("PCDeviceViewController"));
    EXPECT_EQ(window->activedDeviceUUID(), QStringLiteral("PHONE-2"));
    EXPECT_TRUE(window->deviceViewController()->isActive());
}

TEST_F(ClassicNavigationTest, aDevicePageWhosePhoneHasGoneIsNeverShown)
{
    const Phone phone = makePhone(QStringLiteral("PHONE-1"), 3);
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone.phone});
    window->enterDevice(phone.phone);
    settle(*clock);
    window->gallery();
    settle(*clock);
    ASSERT_EQ(activeClass(), QStringLiteral("PCGalleryViewController"));

    // Going back to the device page after the phone went: one more step back.
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
    window->back();
    check({"PCMusicViewController", "01000", false}, __LINE__);
}

TEST_F(ClassicNavigationTest, theSettingsPageOpensOnceAndBackLeavesIt)
{
    window->enterSetting(1);
    settle(*clock);
    EXPECT_EQ(activeClass(), QStringLiteral("PCSettingViewController"));
    EXPECT_EQ(window->settingViewController()->settingDelegate(), static_cast<PCSettingViewControllerDeleagte*>(window.get()));
    const int steps = navigation()->groupCount();
    window->enterSetting(2);
    settle(*clock);
    EXPECT_EQ(navigation()->groupCount(), steps);
    window->back();
    check({"PCMusicViewController", "01000", false}, __LINE__);
    EXPECT_TRUE(window->settingViewController()->view()->isHidden());
}

TEST_F(ClassicNavigationTest, leavingTheGalleryEventDetailResumesTheFolderMonitors)
{
    window->gallery();
    settle(*clock);
    auto time = OBLViewController::make<PCGalleryTimeViewController>();
    auto group = OBLViewController::make<PCGalleryTimeGroupViewController>();
    auto contents = OBLViewController::make<PCMediaViewController>();
    time->setTimeGroupViewController(group);
    time->setContentsViewController(contents);
    time->setActiveViewController(contents.get());
    window->galleryViewController()->setTimeViewController(time);
    window->galleryViewController()->setActiveViewController(time.get());
    group->shouldStartMonitor(false); // an event's contents are open
    ASSERT_EQ(group->monitorArr().size(), 1);

    window->home();
    settle(*clock);
    EXPECT_TRUE(group->monitorArr().isEmpty());
}

TEST_F(ClassicNavigationTest, aTabLeavesAGalleryVideoByOneStepBackFirst)
{
    window->gallery();
    settle(*clock);
    auto time = OBLViewController::make<PCGalleryTimeViewController>();
    auto contents = OBLViewController::make<PCMediaViewController>();
    auto video = OBLViewController::make<PCMediaViewController>();
    time->setContentsViewController(contents);
    time->setVideoViewController(video);
    time->setActiveViewController(video.get());
    window->galleryViewController()->setTimeViewController(time);
    window->galleryViewController()->setActiveViewController(time.get());
    // The gallery's own step into the video, as its page records it.
    int leftVideo = 0;
    navigation()->registerUndo(time.get(), [&] {
        ++leftVideo;
        time->setActiveViewController(contents.get());
    });
    settle(*clock);

    // The Gallery tab again: from the video to the contents, no step.
    const int steps = navigation()->groupCount();
    window->gallery();
    settle(*clock);
    EXPECT_EQ(time->activeViewController(), contents.get());
    EXPECT_EQ(navigation()->groupCount(), steps);

    // Another tab on the video page: one step back, then the switch.
    time->setActiveViewController(video.get());
    window->music();
    settle(*clock);
    EXPECT_EQ(leftVideo, 1);
    EXPECT_EQ(activeClass(), QStringLiteral("PCMusicViewController"));
}

TEST_F(ClassicNavigationTest, theDeviceButtonShowsTheBoundPhonesDescription)
{
    const Phone phone = makePhone(QStringLiteral("PHONE-1"), 3);
    window->bindDevice(phone.phone);
    EXPECT_EQ(window->deviceButn()->attributedTitle().text, QStringLiteral("Classic phone"));
    phone.phone->setDeviceDesc(QStringLiteral("Renamed phone"));
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATIONPHONEEDITED), QStringLiteral("PHONE-1")));
    settle(*clock);
    EXPECT_EQ(window->deviceButn()->attributedTitle().text, QStringLiteral("Renamed phone"));
}

} // namespace
