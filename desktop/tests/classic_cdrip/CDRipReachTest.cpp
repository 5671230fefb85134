// Reaching the CD page in the older window: a disc the device manager
// reports joins the window's device list and stands on the device button;
// choosing it, or entering it as a device, shows the CD page with that disc;
// a disc that leaves is dropped and the page forgets it.
#include "ClassicCDRipTestSupport.h"

#include "OBLSpinUntil.h"
#include "PCCDRipViewController.h"
#include "PCDeviceMgr.h"
#include "PCHoverButton.h"
#include "PCMainWindow.h"
#include "PCSettings.h"
#include "PCStdTitleButton.h"
#include "QVMainViewController.h"
#include "classic_root/ClassicRootTestSupport.h"

using namespace classiccdrip;

class classicCDRipReach : public ClassicCDRipTest
{
protected:
    void SetUp() override
    {
        ClassicCDRipTest::SetUp();
        PCSettings::setUseGracenoteDatabase(false);
        // No phone watching (nor Debian's adb server) inside a test process.
        QVMainViewController::setMonitorsDevicesOnLoad(false);
        window = std::make_unique<PCMainWindow>();
        window->awakeFromNib();
        classicroot::settle(*clock);
    }
    void TearDown() override
    {
        const auto manager = PCDeviceMgr::sharedPCDeviceMgr();
        for (const auto& listed : manager->audioCDArray())
            manager->audioDisappeared(listed->cdName(), listed->cdBSDName(), listed->cdVolumePath());
        window.reset();
        manager->setPhoneDeviceArray({});
        QVMainViewController::setMonitorsDevicesOnLoad(true);
        ClassicCDRipTest::TearDown();
    }

    std::unique_ptr<PCMainWindow> window;
};

TEST_F(classicCDRipReach, aReportedDiscIsListedAndChoosingItShowsTheCdPage)
{
    const auto manager = PCDeviceMgr::sharedPCDeviceMgr();
    manager->audioDiscDetected(QStringLiteral("Demo Disc"), QStringLiteral("sr0"), QStringLiteral("/dev/sr0"));
    classicroot::settle(*clock);
    ASSERT_EQ(window->audioDiscs().size(), 1);
    const std::shared_ptr<PCCDDevice> disc = window->audioDiscs().first();
    EXPECT_EQ(disc, manager->audioCDArray().first());
    EXPECT_EQ(disc->deviceType(), 2);
    EXPECT_EQ(window->deviceButn()->attributedTitle().text, QStringLiteral("Demo Disc"));
    EXPECT_TRUE(window->deviceButn()->isEnabled());

    // The only device listed: the device list enters it at once.
    window->deviceList(window->deviceIconButn());
    classicroot::settle(*clock);
    const std::shared_ptr<PCCDRipViewController> page = window->cdripViewController();
    ASSERT_TRUE(page);
    EXPECT_EQ(PCMainWindow::getActiveController(), page.get());
    EXPECT_EQ(page->audioDiscDevice(), disc);
    EXPECT_EQ(page->trackArrayController()->rowCount(), 3);
    EXPECT_FALSE(page->view()->isHidden());
    EXPECT_TRUE(window->toolbarViewController()->importButton()->isEnabled());

    // Back leaves it; entering the disc as a device shows it again, tracks
    // listed once.
    window->music();
    classicroot::settle(*clock);
    EXPECT_NE(PCMainWindow::getActiveController(), page.get());
    EXPECT_FALSE(window->toolbarViewController()->importButton()->isEnabled());
    window->enterDevice(disc);
    classicroot::settle(*clock);
    EXPECT_EQ(PCMainWindow::getActiveController(), page.get());
    EXPECT_EQ(page->trackArrayController()->rowCount(), 3);

    // The disc leaves: unlisted, the page empty.
    manager->audioDisappeared(QStringLiteral("Demo Disc"), QStringLiteral("sr0"), QStringLiteral("/dev/sr0"));
    classicroot::settle(*clock);
    EXPECT_TRUE(window->audioDiscs().isEmpty());
    EXPECT_FALSE(page->audioDiscDevice());
    EXPECT_EQ(page->trackArrayController()->rowCount(), 0);
}
