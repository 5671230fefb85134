// The bars and views of the progress strip, offscreen: the common bar's
// clamped progress and its block hand-over, the device bar's title and sync
// button, the tool tip, the progress window's percentage.
#include "BarsTestSupport.h"
#include "HubrixConstants.h"
#include "IndicatorPaintLog.h"
#include "OBLLocalization.h"
#include "OBLManualClock.h"
#include "OBLSingleton.h"
#include "PCGenerallyButton.h"
#include "PCProgressIndicator.h"
#include "PCProgressWindowController.h"
#include "PCTextField.h"
#include "QVCommonProBarViewController.h"
#include "QVDeviceProBarViewController.h"
#include "QVLeftSplitViewController.h"
#include "QVSyncButnToolTipViewController.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>

#include <thread>

#include <gtest/gtest.h>

using namespace barstest;

namespace {

std::shared_ptr<QVCommonProBarViewController> commonBar(QVProcBarViewController& strip, const QString& key)
{
    return std::dynamic_pointer_cast<QVCommonProBarViewController>(strip.showProBarVC(1, 1, key));
}

// The title's bottom edge measured from the bar's bottom, as the bar places it.
int titleBottomFromBarBottom(QVDeviceProBarViewController& bar)
{
    const QRect title = bar.titleField()->geometry();
    return bar.view()->height() - title.y() - title.height();
}

} // namespace

