// The older main window's new-device mode: a phone seen for the first time
// is mounted, its settings page covers the module pages with Back off and
// module activations ignored, and the window leaves the mode 0.1 s after
// the page's Save, on the manual clock.
#include "classic_root/ClassicRootTestSupport.h"

#include "PCDeviceSettingsViewController.h"
#include "PCGalleryViewController.h"
#include "PCHomeViewController.h"
#include "PCHoverButton.h"
#include "PCMusicViewController.h"
#include "PCNewDeviceViewController.h"
#include "PCStdButton.h"

#include <QCoreApplication>

#include <functional>

using namespace classicroot;

namespace {

class newDeviceMode : public ClassicRootTest
{
protected:
    void pump()
    {
        QCoreApplication::processEvents();
        OBLMainThread::runPending();
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(newDeviceMode, aNewPhoneMountedShowsItsSettingsUntilSaveAndLeavesATenthOfASecondLater)
{
    window->gallery();
    settle(*clock);
    window->music();
    settle(*clock);
    ASSERT_EQ(activeClass(), QStringLiteral("PCMusicViewController"));
    ASSERT_TRUE(window->backButn()->isEnabled());
    const QString tabs = tabStates();

    const Phone made = makePhone(QStringLiteral("UUID-NEW"), 3);
    made.phone->setNewDevice(true);
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({made.phone});
    window->mediaMounted(made.phone);
    settle(*clock);
    ASSERT_TRUE(window->isNewDeviceSetting());
    PCNewDeviceViewController* page = window->newDeviceViewController().get();
    EXPECT_EQ(page->view()->parentWidget(), window->mediaView());
    EXPECT_FALSE(page->view()->isHidden());
    EXPECT_TRUE(window->musicViewController()->view()->isHidden());
    EXPECT_FALSE(window->backButn()->isEnabled());
    // Module pages' activations are not the window's while the page shows.
    window->mediaViewControllerActivate(window->galleryViewController().get());
    EXPECT_EQ(tabStates(), tabs);
    // A second mount keeps the one page.
    window->mediaMounted(made.phone);
    EXPECT_EQ(window->newDeviceViewController().get(), page);

    ASSERT_TRUE(page->deviceSettingViewController());
    page->deviceSettingViewController()->okButn()->click();
    pump();
    clock->advance(std::chrono::milliseconds(99));
    pump();
    EXPECT_TRUE(window->isNewDeviceSetting());
    clock->advance(std::chrono::milliseconds(1));
    pump();
    EXPECT_FALSE(window->isNewDeviceSetting());
    EXPECT_FALSE(window->newDeviceViewController());
    EXPECT_FALSE(window->musicViewController()->view()->isHidden());
    EXPECT_EQ(tabStates(), tabs);
    EXPECT_TRUE(window->backButn()->isEnabled());
}

TEST_F(newDeviceMode, aKnownPhoneMountedLeavesTheModulePagesAlone)
{
    const Phone made = makePhone(QStringLiteral("UUID-OLD"), 3);
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({made.phone});
    window->mediaMounted(made.phone);
    settle(*clock);
    EXPECT_FALSE(window->isNewDeviceSetting());
    EXPECT_FALSE(window->musicViewController()->view()->isHidden());
}

TEST_F(newDeviceMode, aModuleTabLeavesTheModeAtOnce)
{
    const Phone made = makePhone(QStringLiteral("UUID-TAB"), 3);
    made.phone->setNewDevice(true);
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({made.phone});
    window->mediaMounted(made.phone);
    settle(*clock);
    ASSERT_TRUE(window->isNewDeviceSetting());
    window->gallery();
    settle(*clock);
    EXPECT_FALSE(window->isNewDeviceSetting());
    EXPECT_EQ(activeClass(), QStringLiteral("PCGalleryViewController"));
}

// Home while the new phone's settings show (the Home tab, or a carrier
// phone's detection turning to its summary, as after a firmware upgrade's
// reconnect): the window shows one page, the settings, with one tab lit,
// Home's; Save then shows Home with its summary.
TEST_F(newDeviceMode, homeMeanwhileWaitsUnderTheSettingsWithItsTabLitAndShowsAfterSave)
{
    window->music();
    settle(*clock);
    const Phone made = makePhone(QStringLiteral("UUID-HOME"), 3);
    made.phone->setNewDevice(true);
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({made.phone});
    window->mediaMounted(made.phone);
    settle(*clock);
    ASSERT_TRUE(window->isNewDeviceSetting());
    PCNewDeviceViewController* page = window->newDeviceViewController().get();

    const struct
    {
        const char* how;
        std::function<void()> turn;
    } cases[] = {
        {"the carrier phone's detection", [&] {
             window->mediaDetected_New(nullptr, {{QStringLiteral("SerialNumber"), QStringLiteral("UUID-HOME")},
                                                 {QStringLiteral("WQPhone"), QStringLiteral("TRUE")}});
         }},
        {"the Home tab pressed again", [&] { window->home(); }},
    };
    for (const auto& turn : cases) {
        SCOPED_TRACE(turn.how);
        turn.turn();
        pump();
        ASSERT_TRUE(window->isNewDeviceSetting());
        EXPECT_EQ(activeClass(), QStringLiteral("PCHomeViewController"));
        EXPECT_FALSE(page->view()->isHidden());
        EXPECT_TRUE(window->homeViewController()->view()->isHidden());
        EXPECT_TRUE(window->musicViewController()->view()->isHidden());
        EXPECT_EQ(tabStates(), QStringLiteral("10000"));
    }

    page->deviceSettingViewController()->okButn()->click();
    pump();
    clock->advance(std::chrono::milliseconds(100));
    pump();
    EXPECT_FALSE(window->isNewDeviceSetting());
    EXPECT_FALSE(window->homeViewController()->view()->isHidden());
    EXPECT_TRUE(window->musicViewController()->view()->isHidden());
    EXPECT_EQ(tabStates(), QStringLiteral("10000"));
}
