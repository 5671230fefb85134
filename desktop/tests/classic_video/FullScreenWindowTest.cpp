// Full screen of the older tree offscreen, on a manual clock and scripted
// movie ports: the movie view and the bar go into a frameless window over
// the screen and its bottom strip with the presentation options set; each
// way out (Escape, a late double click, the collapse button, the
// notification) leaves after its delay and restores exactly the options in
// force before; the movie's end restores them at once and tells the delegate
// 10 ms later; a controller given no bar makes and plays its own.
#include "FakeMoviePlayerPort.h"
#include "HubrixNotifications.h"
#include "OBLManualClock.h"
#include "OBLNotificationCenter.h"
#include "OBLPresentationOptions.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "PCFullScreenWindowController.h"
#include "PCHoverButton.h"
#include "PCQTMovieView.h"
#include "PCVideoControlViewController.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStyleHints>
#include <QTest>

namespace {

using namespace std::chrono_literals;

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Takes the movie view back into its page and lets go of the controller, as
// the video page does.
class PageDelegate : public PCFullScreenWindowControllerDelegate
{
public:
    void enterFullScreenMode(PCFullScreenWindowController*) override { heard << QStringLiteral("enter"); }
    void exitFullScreenMode(PCFullScreenWindowController* controller) override
    {
        heard << QStringLiteral("exit");
        takeBack(controller);
    }
    void finishFullScreenMode(PCFullScreenWindowController* controller) override
    {
        heard << QStringLiteral("finish");
        takeBack(controller);
    }
    void takeBack(PCFullScreenWindowController* controller)
    {
        optionsWhenTold = OBLPresentationOptions::shared()->presentationOptions();
        if (PCQTMovieView* view = controller->movieView())
            view->setParent(page);
        controller->close();
        if (owned.get() == controller)
            owned.reset();
    }

    QWidget* page = nullptr;
    std::unique_ptr<PCFullScreenWindowController> owned;
    QStringList heard;
    int optionsWhenTold = -1;
};

} // namespace

class classicVideoFullScreen : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        clock = std::make_shared<OBLManualClock>();
        OBLSingleton<OBLClock>::replace(clock);
        ports.emplace();
        page = std::make_unique<QWidget>();
        page->resize(400, 300);
        delegate.page = page.get();
        movieView = new PCQTMovieView(page.get());
        bar = OBLViewController::make<PCVideoControlViewController>();
        bar->setMovieView(movieView);
        clipPath = homePath() + QStringLiteral("/clip.mp4");
        QFile clip(clipPath);
        ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
        clip.write("scripted ports play it");
        auto item = std::make_shared<PCGalleryContent>();
        item->setGalleryPath(clipPath);
        item->setGalleryName(QStringLiteral("Clip"));
        item->setGalleryType(2);
        items = {item};
        // Whatever was in force before is what comes back.
        OBLPresentationOptions::shared()->setPresentationOptions(OBLPresentationOptions::AutoHideDock);
    }
    void TearDown() override
    {
        delegate.owned.reset();
        bar.reset();
        page.reset();
        settle();
        ports.reset();
        OBLPresentationOptions::shared()->setPresentationOptions(OBLPresentationOptions::Default);
        OBLSingleton<OBLClock>::replace(nullptr);
        OBLHomeTest::TearDown();
    }

    // The page's movie and bar, lent to a new controller and shown.
    PCFullScreenWindowController* enter()
    {
        bar->setMovieArray(items);
        bar->setMovieIndex(0);
        bar->playCurrentMovie();
        if (ports->last)
            ports->last->finishLoading(QVMoviePlayerPort::BufferedMedia, 30.0);
        delegate.owned = PCFullScreenWindowController::initFullScreenWindowController();
        PCFullScreenWindowController* controller = delegate.owned.get();
        movieView->setParent(nullptr);
        controller->setMovieView(movieView);
        controller->setMovieControlViewController(bar);
        controller->setFullScreenWindowControllerDelegate(&delegate);
        controller->enterFullScreen();
        settle();
        return controller;
    }
    static std::chrono::milliseconds doubleClickInterval()
    {
        return std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    }

    std::shared_ptr<OBLManualClock> clock;
    std::optional<FakeMoviePlayerPorts> ports;
    std::unique_ptr<QWidget> page;
    PCQTMovieView* movieView = nullptr;
    std::shared_ptr<PCVideoControlViewController> bar;
    PageDelegate delegate;
    QString clipPath;
    PCGalleryContentList items;
};

TEST_F(classicVideoFullScreen, theMovieCoversTheScreenWithTheBarInTheBottomStrip)
{
    PCFullScreenWindowController* controller = enter();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(controller->window()->geometry(), screen);
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_EQ(movieView->window(), controller->window());
    EXPECT_EQ(movieView->geometry(), QRect(QPoint(0, 0), screen.size()));
    EXPECT_EQ(movieView->qtMovieViewDelegate(), controller);

    QWidget* strip = controller->overlayWindow();
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->geometry(), QRect(screen.x(), screen.bottom() - strip->height() + 1, screen.width(),
                                       strip->height()));
    EXPECT_NEAR(strip->windowOpacity(), 0.5, 0.01);
    EXPECT_EQ(bar->view()->window(), strip);
    EXPECT_EQ(bar->view()->geometry(), QRect(QPoint(0, 0), strip->size()));
    EXPECT_EQ(bar->controlDelegate(), controller);
    EXPECT_FALSE(bar->collapseButn()->isHidden());
    EXPECT_TRUE(bar->expandButn()->isHidden());

    EXPECT_EQ(OBLPresentationOptions::shared()->presentationOptions(),
              PCFullScreenWindowController::FullScreenPresentationOptions);
    EXPECT_EQ(controller->savedPresentationOptions(), OBLPresentationOptions::AutoHideDock);
    EXPECT_EQ(delegate.heard, QStringList{QStringLiteral("enter")});
}