TEST_F(desktopTransferBarsTest, progressFromATaskThreadIsClampedAndANullTitleKeepsTheTitle)
{
    const auto bar = commonBar(*strip, QStringLiteral("send"));
    struct Case
    {
        double progress;
        QString title;
        double shown;
        QString shownTitle;
    };
    const Case cases[] = {
        {0.25, QStringLiteral("a.mp3"), 0.25, QStringLiteral("a.mp3")},
        {1.7, QString(), 1.0, QStringLiteral("a.mp3")},
        {-0.2, QStringLiteral("b.mp3"), 0.0, QStringLiteral("b.mp3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        onTaskThread([&] { bar->progressing(c.progress, c.title); });
        ASSERT_TRUE(spinUntil([&] { return bar->progressIndicator()->doubleValue() == c.shown; }));
        EXPECT_EQ(bar->titleField()->text(), c.shownTitle);
        EXPECT_EQ(bar->titleField()->toolTipString(), c.shownTitle);
    }
}

TEST_F(desktopTransferBarsTest, aBarLetGoRightAfterItsLastReportHasPaintedThatReportFirst)
{
    QWidget* stripView = strip->view();
    stripView->resize(400, 60);
    stripView->show();
    // Painted only once the window is on screen.
    ASSERT_TRUE(spinUntil([&] { return stripView->windowHandle() && stripView->windowHandle()->isExposed(); }));
    struct Case
    {
        const char* name;
        double last;
    };
    const Case cases[] = {
        {"a task that ended", 1.0},
        {"a task stopped halfway", 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bar = commonBar(*strip, QStringLiteral("send"));
        ASSERT_TRUE(spinUntil([&] { return bar->progressIndicator()->isVisible(); }));
        IndicatorPaintLog paints;
        // Both hops are queued before the main thread turns once, as when a
        // task ends at once after its last report: no deferred paint can
        // come between them.
        std::thread task([&] {
            bar->progressing(0.25, QStringLiteral("a.mp3"));
            bar->progressing(c.last, QString());
            bar->finishProgress();
        });
        task.join();
        ASSERT_TRUE(spinUntil([&] { return !paints.lastPaintedWhenHidden().isEmpty(); }));
        EXPECT_EQ(paints.lastPaintedWhenHidden(), QList<double>{c.last});
    }
    stripView->hide();
}

TEST_F(desktopTransferBarsTest, blockRunsAtOnceWhenBreakingElseOnceTheBarShowsItsEndOrIsLetGo)
{
    const auto breaking = commonBar(*strip, QStringLiteral("1"));
    int ran = 0;
    EXPECT_TRUE(breaking->executeProcBarVCBlock([&] { ++ran; }, true));
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(strip->bars().isEmpty()); // finished on the main thread: gone at once

    struct Case
    {
        const char* name;
        std::function<void(QVCommonProBarViewController&)> end;
    };
    const Case cases[] = {
        {"the bar shows 1.0", [](QVCommonProBarViewController& bar) { bar.progressing(1.0, QString()); }},
        {"a new common bar replaces it", [this](QVCommonProBarViewController&) { commonBar(*strip, QStringLiteral("next")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bar = commonBar(*strip, QStringLiteral("2"));
        bar->progressing(0.5, QString());
        std::atomic<bool> blockRan{false};
        std::thread task([&] { bar->executeProcBarVCBlock([&] { blockRan.store(true); }, false); });
        settle();
        EXPECT_FALSE(blockRan.load());
        c.end(*bar);
        EXPECT_TRUE(spinUntil([&] { return blockRan.load(); }));
        task.join();
        EXPECT_TRUE(bar->isFinished());
    }

    // A bar the main thread never fills: the task goes on after the limit.
    const auto clock = std::make_shared<OBLManualClock>();
    OBLSingleton<OBLClock>::replace(clock);
    const auto stuck = commonBar(*strip, QStringLiteral("3"));
    std::atomic<bool> blockRan{false};
    std::thread task([&] { stuck->executeProcBarVCBlock([&] { blockRan.store(true); }, false); });
    ASSERT_TRUE(clock->waitForPendingWaits(1));
    clock->advance(QVBaseProcBarViewController::fillWaitLimit - std::chrono::seconds(1));
    EXPECT_FALSE(blockRan.load());
    clock->advance(std::chrono::seconds(1));
    task.join();
    EXPECT_TRUE(blockRan.load());
}

TEST_F(desktopTransferBarsTest, deviceBarRaisesItsTitleWhileConnectingAndCentresItWhenThePhoneVanishes)
{
    const auto bar = std::dynamic_pointer_cast<QVDeviceProBarViewController>(strip->showProBarVC(0, QStringLiteral("d")));
    ASSERT_TRUE(bar);
    const int centred = (bar->view()->height() - bar->titleField()->height()) / 2;
    EXPECT_EQ(bar->titleField()->y(), centred);
    EXPECT_EQ(bar->titleField()->text(), OBLLocalization::localizedString(QStringLiteral("No_Phone")));
    EXPECT_TRUE(bar->syncButton()->isHidden());

    onTaskThread([&] { bar->start(QStringLiteral("Connecting")); });
    ASSERT_TRUE(spinUntil([&] { return bar->titleField()->text() == QStringLiteral("Connecting"); }));
    EXPECT_EQ(titleBottomFromBarBottom(*bar), 46);
    EXPECT_FALSE(bar->progressIndicator()->isHidden());
    EXPECT_FALSE(bar->syncButton()->isEnabled());

    bar->deviceVanished();
    ASSERT_TRUE(spinUntil([&] { return bar->titleField()->y() == centred; }));
    EXPECT_EQ(bar->titleField()->text(), OBLLocalization::localizedString(QStringLiteral("No_Phone")));
    EXPECT_TRUE(bar->progressIndicator()->isHidden());
}

TEST_F(desktopTransferBarsTest, syncButtonFollowsThePhonesOptions)
{
    struct Case
    {
        const char* name;
        PhoneOptions phone;
        QVariant importAllPhotos; // null: not set yet
        bool enabled;
    };
    auto with = [](std::array<qint64, 6> on, qint64 musicMode = 0, QString storage = QStringLiteral("internalStorage")) {
        PhoneOptions options;
        options.syncON = on;
        options.musicMode = musicMode;
        options.storage = std::move(storage);
        return options;
    };
    const Case cases[] = {
        {"bookmarks on, nothing else", with({0, 0, 0, 0, 0, 1}), false, true},
        {"no storage, no PIM option", with({1, 1, 0, 0, 1, 0}, 0x02, QString()), QVariant(), false},
        {"nothing on, photos import by default", with({}), QVariant(), true},
        {"nothing on, photos import off", with({}), false, false},
        {"copy all music", with({}, 0x02), false, true},
        {"selected playlists", with({}, 0x10), false, true},
        {"documents on", with({0, 0, 0, 0, 1, 0}), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OBLUserDefaults::removeObject(QString::fromLatin1(kPhoneUUID) + QLatin1String("ImportAllPhotos"));
        if (!c.importAllPhotos.isNull())
            setPhoneDefault("ImportAllPhotos", c.importAllPhotos);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        listPhone(c.phone);
        const auto bar = std::dynamic_pointer_cast<QVDeviceProBarViewController>(strip->showProBarVC(0, QStringLiteral("d")));
        bar->start(QStringLiteral("Connected"));
        bar->updateSyncButnState(true);
        EXPECT_EQ(bar->syncButton()->isEnabled(), c.enabled);
        EXPECT_FALSE(bar->syncButton()->isHidden());
        EXPECT_TRUE(bar->progressIndicator()->isHidden());
    }
    // The first values the button gives a phone with a storage.
    EXPECT_FALSE(phoneDefault("DeleteImportedPhotos").toBool());
    EXPECT_TRUE(phoneDefault("ImportPhotosToiPhoto").toBool());
}

TEST_F(desktopTransferBarsTest, syncButtonFollowsTheSettingsPagesNotification)
{
    PhoneOptions bookmarksOn;
    bookmarksOn.syncON = {0, 0, 0, 0, 0, 1};
    listPhone(bookmarksOn);
    const auto bar = std::dynamic_pointer_cast<QVDeviceProBarViewController>(strip->showProBarVC(0, QStringLiteral("d")));
    std::thread([] {
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(QString::fromLatin1("PC_NOTIFICATION_UPDATE_SYNCBUTN_STATE"), true));
    }).join();
    EXPECT_TRUE(spinUntil([&] { return !bar->syncButton()->isHidden() && bar->syncButton()->isEnabled(); }));
}

TEST_F(desktopTransferBarsTest, toolTipShowsAtMostThricePerPhoneOncePerConnectionNeverBehindATaskAndGoesAfterThreeSeconds)
{
    const auto clock = std::make_shared<OBLManualClock>();
    OBLSingleton<OBLClock>::replace(clock);
    QVLeftSplitViewController::makeShared()->view(); // the strip in its pane, as in the main window
    listPhone(PhoneOptions{});
    const auto bar = strip->devicePBVC();
    ASSERT_TRUE(bar);
    bar->updateSyncButnState(true);

    bar->showSyncButnToolTip();
    const auto tip = bar->syncToolTipVC();
    ASSERT_TRUE(tip);
    const QFont systemFont = tip->discripField()->font(); // the 13-point system font
    EXPECT_EQ(systemFont.pointSize(), 13);
    const qreal textHeight =
        HubrixConstants::heightOfString(tip->discripField()->text(), &systemFont, tip->discripField()->width());
    EXPECT_EQ(tip->view()->height(), int(textHeight + 22));
    EXPECT_EQ(tip->view()->width(), 210);
    EXPECT_TRUE(tip->view()->window()->isVisible()); // in its bubble
    clock->advance(std::chrono::milliseconds(2900));
    EXPECT_TRUE(bar->syncToolTipVC());
    clock->advance(std::chrono::milliseconds(100));
    EXPECT_FALSE(bar->syncToolTipVC());

    bar->showSyncButnToolTip(); // the same connection
    EXPECT_FALSE(bar->syncToolTipVC());

    auto reconnect = [&] {
        bar->deviceVanished();
        ASSERT_TRUE(spinUntil([&] { return !bar->hasShowToolTip(); }));
    };
    reconnect();
    {
        const auto task = runTask(QVOBLTask::TaskTypeSendToPhone);
        bar->showSyncButnToolTip();
        EXPECT_FALSE(bar->syncToolTipVC());
        task->cancel();
        OBLTaskQueue::sharedOBLTaskQueue()->waitUntilAllOperationsAreFinished();
    }
    EXPECT_EQ(phoneDefault("PopupToolTipCount").toInt(), 1);
    for (int shown = 2; shown <= 4; ++shown) {
        SCOPED_TRACE(shown);
        bar->showSyncButnToolTip();
        EXPECT_EQ(bool(bar->syncToolTipVC()), shown <= 3);
        bar->removeToolTip();
        reconnect();
    }
    EXPECT_EQ(phoneDefault("PopupToolTipCount").toInt(), 3);
}

TEST_F(desktopTransferBarsTest, progressWindowShowsTheWholePercent)
{
    const auto window = OBLViewController::make<PCProgressWindowController>();
    window->setTitle(QStringLiteral("Updating"));
    struct Case
    {
        double value;
        const char* text;
    };
    for (const Case& c : {Case{0.575, "57%"}, Case{0.0, "0%"}, Case{1.0, "100%"}, Case{0.999, "99%"}}) {
        window->setProgree(c.value);
        EXPECT_EQ(window->progressField()->text(), QString::fromLatin1(c.text)) << c.value;
    }
    EXPECT_EQ(window->titleField()->text(), QStringLiteral("Updating"));
    EXPECT_TRUE(window->cancelButn()->isHidden()); // not cancellable by default
}

TEST_F(desktopTransferBarsTest, progressIndicatorClampsItsValue)
{
    PCProgressIndicator indicator;
    for (const auto& [value, shown] : {std::pair{1.7, 1.0}, {-0.2, 0.0}, {0.4, 0.4}}) {
        indicator.setDoubleValue(value);
        EXPECT_DOUBLE_EQ(indicator.doubleValue(), shown);
    }
}
