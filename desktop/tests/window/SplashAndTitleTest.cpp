// The splash and About windows' clicks and keys, the version line, the
// splash's place on the screen, and the blue title strip.
#include "WindowTestSupport.h"

#include "OBLBundle.h"
#include "PCSplashView.h"
#include "PCSplashWindow.h"
#include "QVAppTitleViewController.h"
#include "QVOBLAboutViewController.h"
#include "QVOBLSplashViewController.h"
#include "QVOBLSplashWindowController.h"
#include "QVOBLTitleViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace windowtest;

namespace {

enum class Input { Click, Escape, OtherKey };

void send(QWidget* window, Input input)
{
    switch (input) {
    case Input::Click:
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        break;
    case Input::Escape:
        QTest::keyClick(window, Qt::Key_Escape);
        break;
    case Input::OtherKey:
        QTest::keyClick(window, Qt::Key_Return);
        break;
    }
}

struct InputCase
{
    const char* name;
    bool about;
    Input input;
    bool closes;
};

const InputCase kInputCases[] = {
    {"launch form, click", false, Input::Click, false},
    {"launch form, Escape", false, Input::Escape, false},
    {"About form, click", true, Input::Click, true},
    {"About form, Escape", true, Input::Escape, true},
    {"About form, another key", true, Input::OtherKey, false},
};

} // namespace

TEST_F(desktopWindowTest, onlyTheAboutFormOfEitherSplashWindowClosesOnAClickOrEscape)
{
    for (const InputCase& c : kInputCases) {
        SCOPED_TRACE(c.name);
        QVOBLSplashWindowController controller;
        if (c.about)
            controller.runSplashWindow(true);
        else
            controller.showWindow();
        ASSERT_TRUE(controller.window()->isVisible());
        send(controller.window(), c.input);
        EXPECT_EQ(controller.window()->isVisible(), !c.closes);
    }
    for (const InputCase& c : kInputCases) {
        SCOPED_TRACE(std::string("older tree: ") + c.name);
        PCSplashWindow window;
        int ended = 0;
        window.setEndSplashWindow([&] { ++ended; });
        window.setIsAbout(c.about);
        window.show();
        send(&window, c.input);
        EXPECT_EQ(ended, c.closes ? 1 : 0);
    }
}

