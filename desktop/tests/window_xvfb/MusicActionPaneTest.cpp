// The live window on a real X server with a phone mounted, on the music
// library: the action pane with its one button (Delete) is 44 high and
// sits right on top of the device bar. The screenshot is kept beside the
// build.
#include "HubrixAppDelegate.h"
#include "OBLDialogPresenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceMgr.h"
#include "PCSyncDevice.h"
#include "QVMainViewController.h"
#include "QVActionListViewController.h"
#include "QVNaviActionSplitViewController.h"
#include "QVNaviHomeDataManager.h"
#include "QVOBLMainWindow.h"
#include "QVProcBarViewController.h"
#include "QVViewPathMgr.h"
#include "ScriptedDevice.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr int kOneButtonPane = 44;
const QRgb kPaneBackground = qRgb(242, 242, 242);

QRect globalRect(QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// Whether the pixel stands out of the pane's grey (text, icon, button art).
bool isInk(QRgb pixel)
{
    return std::abs(qRed(pixel) - qRed(kPaneBackground)) + std::abs(qGreen(pixel) - qGreen(kPaneBackground))
               + std::abs(qBlue(pixel) - qBlue(kPaneBackground))
           > 24;
}

class desktopMusicActionPane : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        QVMainViewController::setMonitorsDevicesOnLoad(false);
        OBLSingleton<OBLPresenter>::replace(std::make_shared<OBLDialogPresenter>());
        delegate.emplace();
        delegate->setOpenWindows();
    }
    void TearDown() override
    {
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        delegate.reset();
        OBLHomeTest::TearDown();
    }

    std::optional<HubrixAppDelegate> delegate;
};

} // namespace

TEST_F(desktopMusicActionPane, theMusicLibrarysActionPaneIs44HighRightAboveTheDeviceBar)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (the test runs under xvfb-run)";
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    paths->initCurrentViewPath(QStringLiteral("QVVP_L0,1,nil"));
    QVOBLMainWindow window;
    window.setAppDelegate(&*delegate);
    delegate->setWindow(&window);
    window.lanuchControl();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // A phone known to the device manager, mounted as the device manager
    // reports it.
    auto device = std::make_shared<ScriptedDevice>();
    device->setIdentity(QStringLiteral("XVFB-PHONE"), QStringLiteral("X1"), QStringLiteral("Xvfb phone"));
    device->setDeviceAvailable(true);
    auto phone = std::make_shared<PCSyncDevice>(device);
    phone->setDeviceUUID(QStringLiteral("XVFB-PHONE"));
    phone->setDeviceName(QStringLiteral("Xvfb phone"));
    phone->setDeviceState(3);
    phone->setDeviceStorage(QStringLiteral("internalStorage"));
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    QVMainViewController::sharedQVMainViewController()->deviceMounted(phone);
    ASSERT_TRUE(QTest::qWaitFor([] { return QVNaviHomeDataManager::sharedQVNaviHomeDataManager()->buttonState() == 2; },
                                120000))
        << "the mount never reached the left column";

    paths->resetViewPathForLevel0forKeys({QStringLiteral("2")}, {QStringLiteral("nil")}, {QStringLiteral("1")},
                                         {QStringLiteral("nil")}, {}, {}, nullptr);
    const auto split = QVNaviActionSplitViewController::sharedQVNaviActionSplitViewController();
    ASSERT_TRUE(QTest::qWaitFor([&] { return split->rightOrBottomVC() && !split->isRightOrBottomHidden(); }, 120000))
        << qPrintable(paths->currentViewPath());
    QWidget* pane = split->rightOrBottomVC()->view();
    QWidget* bar = QVProcBarViewController::sharedQVProcBarViewController()->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->isVisible() && bar->isVisible(); }, 120000));
    const QRect paneRect = globalRect(pane);
    const QRect barRect = globalRect(bar);

    // The pane's band and the bar's, as the screen shows them once the
    // pane's button is drawn. Only the pane's left half, where the button
    // sits: the outline's scroller, shown when the tree is taller than the
    // column, ends just above the pane at its right edge.
    QImage shot;
    const auto inkRows = [&] {
        QList<int> rows;
        for (int y = paneRect.top() - 20; y < barRect.top(); ++y) {
            for (int x = paneRect.left() + 1; x < paneRect.left() + paneRect.width() / 2; ++x) {
                if (isInk(shot.pixel(x, y))) {
                    rows.append(y);
                    break;
                }
            }
        }
        return rows;
    };
    // Right of the button, clear of the outline's scroller at the right
    // edge: the pane's rule under its top edge, then its grey down to its
    // bottom edge on the device bar. The row of the rule.
    const int x = paneRect.left() + paneRect.width() * 3 / 4;
    const auto ruleRow = [&] {
        int rule = barRect.top() - 1;
        while (rule > paneRect.top() - 20 && qGray(shot.pixel(x, rule)) >= 230)
            --rule;
        return rule;
    };
    // The button and the rule are painted apart: on a loaded machine a
    // grab once caught the button before the pane's band had been painted.
    const QString kept = QStringLiteral(ORBILO_XVFB_SCREENSHOTS);
    QDir().mkpath(kept);
    const auto keepFailed = [&] {
        shot.save(kept + QStringLiteral("/music-action-pane-failed.png"));
        return (kept + QStringLiteral("/music-action-pane-failed.png")).toStdString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] {
        shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        return !inkRows().isEmpty() && barRect.top() - (ruleRow() - 1) == kOneButtonPane;
    }, 120000)) << "the pane's button and band were never drawn; the last screen kept in " << keepFailed();
    EXPECT_TRUE(shot.save(kept + QStringLiteral("/music-action-pane.png")));

    EXPECT_EQ(split->actionListVC()->listArr(), QList<int>{QVNaviActionSplitViewController::ActionDelete});
    EXPECT_EQ(paneRect.height(), kOneButtonPane);
    EXPECT_EQ(paneRect.bottom() + 1, barRect.top()) << "the pane ends where the device bar begins";
    EXPECT_EQ(paneRect.left(), barRect.left());
    EXPECT_EQ(paneRect.width(), barRect.width());
    // Drawn there: the button's ink lies inside the band, none of it in the
    // rows just above (the outline's empty grey).
    const QList<int> rows = inkRows();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_GE(rows.first(), paneRect.top()) << "kept in " ORBILO_XVFB_SCREENSHOTS;
    EXPECT_LT(rows.last(), barRect.top()) << "kept in " ORBILO_XVFB_SCREENSHOTS;
    // On the screen: the rule, then the pane's grey down to the bar.
    const int rule = ruleRow();
    EXPECT_EQ(barRect.top() - (rule - 1), kOneButtonPane) << "kept in " ORBILO_XVFB_SCREENSHOTS;
    for (int y = rule + 1; y < barRect.top() - 1; ++y)
        EXPECT_EQ(shot.pixel(x, y) & 0xffffff, kPaneBackground & 0xffffff) << y << " kept in " ORBILO_XVFB_SCREENSHOTS;

    delegate->setWindow(nullptr);
}
