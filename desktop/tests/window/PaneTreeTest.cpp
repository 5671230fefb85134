// The live pane tree: built on the first view path and kept, its frames,
// the dialogs' overlay, the window refusing drops, and the notifications
// handed down to a page in the media column.
#include "WindowTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLClock.h"
#include "OBLManualClock.h"
#include "OBLNotificationCenter.h"
#include "QVBaseProcBarViewController.h"
#include "QVCenterSplitViewController.h"
#include "QVDeviceProBarViewController.h"
#include "QVLeftSplitViewController.h"
#include "QVMainTabBarViewController.h"
#include "QVNaviActionSplitViewController.h"
#include "QVOBLMainWindow.h"
#include "QVOBLTask.h"

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

using namespace windowtest;

TEST_F(desktopWindowTest, withoutAViewPathNothingIsBuiltAndTheFirstPathBuildsTheTreeOnce)
{
    const auto root = rootController();
    EXPECT_FALSE(root->setViewPath());
    EXPECT_FALSE(root->centerVC());
    EXPECT_FALSE(root->leftOrTopVC());

    setPath();
    ASSERT_TRUE(root->setViewPath());
    const auto tabBar = std::dynamic_pointer_cast<QVMainTabBarViewController>(root->leftOrTopVC());
    const auto centre = std::dynamic_pointer_cast<QVCenterSplitViewController>(root->centerVC());
    ASSERT_TRUE(tabBar);
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre, QVCenterSplitViewController::sharedQVCenterSplitViewController());
    // The tab bar over the top 64 points, the centre below it.
    EXPECT_FALSE(tabBar->view()->isHidden());
    EXPECT_EQ(frameOf(tabBar), QRectF(0, 592, 1100, 64));
    EXPECT_EQ(frameOf(centre), QRectF(0, 0, 1100, 592));

    // The left column 274 wide, the media column beside it.
    const auto left = QVLeftSplitViewController::sharedQVLeftSplitViewController();
    EXPECT_EQ(centre->leftOrTopVC(), left);
    EXPECT_EQ(centre->centerVC(), media);
    EXPECT_EQ(frameOf(left), QRectF(0, 0, 274, 592));
    EXPECT_EQ(frameOf(media), QRectF(274, 0, 826, 592));

    // The strip 80 high at the bottom of the left column, showing the device
    // bar; the navigation above it.
    const auto strip = QVProcBarViewController::sharedQVProcBarViewController();
    EXPECT_EQ(left->centerVC(), QVNaviActionSplitViewController::sharedQVNaviActionSplitViewController());
    EXPECT_EQ(left->rightOrBottomVC(), strip);
    EXPECT_FALSE(strip->view()->isHidden());
    EXPECT_EQ(frameOf(strip), QRectF(0, 0, 274, 80));
    EXPECT_EQ(frameOf(left->centerVC()), QRectF(0, 80, 274, 512));
    const auto deviceBar = strip->devicePBVC();
    ASSERT_TRUE(deviceBar);
    EXPECT_EQ(deviceBar->view()->parentWidget(), strip->view());
    EXPECT_FALSE(deviceBar->view()->isHidden());

    // The player pane 80 high at the bottom of the media column.
    EXPECT_EQ(media->rightOrBottomVCOffset(), 80);
    EXPECT_EQ(frameOf(media->rightOrBottomVC()), QRectF(0, 0, 826, 80));
    EXPECT_EQ(frameOf(media->centerVC()), QRectF(0, 80, 826, 512));

    // Again: the same panes, still one device bar.
    ASSERT_TRUE(root->setViewPath());
    settle();
    EXPECT_EQ(root->leftOrTopVC(), tabBar);
    EXPECT_EQ(root->centerVC(), centre);
    EXPECT_EQ(centre->leftOrTopVC(), left);
    EXPECT_EQ(strip->devicePBVC(), deviceBar);
    EXPECT_EQ(strip->bars().size(), 1);
    int deviceBarViews = 0;
    for (QObject* child : strip->view()->children())
        deviceBarViews += qobject_cast<QWidget*>(child) && child == deviceBar->view() ? 1 : 0;
    EXPECT_EQ(deviceBarViews, 1);
    EXPECT_EQ(frameOf(tabBar), QRectF(0, 592, 1100, 64));
    EXPECT_EQ(frameOf(media), QRectF(274, 0, 826, 592));
}

TEST_F(desktopWindowTest, theOverlayShownTwiceIsOneOverlayOnTopAndHidingItUnshownChangesNothing)
{
    setPath();
    const auto root = rootController();
    ASSERT_TRUE(root->setViewPath());
    QWidget* rootView = root->view();
    rootView->show(); // as in the window: resizes reach it at once
    const QObjectList before = rootView->children();
    QWidget* overlay = root->blurredView();
    ASSERT_TRUE(overlay);

    root->setBlurredViewHidden(true); // not shown: nothing changes
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_EQ(rootView->children(), before);

    for (int shown = 0; shown < 2; ++shown) {
        root->setBlurredViewHidden(false);
        EXPECT_EQ(root->blurredView(), overlay);
        EXPECT_FALSE(overlay->isHidden());
        EXPECT_EQ(overlay->geometry(), rootView->rect());
        EXPECT_EQ(rootView->children().count(), before.count());
        EXPECT_EQ(rootView->children().last(), overlay); // above every pane
    }
    rootView->resize(1200, 700); // the window grows under a dialog
    EXPECT_EQ(overlay->geometry(), rootView->rect());
    root->setBlurredViewHidden(true);
    EXPECT_TRUE(overlay->isHidden());
}

