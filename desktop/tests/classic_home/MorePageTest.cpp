// The More page: its tab pages by the window's turn-to-transfer flag, the
// tab buttons in step, its switches as Back steps (passed over while no
// phone is ready), the PIM pages over the button band, the tear-down on
// leaving, and the automatic sync at a mount: one sync for Home and More
// together, the no-space box, and the handling on the main thread.
#include "ClassicHomeTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCBackgroundView.h"
#include "PCDeviceMediaData.h"
#include "PCHomeViewController.h"
#include "PCMoreViewController.h"
#include "PCStdButton.h"
#include "PCSyncSettingsViewController.h"
#include "PCTransferEnterViewController.h"
#include "PCTitleButton.h"
#include "PCTransferViewController.h"

#include <QDialog>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <thread>

using namespace classichome;

namespace {

QString shownClass(const PCMoreViewController& page)
{
    const PCMediaViewController* shown = page.activeDeviceViewController();
    return shown ? QString::fromLatin1(shown->metaObject()->className()) : QString();
}

// "S" for the Settings button in state 1, "T" for the Transfer button.
QString highlighted(const PCMoreViewController& page)
{
    QString marks;
    if (page.syncSettingButn()->controlState() == 1)
        marks += u'S';
    if (page.transferButn()->controlState() == 1)
        marks += u'T';
    return marks;
}

void postMounted(const QString& uuid)
{
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_START_SYNC_SETTINGS), QVariant(uuid)));
}

} // namespace

class MorePageTest : public ClassicHomeTest
{
protected:
    std::shared_ptr<PCMoreViewController> open(bool newDevice = false)
    {
        auto page = OBLViewController::make<PCMoreViewController>();
        page->view()->resize(1000, 640);
        page->view()->show();
        QCoreApplication::processEvents();
        page->setIsNewDevice(newDevice);
        page->restoreView();
        page->activate();
        settle();
        return page;
    }
};

TEST_F(MorePageTest, theTurnToTransferFlagChoosesTheFirstTabPage)
{
    connectPhone();
    const struct
    {
        bool newDevice;
        const char* child;
        const char* button;
    } cases[] = {{false, "PCSyncSettingsViewController", "S"}, {true, "PCTransferViewController", "T"}};
    for (const auto& c : cases) {
        const auto page = open(c.newDevice);
        EXPECT_EQ(shownClass(*page), QLatin1String(c.child));
        EXPECT_EQ(highlighted(*page), QLatin1String(c.button));
        EXPECT_EQ(page->activeDeviceViewController()->view()->parentWidget(), page->moreView());
        EXPECT_FALSE(navigation()->canUndo()) << "activation records no Back step";
    }
}

TEST_F(MorePageTest, settingsTransferSettingsThenBackTwiceShowsTransferThenSettings)
{
    connectPhone();
    const auto page = open();
    // The Settings button on the shown settings page makes no step.
    page->syncSetting();
    settle();
    EXPECT_FALSE(navigation()->canUndo());
    page->deviceTransfer();
    settle();
    page->syncSetting();
    settle();
    ASSERT_EQ(navigation()->groupCount(), 2);
    back(*page);
    EXPECT_EQ(shownClass(*page), QStringLiteral("PCTransferViewController"));
    EXPECT_EQ(highlighted(*page), QStringLiteral("T"));
    EXPECT_TRUE(page->activeDeviceViewController()->isActive());
    back(*page);
    EXPECT_EQ(shownClass(*page), QStringLiteral("PCSyncSettingsViewController"));
    EXPECT_EQ(highlighted(*page), QStringLiteral("S"));
}

TEST_F(MorePageTest, backWithoutAPhonePassesOverTheMoreSteps)
{
    connectPhone();
    const auto page = open();
    page->deviceTransfer();
    settle();
    page->syncSetting();
    settle();
    page->deviceTransfer();
    settle();
    ASSERT_EQ(navigation()->groupCount(), 3);
    PCMediaViewController* transfer = page->activeDeviceViewController();
    disconnectPhone();
    back(*page);
    settle();
    EXPECT_FALSE(navigation()->canUndo());
    // The last step, with none left to pass to, is the only one shown.
    EXPECT_EQ(shownClass(*page), QStringLiteral("PCSyncSettingsViewController"));
    EXPECT_FALSE(transfer->view()->isVisibleTo(page->view()));
}

TEST_F(MorePageTest, aContactsPageCoversTheBandAndBackReturnsToTheSettings)
{
    connectPhone();
    const auto page = open();
    auto contacts = std::make_shared<PCDeviceMediaData>(3);
    page->moreMediaDetail(contacts);
    settle();
    EXPECT_EQ(shownClass(*page), QStringLiteral("PCPeopleSyncSettingViewController"));
    PCMediaViewController* detail = page->activeDeviceViewController();
    EXPECT_EQ(detail->view()->parentWidget(), page->view());
    EXPECT_TRUE(detail->view()->geometry().contains(page->groupView()->geometry()));
    EXPECT_TRUE(detail->view()->isVisibleTo(page->view()));
    EXPECT_EQ(highlighted(*page), QStringLiteral("S"));
    page->deviceMediaSettingFinished(detail);
    EXPECT_EQ(highlighted(*page), QStringLiteral("S"));
    back(*page);
    EXPECT_EQ(shownClass(*page), QStringLiteral("PCSyncSettingsViewController"));

    // Leaving the tab and coming back builds fresh pages: no details left.
    page->updateBackState(0);
    page->moreMediaDetail(contacts);
    settle();
    page->deactivate();
    EXPECT_FALSE(page->container().hasChild(PCModuleContainer::People));
    EXPECT_FALSE(navigation()->canUndo());
    page->restoreView();
    page->activate();
    settle();
    EXPECT_EQ(shownClass(*page), QStringLiteral("PCSyncSettingsViewController"));
    EXPECT_FALSE(page->container().hasChild(PCModuleContainer::People));
}

