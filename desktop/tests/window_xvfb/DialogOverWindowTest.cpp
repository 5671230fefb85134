// A message box over the live main window on a real X server: the tint lies
// over the window outside the box, the box stands in the middle, and the
// window looks as before once the box is answered. The screenshot of the
// box over the window is kept beside the build.
#include "HubrixAppDelegate.h"
#include "OBLDialogPresenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "QVBaseWindowController.h"
#include "QVMainViewController.h"
#include "QVMessageBox.h"
#include "QVOBLMainWindow.h"
#include "QVViewPathMgr.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <optional>
#include <thread>

namespace {

QImage screenImage()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

QDialog* shownDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

class desktopDialogOverWindow : public OBLHomeTest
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
        for (const auto& window : delegate->openWindows())
            delegate->closeWindowControllerWithUUID(window->uuid());
        if (asker.joinable())
            asker.join();
        delegate.reset();
        OBLHomeTest::TearDown();
    }

    std::optional<HubrixAppDelegate> delegate;
    std::thread asker;
};

} // namespace

TEST_F(desktopDialogOverWindow, theTintCoversTheWindowAroundTheCentredBoxAndGoesWithIt)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (the test runs under xvfb-run)";
    QVViewPathMgr::sharedQVViewPathMgr()->initCurrentViewPath(QVViewPathMgr::defaultViewPath);
    QVOBLMainWindow window;
    window.setAppDelegate(&*delegate);
    delegate->setWindow(&window);
    window.lanuchControl();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QRect frame = window.frameGeometry();
    const QPoint screenCentre = QGuiApplication::primaryScreen()->geometry().center();
    // Inside the window, well away from where the box comes.
    const QPoint probe = frame.topLeft() + QPoint(40, frame.height() - 200);
    QColor plain;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        plain = screenImage().pixelColor(probe);
        return plain.lightness() > 100;
    }, 20000)) << "the window never drew its light page";

    std::atomic<int> answer{INT_MIN};
    asker = std::thread([&] { answer = ShowMessageBox(QStringLiteral("Title"), 1, QStringLiteral("A message")); });
    QDialog* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (box = shownDialog()) != nullptr; }, 20000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    QImage shot;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        shot = screenImage();
        return shot.pixelColor(probe).lightness() < plain.lightness() - 30;
    }, 20000)) << "no tint over the window";

    const QString kept = QStringLiteral(ORBILO_XVFB_SCREENSHOTS);
    QDir().mkpath(kept);
    EXPECT_TRUE(shot.save(kept + QStringLiteral("/dialog-over-window.png")));
    // The box in the middle of the screen, as the window is; no tint on it.
    const QRect boxFrame = box->frameGeometry();
    EXPECT_LE((boxFrame.center() - screenCentre).manhattanLength(), 2) << boxFrame.x() << "," << boxFrame.y();
    EXPECT_LE((frame.center() - screenCentre).manhattanLength(), 2);
    EXPECT_GT(shot.pixelColor(boxFrame.center()).lightness(), shot.pixelColor(probe).lightness());

    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.load() != INT_MIN; }, 20000));
    asker.join();
    EXPECT_EQ(answer.load(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return screenImage().pixelColor(probe) == plain; }, 20000))
        << "the window did not come back as it was";
    delegate->setWindow(nullptr);
}