TEST_F(desktopWindowTest, filesAndAddressesDraggedOverTheMainWindowAreRefused)
{
    QVOBLMainWindow window;
    setPath();
    window.lanuchControl();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(homePath() + QStringLiteral("/song.mp3")),
                   QUrl(QStringLiteral("https://example.org/page"))});
    const QPoint inside(500, 300);

    QDragEnterEvent enter(inside, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &files, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    EXPECT_EQ(enter.dropAction(), Qt::IgnoreAction);
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ForbiddenCursor);

    QDragMoveEvent move(inside, Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    EXPECT_FALSE(move.isAccepted());

    QDropEvent drop(QPointF(inside), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_FALSE(QApplication::overrideCursor()); // popped with the drop

    QApplication::sendEvent(&window, &enter);
    QDragLeaveEvent leave;
    QApplication::sendEvent(&window, &leave);
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(desktopWindowTest, aMountedPhoneReachesTheMediaPageOnTheMainThreadAndANilCallOrAClosedRootReachesNobody)
{
    setPath();
    const auto root = rootController();
    ASSERT_TRUE(root->setViewPath());
    const auto center = OBLNotificationCenter::defaultCenter();
    const QString mounted = QString::fromLatin1(PC_NOTIFICATION_DEVICE_MOUNTED);

    center->post(OBLNotification::make(mounted, std::make_shared<int>(1)));
    EXPECT_EQ(media->page->mounted, 1);

    std::thread([&] { center->post(OBLNotification::make(mounted, std::make_shared<int>(2))); }).join();
    EXPECT_TRUE(spinUntil([&] { return media->page->mounted == 2; }));
    EXPECT_TRUE(media->page->allOnMainThread);

    const OBLNotification nil{QString()};
    root->notifyDeviceMounted(nil);
    QVCenterSplitViewController::sharedQVCenterSplitViewController()->notifyDeviceMounted(nil);
    QVLeftSplitViewController::sharedQVLeftSplitViewController()->notifyDeviceMounted(nil);
    settle();
    EXPECT_EQ(media->page->mounted, 2);

    // Closed: nothing more is heard, the panes stay.
    root->setBlurredViewHidden(false);
    root->close();
    center->post(OBLNotification::make(mounted, std::make_shared<int>(3)));
    settle();
    EXPECT_EQ(media->page->mounted, 2);
    EXPECT_TRUE(root->blurredView()->isHidden());
    EXPECT_EQ(QVCenterSplitViewController::sharedQVCenterSplitViewController()->centerVC(), media);
    EXPECT_TRUE(root->centerVC());
}

TEST_F(desktopWindowTest, theEndOfASyncReachesThePanesOnlyOnceTheSyncTaskLeftTheQueueAndOnTheMainThread)
{
    const auto clock = std::make_shared<OBLManualClock>();
    OBLSingleton<OBLClock>::replace(clock);
    setPath();
    const auto root = rootController();
    ASSERT_TRUE(root->setViewPath());

    const auto gate = std::make_shared<Gate>();
    const auto sync = std::make_shared<GatedTask>(QVOBLTask::TaskTypeSyncing, gate);
    OBLTaskQueue::sharedOBLTaskQueue()->addOperation(sync);
    gate->waitEntered();
    ASSERT_TRUE(QVMainViewController::isSync());

    std::atomic<bool> posted{false};
    // Should a check below fail, the poster is let go before it is joined.
    struct Release
    {
        std::shared_ptr<Gate> gate;
        std::shared_ptr<OBLManualClock> clock;
        ~Release()
        {
            gate->open();
            clock->interruptAll();
        }
    };
    std::thread syncThread([&] {
        OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATIONSYNCFINISHED));
        posted = true;
    });
    struct Join
    {
        std::thread& thread;
        ~Join()
        {
            if (thread.joinable())
                thread.join();
        }
    } join{syncThread};
    const Release release{gate, clock};
    ASSERT_TRUE(clock->waitForPendingWaits(1));
    for (int look = 0; look < 3; ++look) {
        clock->advance(std::chrono::milliseconds(300));
        ASSERT_TRUE(clock->waitForPendingWaits(1)); // still queued: it looks again
    }
    settle();
    EXPECT_EQ(media->page->syncFinished, 0);

    gate->open();
    OBLTaskQueue::sharedOBLTaskQueue()->waitUntilAllOperationsAreFinished();
    EXPECT_FALSE(QVMainViewController::isSync());
    clock->advance(std::chrono::milliseconds(300));
    EXPECT_TRUE(spinUntil([&] { return media->page->syncFinished == 1; }));
    EXPECT_TRUE(media->page->allOnMainThread);
    syncThread.join();
    EXPECT_TRUE(posted);
}