TEST_F(classicVideoFullScreen, everyWayOutLeavesAfterItsDelayAndRestoresTheOptions)
{
    struct Case
    {
        const char* name;
        std::function<void(PCFullScreenWindowController*)> leave;
        std::chrono::milliseconds delay; // 0: on the next pass
    };
    const Case cases[] = {
        {"escape", [](PCFullScreenWindowController* c) { QTest::keyClick(c->window(), Qt::Key_Escape); }, 0ms},
        {"collapse", [this](PCFullScreenWindowController*) { QTest::mouseClick(bar->collapseButn(), Qt::LeftButton); },
         100ms},
        {"late double click",
         [this](PCFullScreenWindowController*) {
             clock->advance(doubleClickInterval());
             QTest::mouseDClick(movieView, Qt::LeftButton, {}, movieView->rect().center());
         },
         0ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delegate.heard.clear();
        PCFullScreenWindowController* controller = enter();
        ASSERT_NE(controller, nullptr);
        c.leave(controller);
        // Not while the event that asked is still being handled.
        EXPECT_EQ(delegate.heard, QStringList{QStringLiteral("enter")});
        if (c.delay > 0ms) {
            clock->advance(c.delay - 1ms);
            settle();
            EXPECT_EQ(delegate.heard.size(), 1);
            clock->advance(1ms);
        }
        settle();
        EXPECT_EQ(delegate.heard, (QStringList{QStringLiteral("enter"), QStringLiteral("exit")}));
        EXPECT_EQ(delegate.owned, nullptr);
        EXPECT_EQ(movieView->parentWidget(), page.get());
        EXPECT_EQ(bar->view()->parentWidget(), nullptr) << "the bar's view outlives the strip";
        EXPECT_EQ(OBLPresentationOptions::shared()->presentationOptions(), OBLPresentationOptions::AutoHideDock);
    }

    // The notification leaves at once.
    delegate.heard.clear();
    enter();
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATIONEXITFULLSCREEN));
    EXPECT_EQ(delegate.heard, (QStringList{QStringLiteral("enter"), QStringLiteral("exit")}));
    EXPECT_EQ(OBLPresentationOptions::shared()->presentationOptions(), OBLPresentationOptions::AutoHideDock);
}

TEST_F(classicVideoFullScreen, theDoubleClickThatEnteredIsIgnored)
{
    PCFullScreenWindowController* controller = enter();
    clock->advance(doubleClickInterval() - 1ms);
    QTest::mouseDClick(movieView, Qt::LeftButton, {}, movieView->rect().center());
    clock->advance(0ms);
    settle();
    EXPECT_EQ(delegate.heard, QStringList{QStringLiteral("enter")});
    EXPECT_EQ(delegate.owned.get(), controller);
    EXPECT_EQ(OBLPresentationOptions::shared()->presentationOptions(),
              PCFullScreenWindowController::FullScreenPresentationOptions);
}

TEST_F(classicVideoFullScreen, theMoviesEndRestoresTheOptionsAtOnceAndTellsTheDelegateTenMillisecondsLater)
{
    enter();
    ASSERT_NE(ports->last, nullptr);
    ports->last->end();
    // The bar's finish goes through the controller's tenth of a second.
    clock->advance(99ms);
    settle();
    EXPECT_EQ(OBLPresentationOptions::shared()->presentationOptions(),
              PCFullScreenWindowController::FullScreenPresentationOptions);
    clock->advance(1ms);
    settle();
    EXPECT_EQ(OBLPresentationOptions::shared()->presentationOptions(), OBLPresentationOptions::AutoHideDock);
    EXPECT_EQ(delegate.heard, QStringList{QStringLiteral("enter")});
    clock->advance(9ms);
    settle();
    EXPECT_EQ(delegate.heard, QStringList{QStringLiteral("enter")});
    clock->advance(1ms);
    settle();
    EXPECT_EQ(delegate.heard, (QStringList{QStringLiteral("enter"), QStringLiteral("finish")}));
    EXPECT_EQ(delegate.optionsWhenTold, OBLPresentationOptions::AutoHideDock);
    EXPECT_EQ(delegate.owned, nullptr);
}

TEST_F(classicVideoFullScreen, aControllerGivenNoBarMakesAndPlaysItsOwn)
{
    auto controller = PCFullScreenWindowController::initFullScreenWindowController();
    controller->setMovieArray(items);
    controller->setMovieIndex(0);
    controller->enterFullScreen();
    const std::shared_ptr<PCVideoControlViewController> own = controller->movieControlViewController();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(controller->movieView(), nullptr);
    EXPECT_EQ(controller->movieView()->window(), controller->window());
    EXPECT_EQ(own->movieView(), controller->movieView());
    EXPECT_EQ(own->movieArray(), items);
    EXPECT_EQ(own->view()->window(), controller->overlayWindow());
    controller->playMovie();
    ASSERT_NE(ports->last, nullptr);
    EXPECT_EQ(controller->movieView()->movie(), ports->last);
    EXPECT_EQ(ports->last->path(), clipPath);
    controller->exitFullScreen();
    controller.reset();
    settle();
    EXPECT_EQ(OBLPresentationOptions::shared()->presentationOptions(), OBLPresentationOptions::AutoHideDock);
}