TEST_F(desktopWindowTest, theSplashIsCentredOnTheWholeScreenWithItsViewsSizeAndShowsTheVersion)
{
    QVOBLSplashWindowController controller;
    EXPECT_EQ(controller.window()->windowOpacity(), 0.0); // nothing shows before it is placed
    controller.showWindow();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize size(QVOBLSplashViewController::splashWidth, QVOBLSplashViewController::splashHeight);
    const QRect frame = controller.window()->geometry();
    EXPECT_EQ(frame.size(), size);
    EXPECT_EQ(frame.topLeft(), QPoint(screen.x() + (screen.width() - size.width()) / 2,
                                      screen.y() + (screen.height() - size.height()) / 2));
    EXPECT_EQ(controller.window()->windowOpacity(), 1.0);

    // The version through the table's format (the test program has no
    // information list of its own, so the views show an empty version).
    EXPECT_EQ(QVOBLSplashFields::versionText({{QStringLiteral("CFBundleVersion"), QStringLiteral("3.1.4")}}),
              QStringLiteral("Version 3.1.4"));
    const QString expected = QVOBLSplashFields::versionText(OBLBundle::mainBundle().infoDictionary());
    const auto splash = controller.splashVC();
    ASSERT_TRUE(splash);
    EXPECT_EQ(splash->versionField()->text(), expected);
    EXPECT_EQ(splash->versionField()->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_FALSE(splash->loadingField()->text().isEmpty());
    EXPECT_TRUE(splash->helpButn()->isHidden());
    EXPECT_TRUE(splash->displayButn()->isHidden());
    EXPECT_EQ(splash->displayButn()->text(), QStringLiteral("Orbilo"));

    // The picture behind the texts; the picture kept beside the test program.
    const QImage shot = controller.window()->grab().toImage();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/splash.png")));
    const QImage picture(QStringLiteral(":/images/bg_splash.png"));
    ASSERT_EQ(picture.size(), size);
    for (const QPoint at : {QPoint(4, 4), QPoint(475, 200)})
        EXPECT_EQ(shot.pixelColor(at), picture.pixelColor(at));

    const auto about = OBLViewController::make<QVOBLAboutViewController>();
    about->view();
    EXPECT_FALSE(about->uuid().isEmpty());
    EXPECT_EQ(about->versionField()->text(), expected);
    EXPECT_TRUE(about->helpButn()->isHidden());
}

// The picture has no name on it: the About box and the splash write the
// product's, in white over the picture, larger than the lines below it.
TEST_F(desktopWindowTest, theAboutBoxAndTheSplashShowTheProductsName)
{
    QVOBLSplashWindowController controller;
    controller.showWindow();
    const auto about = OBLViewController::make<QVOBLAboutViewController>();
    const struct
    {
        const char* what;
        QWidget* view;
        QLabel* name;
        QLabel* version;
    } shown[] = {
        {"About", about->view(), about->nameField(), about->versionField()},
        {"splash", controller.splashVC()->view(), controller.splashVC()->nameField(),
         controller.splashVC()->versionField()},
    };
    const QImage picture(QStringLiteral(":/images/bg_splash.png"));
    for (const auto& c : shown) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.name, nullptr);
        EXPECT_EQ(c.name->text(), QStringLiteral("Orbilo"));
        EXPECT_TRUE(c.name->isVisibleTo(c.view));
        EXPECT_GT(c.name->font().pointSizeF(), c.version->font().pointSizeF());
        const QImage shot = c.view->grab().toImage();
        ASSERT_EQ(shot.size(), picture.size());
        const QRect drawn = QRect(c.name->mapTo(c.view, QPoint(0, 0)), c.name->size()).intersected(shot.rect());
        ASSERT_FALSE(drawn.isEmpty());
        // Its letters: white pixels where the picture is blue.
        int white = 0;
        for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
            for (int x = drawn.left(); x <= drawn.right(); ++x)
                white += shot.pixelColor(x, y).lightness() > 230 && picture.pixelColor(x, y).lightness() < 150;
        }
        EXPECT_GT(white, 40);
    }
}

TEST_F(desktopWindowTest, theTitleStripIsBlueAndTheOlderSplashViewDrawsItsPicture)
{
    const auto title = OBLViewController::make<QVOBLTitleViewController>();
    title->view()->resize(200, 40);
    const QImage strip = title->view()->grab().toImage();
    EXPECT_EQ(strip.pixelColor(100, 20), QColor(0, 0, 255));

    PCSplashView view;
    ASSERT_FALSE(view.splashImage().isNull());
    view.resize(view.splashImage().size());
    const QImage drawn = view.grab().toImage();
    const QImage picture = view.splashImage().toImage();
    for (const QPoint at : {QPoint(10, 10), QPoint(240, 150), QPoint(470, 290)})
        EXPECT_EQ(drawn.pixelColor(at), picture.pixelColor(at));
}

TEST_F(desktopWindowTest, theTitleArrangementHidesItsStripAndHoldsTheRootViewController)
{
    const auto arrangement = QVAppTitleViewController::sharedQVAppTitleViewController();
    arrangement->view()->resize(1100, 720);
    EXPECT_FALSE(arrangement->setViewPath());
    EXPECT_FALSE(arrangement->centerVC());
    setPath();
    EXPECT_TRUE(arrangement->setViewPath());
    const auto root = QVMainViewController::sharedQVMainViewController();
    EXPECT_EQ(arrangement->centerVC(), root);
    EXPECT_EQ(root->leftOrTopVCOffset(), 64);
    ASSERT_TRUE(std::dynamic_pointer_cast<QVOBLTitleViewController>(arrangement->leftOrTopVC()));
    EXPECT_TRUE(arrangement->leftOrTopVC()->view()->isHidden());
    EXPECT_EQ(frameOf(root), QRectF(0, 0, 1100, 720));
}