TEST_F(MorePageTest, aMountWithHomeAndMoreAliveStartsExactlyOneSync)
{
    connectPhone(1);
    std::atomic<int> starts = 0;
    std::atomic<int> ends = 0;
    const auto center = OBLNotificationCenter::defaultCenter();
    const auto started = center->addObserver(PCDeviceSyncStartNotification, [&](const OBLNotification&) { ++starts; });
    const auto finished = center->addObserver(PCDeviceSyncFinishedNotification, [&](const OBLNotification&) { ++ends; });
    const auto failed = center->addObserver(PCDeviceSyncFailedNotification, [&](const OBLNotification&) { ++ends; });
    {
        const auto homePage = OBLViewController::make<PCHomeViewController>();
        const auto more = open();
        postMounted(kPhoneUUID);
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(phone->deviceState(), 4);
        // A phone already syncing is not synced again.
        postMounted(kPhoneUUID);
        EXPECT_EQ(starts, 1);
        // The sync runs to its end before the pages and the phone go.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (ends == 0 && std::chrono::steady_clock::now() < limit)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(ends, 1);
        // Its task lets the engine go only after its pause on the test's
        // clock and its last question to the main thread: then the phone
        // takes the engine, and its threads, along.
        while (phone->deviceOperation().use_count() > 1 && std::chrono::steady_clock::now() < limit) {
            clock->advance(std::chrono::milliseconds(10));
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            OBLMainThread::runPending();
        }
        EXPECT_EQ(phone->deviceOperation().use_count(), 1);
    }
    center->removeObserver(started);
    center->removeObserver(finished);
    center->removeObserver(failed);
}

TEST_F(MorePageTest, aPhoneWithoutSpaceGetsTheBoxAndNoSync)
{
    const struct
    {
        const char* name;
        qint32 syncMode;
        qint32 state;
        int engine;
        bool box;
    } cases[] = {
        {"no space", 1, 3, 3, true},
        {"engine not ready", 1, 3, 0, false},
        {"not set to sync", 0, 3, 1, false},
        {"only ready", 1, 2, 1, false},
    };
    const QString noSpace = text("STORAGE_NO_SPACE");
    presenter->answer(noSpace, 1);
    int asked = 0;
    const auto page = open();
    for (const auto& c : cases) {
        connectPhone(c.syncMode);
        phone->setDeviceState(c.state);
        const int engine = c.engine;
        asked = 0;
        PCModuleContainer::setEngineSyncTest([&asked, engine](PCSyncDevice&) {
            ++asked;
            return engine;
        });
        const size_t before = boxes().size();
        postMounted(kPhoneUUID);
        settle();
        EXPECT_EQ(phone->deviceState(), c.state) << c.name << ": no sync started";
        ASSERT_EQ(boxes().size() - before, c.box ? 1u : 0u) << c.name;
        if (c.box) {
            EXPECT_EQ(boxes().back().title, text("Unabletosync"));
            EXPECT_EQ(boxes().back().text, noSpace);
        }
        EXPECT_EQ(asked, c.syncMode == 1 && c.state == 3 ? 1 : 0) << c.name;
    }
}

TEST_F(MorePageTest, aMountPostedOffTheMainThreadIsHandledOnIt)
{
    connectPhone(1);
    std::atomic<bool> onMain = false;
    std::atomic<int> asked = 0;
    PCModuleContainer::setEngineSyncTest([&](PCSyncDevice&) {
        onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
        ++asked;
        return 0;
    });
    const auto page = open();
    std::thread poster([] { postMounted(kPhoneUUID); });
    poster.join();
    EXPECT_EQ(asked, 0) << "queued to the main thread, not run on the poster's";
    settle();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(onMain);
}

TEST_F(MorePageTest, theTransferEntryPageFollowsTheMountAndTheVanish)
{
    const auto page = open(true);
    auto* transfer = qobject_cast<PCTransferViewController*>(page->activeDeviceViewController());
    ASSERT_TRUE(transfer);
    ASSERT_TRUE(transfer->transferEnterViewController());
    PCTransferEnterViewController& entry = *transfer->transferEnterViewController();
    ASSERT_TRUE(entry.iPhoneTransferButn());
    EXPECT_FALSE(entry.iPhoneTransferButn()->isEnabled());
    connectPhone();
    postMounted(kPhoneUUID);
    settle();
    EXPECT_TRUE(entry.iPhoneTransferButn()->isEnabled());
    disconnectPhone();
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_GREY_SYNC_SETTINGS));
    settle();
    EXPECT_FALSE(entry.iPhoneTransferButn()->isEnabled());
}
