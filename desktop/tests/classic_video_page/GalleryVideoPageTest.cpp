// The older tree's gallery video page offscreen, on scripted movie ports and
// a manual clock: it plays the group's video at the index it is given and
// tells its owner once when the movie ends; full screen, entered by a double
// click or the expand button after its delay, lends the movie view and the
// bar and takes them back into the page two points up, the bar back in the
// toolbar; the movie's end in full screen returns the view before the owner
// hears it; Stop leaves full screen before the movie goes; an unreadable
// file is tried once more and then said in a box; the page may go while its
// movie loads or full screen waits.
#include "FakeMoviePlayerPort.h"
#include "OBLLocalization.h"
#include "OBLManualClock.h"
#include "OBLPresentationOptions.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "OBLViewFrame.h"
#include "PCFullScreenWindowController.h"
#include "PCGalleryVideoController.h"
#include "PCHoverButton.h"
#include "PCMediaToolbarViewController.h"
#include "PCQTMovieView.h"
#include "PCSettings.h"
#include "PCSlider.h"
#include "PCVideoControlViewController.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>

namespace {

using namespace std::chrono_literals;

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

// The owning page: hears the end, and like the gallery page hands the bar
// of an activated video page to the toolbar.
class OwnerPage : public PCGalleryVideoControllerDelegate, public PCMediaViewControllerDelegate
{
public:
    void videoFinishPlaying(PCGalleryVideoController*) override { ++finished; }
    void mediaViewControllerActivate(PCMediaViewController* page) override
    {
        ++activations;
        auto* video = qobject_cast<PCGalleryVideoController*>(page);
        if (!video)
            return;
        movieAtActivation = video->videoView()->movie() != nullptr;
        if (toolbar && video->videoControlViewController())
            toolbar->enterVideoMode(video->videoControlViewController()->view());
    }

    std::shared_ptr<PCMediaToolbarViewController> toolbar;
    int finished = 0;
    int activations = 0;
    bool movieAtActivation = false;
};

} // namespace

class classicGalleryVideoPage : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        clock = std::make_shared<OBLManualClock>();
        OBLSingleton<OBLClock>::replace(clock);
        ports.emplace();
        OBLPresentationOptions::shared()->setPresentationOptions(OBLPresentationOptions::AutoHideDock);
        owner.toolbar = OBLViewController::make<PCMediaToolbarViewController>();
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        page = OBLViewController::make<PCGalleryVideoController>();
        page->setMediaViewDelegate(&owner);
        page->setVideoControllerDelegate(&owner);
        page->view()->setParent(window.get());
        page->view()->setGeometry(window->rect());
        window->show();
        for (const char* name : {"one", "two", "three"})
            items.append(item(QString::fromLatin1(name)));
    }
    void TearDown() override
    {
        page.reset();
        window.reset();
        owner.toolbar.reset();
        settle();
        ports.reset();
        OBLPresentationOptions::shared()->setPresentationOptions(OBLPresentationOptions::Default);
        OBLSingleton<OBLClock>::replace(nullptr);
        OBLHomeTest::TearDown();
    }

    // Scripted ports play any file that is there.
    PCGalleryContentPtr item(const QString& name)
    {
        const QString path = homePath() + QLatin1Char('/') + name + QStringLiteral(".mp4");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a movie at all");
        auto content = std::make_shared<PCGalleryContent>();
        content->setGallaryID(name);
        content->setGalleryPath(path);
        content->setGalleryName(name);
        content->setGalleryType(2);
        return content;
    }
    PCVideoControlViewController* bar() const { return page->videoControlViewController(); }
    PCQTMovieView* movieView() const { return page->videoView(); }
    // The page activated as the owner shows it, playing the list's second
    // video.
    FakeMoviePlayerPort* playing()
    {
        page->activate();
        page->loadContents(items, 1);
        FakeMoviePlayerPort* movie = ports->last;
        if (movie)
            movie->finishLoading(QVMoviePlayerPort::BufferedMedia, 30.0);
        return movie;
    }
    void enterFullScreen()
    {
        page->movieViewDoubleClicked(movieView());
        clock->advance(PCGalleryVideoController::FullScreenDelay);
        settle();
    }
    // The movie view back in the page: its bounds two points up (y-up), the
    // page its delegate, the bar the page's in play mode 0.
    void expectBackInThePage()
    {
        EXPECT_FALSE(page->isInFullScreen());
        EXPECT_EQ(page->fullVideoWindowController(), nullptr);
        EXPECT_EQ(movieView()->parentWidget(), page->view());
        EXPECT_TRUE(movieView()->isVisibleTo(page->view()));
        EXPECT_EQ(OBLViewFrame::frame(movieView()), QRectF(0, 2, 400, 300));
        EXPECT_EQ(movieView()->geometry(), QRect(0, -2, 400, 300));
        EXPECT_EQ(movieView()->qtMovieViewDelegate(), page.get());
        EXPECT_EQ(bar()->controlDelegate(), page.get());
        EXPECT_FALSE(bar()->expandButn()->isHidden());
        EXPECT_TRUE(bar()->collapseButn()->isHidden());
        EXPECT_EQ(OBLPresentationOptions::shared()->presentationOptions(), OBLPresentationOptions::AutoHideDock);
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<OBLManualClock> clock;
    std::optional<FakeMoviePlayerPorts> ports;
    OwnerPage owner;
    std::unique_ptr<QWidget> window;
    std::shared_ptr<PCGalleryVideoController> page;
    PCGalleryContentList items;
};

