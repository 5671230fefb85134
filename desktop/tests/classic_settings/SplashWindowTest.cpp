// The older tree's splash window offscreen: its lines over the splash
// picture, the About form run through the scripted presenter that only a
// click or Escape ends, the launch form that ignores both, and the help page
// that only a set address opens.
#include "ClassicSettingsTestSupport.h"

#include "OBLBundle.h"
#include "OBLScriptedPresenter.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "PCSplashWindow.h"
#include "PCSplashWindowController.h"
#include "PCStdTitleButton.h"
#include "QVBaseWindowController.h"
#include "QVOBLSplashViewController.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

using namespace classicsettings;

namespace {

enum class Input { Click, Escape, OtherKey };

void send(QWidget* window, Input input)
{
    switch (input) {
    case Input::Click:
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(20, 20));
        break;
    case Input::Escape:
        QTest::keyClick(window, Qt::Key_Escape);
        break;
    case Input::OtherKey:
        QTest::keyClick(window, Qt::Key_A);
        break;
    }
}

} // namespace

class classicSettingsSplashWindow : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
    }
    std::shared_ptr<OBLScriptedPresenter> presenter;
};

TEST_F(classicSettingsSplashWindow, showsTheVersionInBlackAndTheOtherLinesInGreyOverThePicture)
{
    PCSplashWindowController controller;
    PCSplashWindow* window = controller.window();
    EXPECT_EQ(controller.versionField()->text(),
              QVOBLSplashFields::versionText(OBLBundle::mainBundle().infoDictionary()));
    EXPECT_EQ(controller.versionField()->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(controller.copyrightField()->text(), text("StartPage_copyright"));
    EXPECT_EQ(controller.termsField()->text(), text("StartPage_Useof"));
    for (QLabel* grey : {controller.copyrightField(), controller.termsField()})
        EXPECT_EQ(grey->palette().color(QPalette::WindowText), QColor(168, 168, 168));
    EXPECT_TRUE(controller.helpButn()->isHidden());
    EXPECT_EQ(controller.helpButn()->text(), text("Help_Manual"));
    EXPECT_TRUE(controller.displayButn()->isHidden());
    EXPECT_EQ(controller.displayButn()->attributedTitle().text, QStringLiteral("Orbilo"));

    const QImage picture(QStringLiteral(":/images/bg_splash.png"));
    ASSERT_EQ(window->size(), picture.size());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(window->pos(), QPoint(screen.x() + (screen.width() - picture.width()) / 2,
                                    screen.y() + (screen.height() - picture.height()) / 2));
    controller.runSplashWindow(false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QImage shot = window->grab().toImage();
    keepScreenshot(shot, QStringLiteral("classic_splash_window.png"));
    for (const QPoint at : {QPoint(4, 4), QPoint(picture.width() - 5, picture.height() / 2)})
        EXPECT_TRUE(near(shot.pixelColor(at), picture.pixelColor(at))) << at.x() << "," << at.y();
    // The version line is drawn in black over the picture.
    const QRect version = controller.versionField()->geometry();
    EXPECT_GT(darkPixels(shot, version), 10);
    controller.endSplashWindow();
}

TEST_F(classicSettingsSplashWindow, onlyTheAboutFormEndsOnAClickOrEscape)
{
    struct Case
    {
        const char* name;
        bool about;
        Input input;
        bool ends;
    };
    const Case cases[] = {
        {"About, click", true, Input::Click, true},     {"About, Escape", true, Input::Escape, true},
        {"About, other key", true, Input::OtherKey, false}, {"launch, click", false, Input::Click, false},
        {"launch, Escape", false, Input::Escape, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PCSplashWindowController controller;
        if (c.about) {
            int ended = -1;
            int modalDuringRun = -1;
            presenter->answerWindow(QLatin1String(PCSplashWindowController::windowKey), [&](QDialog& window) {
                modalDuringRun = QVBaseWindowController::openModalWindowCount();
                int finished = 0;
                QObject::connect(&window, &QDialog::finished, [&] { ++finished; });
                EXPECT_TRUE(controller.window()->isAbout());
                send(&window, c.input);
                ended = finished;
                return window.result();
            });
            controller.runSplashWindow(true);
            EXPECT_EQ(ended, c.ends ? 1 : 0);
            EXPECT_EQ(modalDuringRun, 0); // the splash leaves the tree's count alone
        } else {
            controller.runSplashWindow(false); // returns at once
            PCSplashWindow* window = controller.window();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            EXPECT_FALSE(window->isAbout());
            EXPECT_EQ(window->windowModality(), Qt::NonModal);
            send(window, c.input);
            EXPECT_TRUE(window->isVisible());
            controller.endSplashWindow();
            EXPECT_FALSE(window->isVisible());
        }
    }
}

TEST_F(classicSettingsSplashWindow, helpOpensTheSetPageAndNothingWithoutOne)
{
    const auto urls = [this] {
        QStringList opened;
        for (const auto& request : presenter->requests()) {
            if (request.kind == OBLScriptedPresenter::Request::Kind::Url)
                opened << request.key;
        }
        return opened;
    };
    PCSplashWindowController controller;
    controller.window();
    controller.helpButn()->click();
    EXPECT_TRUE(urls().isEmpty());
    const QString page = QStringLiteral("https://help.example.org/orbilo");
    OBLUserDefaults::setObject(QLatin1String(PCSplashWindowController::helpPageKey), page);
    controller.helpButn()->click();
    EXPECT_EQ(urls(), QStringList{QUrl(page).toString()});
}
