// The whole main window as the launch makes it, grabbed offscreen and
// probed: the title strip, the tab strip under it, the left column and its
// device bar. The picture is kept beside the test program.
#include "WindowTestSupport.h"

#include "HubrixAppDelegate.h"
#include "PCWindowTitleBar.h"
#include "QVDeviceProBarViewController.h"
#include "QVLeftSplitViewController.h"
#include "QVOBLMainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace windowtest;

TEST_F(desktopWindowTest, theMainWindowShowsTheTitleStripTabStripLeftColumnAndDeviceBarInTheirPlaces)
{
    QVOBLMainWindow window;
    HubrixAppDelegate delegate;
    delegate.setWindow(&window);
    delegate.setupTitleBar();
    setPath();
    window.lanuchControl();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    settle();

    EXPECT_EQ(window.size(), QSize(QVOBLMainWindow::initialWidth, QVOBLMainWindow::initialHeight));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(window.geometry().center(), screen.center());

    const QImage shot = window.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(1100, 720));
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/main_window.png")));

    // The title strip across the top, with the logo in its middle.
    PCWindowTitleBar* titleBar = delegate.titleBar();
    ASSERT_TRUE(titleBar);
    EXPECT_EQ(titleBar->mapTo(&window, QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(shot.pixelColor(200, titleBar->height() / 2), QColor(40, 40, 40));
    EXPECT_EQ(shot.pixelColor(900, 2), QColor(40, 40, 40));
    ASSERT_TRUE(window.titleBarImageView());
    EXPECT_EQ(window.titleBarImageView()->geometry(), titleBar->rect());
    EXPECT_TRUE(window.titleBarImageView()->isVisible());
    const QPoint logoCentre = titleBar->mapTo(&window, titleBar->rect().center());
    bool logoDrawn = false;
    for (int dx = -30; dx <= 30 && !logoDrawn; ++dx)
        logoDrawn = shot.pixelColor(logoCentre.x() + dx, logoCentre.y()) == QColor(Qt::white);
    EXPECT_TRUE(logoDrawn);

    // The tab strip right under the title area, 64 high, full width.
    const auto root = QVMainViewController::sharedQVMainViewController();
    QWidget* content = root->view();
    const QRect contentRect(content->mapTo(&window, QPoint(0, 0)), content->size());
    EXPECT_GE(contentRect.top(), titleBar->height());
    EXPECT_EQ(contentRect.bottom(), 719);
    EXPECT_EQ(contentRect.width(), 1100);
    QWidget* tabStrip = root->leftOrTopVC()->view();
    EXPECT_EQ(QRect(tabStrip->mapTo(&window, QPoint(0, 0)), tabStrip->size()),
              QRect(0, contentRect.top(), 1100, 64));

    // The left column 274 wide below the tab strip down to the bottom, the
    // device bar's pane the bottom 80 of it, with the bar drawn in it.
    QWidget* left = QVLeftSplitViewController::sharedQVLeftSplitViewController()->view();
    EXPECT_EQ(QRect(left->mapTo(&window, QPoint(0, 0)), left->size()),
              QRect(0, contentRect.top() + 64, 274, contentRect.height() - 64));
    const auto strip = QVProcBarViewController::sharedQVProcBarViewController();
    EXPECT_EQ(QRect(strip->view()->mapTo(&window, QPoint(0, 0)), strip->view()->size()), QRect(0, 640, 274, 80));
    const auto bar = strip->devicePBVC();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->view()->isVisible());
    const QRect barRect(bar->view()->mapTo(&window, QPoint(0, 0)), bar->view()->size());
    EXPECT_TRUE(QRect(0, 640, 274, 80).contains(barRect));
    // Something of the bar is drawn: its pixels are not all one colour.
    const QImage barPixels = shot.copy(barRect);
    bool varied = false;
    for (int y = 0; y < barPixels.height() && !varied; ++y)
        for (int x = 0; x < barPixels.width() && !varied; ++x)
            varied = barPixels.pixel(x, y) != barPixels.pixel(0, 0);
    EXPECT_TRUE(varied);
}

TEST_F(desktopWindowTest, theLogoHidesInFullScreenAndComesBackAfter)
{
    QVOBLMainWindow window;
    HubrixAppDelegate delegate;
    delegate.setWindow(&window);
    delegate.setupTitleBar();
    setPath();
    window.lanuchControl();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QLabel* logo = window.titleBarImageView();
    ASSERT_TRUE(logo);
    EXPECT_TRUE(logo->isVisible());
    window.setWindowState(Qt::WindowFullScreen);
    EXPECT_TRUE(spinUntil([&] { return logo->isHidden(); }));
    window.setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(spinUntil([&] { return logo->isVisible(); }));
    // The bar follows the window's width, and the logo the bar.
    EXPECT_EQ(logo->geometry(), delegate.titleBar()->rect());
}