TEST_F(classicGalleryVideoPage, itPlaysTheGroupsVideoAtTheIndexAndTellsTheEndOnce)
{
    // The page's movie view fills it, black, without controls, the page
    // hearing it; the bar is the page's, expand shown.
    EXPECT_EQ(movieView()->geometry(), QRect(0, 0, 400, 300));
    EXPECT_EQ(movieView()->fillColor(), QColor(Qt::black));
    EXPECT_FALSE(movieView()->isControllerVisible());
    EXPECT_FALSE(movieView()->isEditable());
    EXPECT_EQ(movieView()->qtMovieViewDelegate(), page.get());
    EXPECT_EQ(bar()->controlDelegate(), page.get());
    EXPECT_FALSE(bar()->expandButn()->isHidden());
    // It follows the size its owner gives it, hidden or shown.
    page->view()->hide();
    page->view()->setGeometry(0, 0, 64, 48);
    page->view()->show();
    EXPECT_EQ(movieView()->geometry(), QRect(0, 0, 64, 48));
    page->view()->setGeometry(window->rect());
    EXPECT_EQ(movieView()->geometry(), QRect(0, 0, 400, 300));

    // Each video of the group, and outside the list nothing.
    struct Case
    {
        qsizetype index;
        const char* file; // null: nothing opened
    };
    const Case cases[] = {{0, "one.mp4"}, {2, "three.mp4"}, {1, "two.mp4"}, {3, nullptr}, {-1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const int before = ports->made;
        page->loadContents(items, c.index);
        EXPECT_EQ(page->index(), c.index);
        EXPECT_EQ(page->contents().size(), 3);
        if (!c.file) {
            EXPECT_EQ(ports->made, before);
            continue;
        }
        ASSERT_EQ(ports->made, before + 1);
        FakeMoviePlayerPort* movie = ports->last;
        EXPECT_TRUE(movie->path().endsWith(QLatin1Char('/') + QLatin1String(c.file)));
        EXPECT_EQ(movieView()->movie(), movie);
        EXPECT_EQ(bar()->movieIndex(), c.index);
        EXPECT_EQ(bar()->movieNameField()->text(), items.at(c.index)->galleryName());
        movie->finishLoading(QVMoviePlayerPort::BufferedMedia, 30.0);
        EXPECT_TRUE(movie->isPlaying());
    }

    // The end: the owner hears it once.
    ASSERT_NE(ports->last, nullptr);
    ports->last->end();
    settle();
    EXPECT_EQ(owner.finished, 1);

    // Leaving the page clears the movie.
    page->deactivate();
    EXPECT_EQ(movieView()->movie(), nullptr);
    EXPECT_FALSE(bar()->hasMovieTimer());
}

TEST_F(classicGalleryVideoPage, activationFollowsTheRatioSettingAndTheStoredVolume)
{
    struct Case
    {
        int ratio;
        bool before;
        bool preserves;
    };
    const Case cases[] = {{0, false, true}, {1, true, false}, {2, true, true}, {2, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        PCSettings::setVideoPlaybackRatio(c.ratio);
        movieView()->setPreservesAspectRatio(c.before);
        page->activate();
        EXPECT_EQ(movieView()->preservesAspectRatio(), c.preserves);
        EXPECT_TRUE(page->isActive());
    }
    // The bar's activation: a volume never stored is half, and stored.
    OBLUserDefaults::removeObject(QStringLiteral("PC_SETTINGS_PLAYBACK_VOLUME"));
    page->activate();
    EXPECT_DOUBLE_EQ(bar()->volumeSlider()->doubleValue(), 0.5);
    EXPECT_FLOAT_EQ(PCSettings::videoVolume(), 0.5f);
    // The toolbar shows the bar while the page is active.
    EXPECT_TRUE(owner.toolbar->isVideoMode());
    EXPECT_EQ(bar()->view()->parentWidget(), owner.toolbar->view());

    page->updateBackState(1);
    EXPECT_EQ(page->activateStatus(), 1);
}

TEST_F(classicGalleryVideoPage, fullScreenComesAfterItsDelayAndLeavingPutsTheViewBackTwoPointsUp)
{
    struct Case
    {
        const char* name;
        std::function<void()> enter;
        std::function<void(PCFullScreenWindowController*)> leave;
        std::chrono::milliseconds leaveDelay; // 0: the next pass
    };
    const Case cases[] = {
        {"double click, collapse",
         [this] { QTest::mouseDClick(movieView(), Qt::LeftButton, {}, movieView()->rect().center()); },
         [this](PCFullScreenWindowController*) { QTest::mouseClick(bar()->collapseButn(), Qt::LeftButton); }, 100ms},
        {"expand twice, Escape",
         [this] {
             QTest::mouseClick(bar()->expandButn(), Qt::LeftButton);
             QTest::mouseClick(bar()->expandButn(), Qt::LeftButton);
         },
         [](PCFullScreenWindowController* controller) { QTest::keyClick(controller->window(), Qt::Key_Escape); },
         0ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMoviePlayerPort* movie = playing();
        ASSERT_NE(movie, nullptr);
        c.enter();
        clock->advance(PCGalleryVideoController::FullScreenDelay - 1ms);
        settle();
        EXPECT_FALSE(page->isInFullScreen());
        clock->advance(1ms);
        settle();

        // Lent: the view fills the full-screen window, the bar its strip,
        // and one controller holds both however often it was asked.
        ASSERT_TRUE(page->isInFullScreen());
        PCFullScreenWindowController* controller = page->fullVideoWindowController();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(movieView()->window(), controller->window());
        EXPECT_EQ(movieView()->qtMovieViewDelegate(), controller);
        EXPECT_EQ(bar()->view()->window(), controller->overlayWindow());
        EXPECT_EQ(bar()->controlDelegate(), controller);
        EXPECT_FALSE(bar()->collapseButn()->isHidden());
        EXPECT_EQ(OBLPresentationOptions::shared()->presentationOptions(),
                  PCFullScreenWindowController::FullScreenPresentationOptions);
        clock->advance(PCGalleryVideoController::FullScreenDelay);
        settle();
        EXPECT_EQ(page->fullVideoWindowController(), controller);

        const int activations = owner.activations;
        c.leave(controller);
        clock->advance(c.leaveDelay);
        settle();
        expectBackInThePage();
        // The movie plays on; the page's activation ran again, so the
        // toolbar holds the bar once more.
        EXPECT_EQ(movieView()->movie(), movie);
        EXPECT_TRUE(movie->isPlaying());
        EXPECT_EQ(owner.activations, activations + 1);
        EXPECT_EQ(bar()->view()->parentWidget(), owner.toolbar->view());
        EXPECT_EQ(owner.finished, 0);
    }
}

TEST_F(classicGalleryVideoPage, theEndInFullScreenReturnsTheViewAndThenTellsTheOwnerOnce)
{
    FakeMoviePlayerPort* movie = playing();
    ASSERT_NE(movie, nullptr);
    enterFullScreen();
    ASSERT_TRUE(page->isInFullScreen());
    const int activations = owner.activations;

    movie->end();
    clock->advance(100ms);
    settle();
    EXPECT_EQ(owner.finished, 0);
    EXPECT_EQ(OBLPresentationOptions::shared()->presentationOptions(), OBLPresentationOptions::AutoHideDock);
    clock->advance(10ms);
    settle();
    expectBackInThePage();
    EXPECT_EQ(owner.finished, 1);
    EXPECT_EQ(owner.activations, activations);
    clock->advance(1s);
    settle();
    EXPECT_EQ(owner.finished, 1);
}

TEST_F(classicGalleryVideoPage, stopLeavesFullScreenBeforeTheMovieGoesAndALateExitIsIgnored)
{
    FakeMoviePlayerPort* movie = playing();
    ASSERT_NE(movie, nullptr);
    enterFullScreen();
    ASSERT_TRUE(page->isInFullScreen());
    owner.movieAtActivation = false;

    page->stopPlayMedia();
    settle();
    expectBackInThePage();
    EXPECT_TRUE(owner.movieAtActivation);
    EXPECT_EQ(movieView()->movie(), nullptr);
    EXPECT_TRUE(movie->calls.contains(QStringLiteral("pause")));

    // Told to leave when not in full screen: nothing changes.
    const int activations = owner.activations;
    page->exitFullScreenMode(static_cast<PCFullScreenWindowController*>(nullptr));
    EXPECT_EQ(owner.activations, activations);
    expectBackInThePage();
}

TEST_F(classicGalleryVideoPage, anUnreadableFileIsTriedOnceMoreThenSaidInABox)
{
    const QString box = text("IDS_MediaPlayFailed");
    presenter->answer(box, 1);
    page->activate();
    page->loadContents(items, 0);
    ASSERT_NE(ports->last, nullptr);
    ports->last->finishLoading(QVMoviePlayerPort::InvalidMedia, 0);
    settle();
    ASSERT_EQ(presenter->requests().size(), 1u);
    EXPECT_EQ(presenter->requests().front().key, box);
    EXPECT_EQ(presenter->requests().front().title, text("Video_Resolution_Not_Support_Title"));
    // The retry is the file's parser, which refuses it before any port.
    EXPECT_EQ(ports->made, 1);
    EXPECT_EQ(owner.finished, 1);
    EXPECT_EQ(movieView()->movie(), nullptr);
}

TEST_F(classicGalleryVideoPage, thePageMayGoWhileItsMovieLoadsOrFullScreenWaits)
{
    struct Case
    {
        const char* name;
        bool fullScreen; // gone while in full screen
        bool waiting;    // gone while full screen is still to come
    };
    const Case cases[] = {{"loading", false, false}, {"loading in full screen", true, false},
                          {"full screen to come", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!page) {
            page = OBLViewController::make<PCGalleryVideoController>();
            page->setMediaViewDelegate(&owner);
            page->setVideoControllerDelegate(&owner);
            page->view()->setParent(window.get());
            page->view()->setGeometry(window->rect());
            page->view()->show();
        }
        page->activate();
        page->loadContents(items, 2);
        QPointer<FakeMoviePlayerPort> movie = ports->last;
        ASSERT_TRUE(movie);
        if (c.fullScreen)
            enterFullScreen();
        if (c.waiting)
            page->movieViewDoubleClicked(movieView());
        EXPECT_EQ(page->isInFullScreen(), c.fullScreen);

        page.reset();
        // The movie's late news reaches no one.
        if (movie)
            movie->finishLoading(QVMoviePlayerPort::InvalidMedia, 0);
        clock->advance(1s);
        settle();
        EXPECT_FALSE(movie);
        EXPECT_TRUE(presenter->requests().empty());
        EXPECT_EQ(owner.finished, 0);
        // Gone in full screen, the desktop's bars come back all the same.
        EXPECT_EQ(OBLPresentationOptions::shared()->presentationOptions(), OBLPresentationOptions::AutoHideDock);
        // No window of the page is left on the screen.
        for (QWidget* top : QApplication::topLevelWidgets())
            EXPECT_TRUE(!top->isVisible() || top == window.get()) << top->objectName().toStdString();
    }
}

TEST_F(classicGalleryVideoPage, theOtherStartsPlayInThePageOrGoFullScreenFirst)
{
    struct Case
    {
        const char* name;
        std::function<void()> start;
        bool fullScreen;
    };
    const Case cases[] = {
        {"a path", [this] { EXPECT_TRUE(page->openVideo(items.at(0)->galleryPath())); }, false},
        {"a movie", [this] { page->openMovie(items.at(0), QVMoviePlayerPort::create()); }, false},
        {"a movie, full screen", [this] { page->openMovieFullScreen(items.at(0), QVMoviePlayerPort::create()); },
         true},
        {"the list, full screen", [this] { page->loadContentsFullScreen(items, 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->activate();
        const int before = ports->made;
        c.start();
        ASSERT_EQ(ports->made, before + 1);
        FakeMoviePlayerPort* movie = ports->last;
        // A movie opened by hand is opened by whoever made it.
        if (movie->path().isEmpty())
            movie->open(items.at(0)->galleryPath());
        movie->finishLoading(QVMoviePlayerPort::BufferedMedia, 30.0);
        EXPECT_EQ(movieView()->movie(), movie);
        EXPECT_TRUE(movie->isPlaying());
        EXPECT_EQ(page->isInFullScreen(), c.fullScreen);
        if (c.fullScreen) {
            ASSERT_NE(page->fullVideoWindowController(), nullptr);
            EXPECT_EQ(movieView()->window(), page->fullVideoWindowController()->window());
            page->stopPlayMedia();
            settle();
            expectBackInThePage();
        }
        page->deactivate();
        EXPECT_EQ(movieView()->movie(), nullptr);
    }
}
