// What every view controller answers unless it says otherwise.
#include "OBLNotification.h"
#include "OBLViewController.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

TEST(desktopOBLViewController, defaultsAndCentring)
{
    const auto controller = OBLViewController::make<OBLViewController>();
    EXPECT_TRUE(controller->viewPath().isNull());
    EXPECT_TRUE(controller->setViewPath());
    controller->notifyWatchedFolderUpdated(OBLNotification(QStringLiteral("QV_NOTIFICATION_WATCHFOLDER_UPDATED")));

    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect frame = screen->geometry();
    controller->view()->resize(200, 100);
    controller->center();
    EXPECT_EQ(controller->view()->pos(),
              QPoint(frame.x() + (frame.width() - 200) / 2, frame.y() + (frame.height() - 100) / 2));
}
