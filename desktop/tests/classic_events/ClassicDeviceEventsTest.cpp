// The older window built as the program builds it: the device button as
// phones come and go, the first connection's turn to Home, the vanish that
// leaves the Files page, and the device menu.
#include "ClassicEventsTestSupport.h"

#include "PCFilesViewController.h"
#include "PCHomeViewController.h"
#include "PCHoverButton.h"
#include "PCMainTitleButton.h"
#include "PCMenuItem.h"
#include "PCMenuViewController.h"
#include "PCMusicViewController.h"
#include "PCDeviceViewController.h"
#include "PCStdTitleButton.h"

#include <QTest>
#include <QToolButton>

using namespace classicevents;

TEST_F(AwakeClassicTest, deviceButtonMakesRoomForTheArrowOnlyWhileTwoOrMorePhonesAreListed)
{
    PCStdTitleButton* device = window->deviceButn();
    PCHoverButton* arrow = window->deviceIconButn();
    const int alone = device->width();
    EXPECT_TRUE(arrow->isHidden());
    EXPECT_FALSE(device->isEnabled());

    const Phone first = makePhone(QStringLiteral("UUID-A"), QStringLiteral("Zelto A"));
    const Phone second = makePhone(QStringLiteral("UUID-B"), QStringLiteral("Zelto B"));
    struct Step
    {
        const char* name;
        std::function<void()> run;
        qsizetype listed;
        int width;
        bool arrowShown;
    };
    const Step steps[] = {
        {"first phone", [&] { window->mediaReady(first.phone); }, 1, alone, false},
        {"second phone", [&] { window->mediaReady(second.phone); }, 2, alone - 24, true},
        {"the same count again", [&] { window->updateDeviceButn(); }, 2, alone - 24, true},
        {"second phone goes", [&] { window->mediaVanished(second.phone); }, 1, alone, false},
        {"the same count again", [&] { window->updateDeviceButn(); }, 1, alone, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        EXPECT_EQ(window->connectedDevices().size(), step.listed);
        EXPECT_EQ(device->width(), step.width);
        EXPECT_EQ(!arrow->isHidden(), step.arrowShown);
        EXPECT_EQ(arrow->isEnabled(), step.arrowShown);
        EXPECT_TRUE(device->isEnabled());
    }
    window->mediaVanished(first.phone);
    EXPECT_TRUE(window->connectedDevices().isEmpty());
    EXPECT_FALSE(device->isEnabled());
    EXPECT_EQ(device->width(), alone);
}

TEST_F(AwakeClassicTest, aNewPhoneTurnsToHomeUnlessItIsACarrierPhone)
{
    const Phone phone = makePhone(QStringLiteral("UUID-N"), QStringLiteral("Zelto N"));
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone.phone});
    FOTADeviceMgr::sharedFOTADeviceMgr()->setHomeInfo({{QStringLiteral("WQPhone"), QStringLiteral("TRUE")}});
    phone.phone->setNewDevice(true);
    window->filesReady(phone.phone);
    settle();
    EXPECT_FALSE(phone.phone->newDevice());
    EXPECT_EQ(PCMainWindow::getActiveController(), window->musicViewController().get());

    FOTADeviceMgr::sharedFOTADeviceMgr()->setHomeInfo({{QStringLiteral("WQPhone"), QStringLiteral("FALSE")}});
    phone.phone->setNewDevice(true);
    window->filesReady(phone.phone);
    settle();
    ASSERT_TRUE(window->homeViewController());
    EXPECT_TRUE(until([&] { return PCMainWindow::getActiveController() == window->homeViewController().get(); }));
    EXPECT_FALSE(window->isTurnToTransferView());
}

TEST_F(AwakeClassicTest, aPhoneVanishingUnderTheFilesPageTurnsToMusic)
{
    const Phone phone = makePhone(QStringLiteral("UUID-F"), QStringLiteral("Zelto F"));
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone.phone});
    window->mediaReady(phone.phone);
    window->mediaMounted(phone.phone);
    EXPECT_TRUE(window->filesButn()->isEnabled());
    window->files();
    settle();
    ASSERT_TRUE(until([&] { return PCMainWindow::getActiveController() == window->filesViewController().get(); }));
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
    window->mediaVanished(phone.phone);
    settle();
    EXPECT_TRUE(until([&] { return PCMainWindow::getActiveController() == window->musicViewController().get(); }));
    EXPECT_FALSE(window->filesButn()->isEnabled());
    EXPECT_FALSE(window->moreButn()->isEnabled());
    EXPECT_TRUE(window->activedDeviceUUID().isEmpty());
}

TEST_F(AwakeClassicTest, theDeviceArrowListsSeveralPhonesAndOpensOneDirectly)
{
    const Phone first = makePhone(QStringLiteral("UUID-A"), QStringLiteral("Zelto A"));
    const Phone second = makePhone(QStringLiteral("UUID-B"), QStringLiteral("Zelto B"));
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({first.phone, second.phone});
    window->mediaReady(first.phone);
    window->show();
    window->deviceList(window->deviceIconButn());
    // One phone: no menu.
    EXPECT_FALSE(PCMainWindow::deviceListPopup());
    window->mediaReady(second.phone);
    window->deviceList(window->deviceIconButn());
    ASSERT_TRUE(PCMainWindow::deviceListPopup());
    PCMainWindow::deviceListPopup()->stopModal();
    EXPECT_TRUE(until([] { return !PCMainWindow::deviceListPopup(); }));
}

// The toolbar's phone picture is the phone menu: a press lists the phones,
// one phone too, and a row opens that phone's page.
TEST_F(AwakeClassicTest, theToolbarsPhonePictureOpensThePhoneMenu)
{
    const Phone phone = makePhone(QStringLiteral("UUID-M"), QStringLiteral("Zelto M"));
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone.phone});
    window->mediaReady(phone.phone);
    window->show();
    const auto& toolbar = window->toolbarViewController();
    toolbar->deviceDetected(phone.phone);
    QToolButton* picture = toolbar->deviceImageButn();
    ASSERT_TRUE(until([&] { return picture->isVisible() && picture->isEnabled(); }));
    EXPECT_FALSE(picture->accessibleName().isEmpty());
    QTest::mouseClick(picture, Qt::LeftButton);
    ASSERT_TRUE(until([] { return PCMainWindow::deviceListPopup() != nullptr; }));
    const auto rows = window->menuViewController()->menuItems();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first()->menuTitle(), phone.phone->deviceDesc());
    window->menuItemDidSelected(*rows.first());
    EXPECT_TRUE(until([] { return !PCMainWindow::deviceListPopup(); }));
    clock->advance(std::chrono::milliseconds(200));
    settle();
    EXPECT_TRUE(until([&] {
        return window->deviceViewController()
               && PCMainWindow::getActiveController() == window->deviceViewController().get();
    }));
}
