// Full screen on a real X server: the video page's movie (a scripted port
// whose picture is red) and the video strip go into a frameless window over
// the screen with the strip in its own tool window along the bottom edge.
// The double click that entered does not leave and one an interval later
// does; Escape and the collapse button leave; the strip shows at half
// opacity in its band and at 0 above it, and comes back to the pane in
// normal mode. The screen is kept beside the test program.
#include "FakeMoviePlayerPort.h"
#include "MediaFixtures.h"
#include "OBLManualClock.h"
#include "OBLPresentationOptions.h"
#include "PCGalleryContent.h"
#include "QVFullScreenWindowController.h"
#include "QVMainViewController.h"
#include "QVMediaRightOrBottomViewController.h"
#include "QVVideoDetailViewController.h"
#include "QVVideoPlayerViewController.h"
#include "routing/RoutingTestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>

#include <optional>

namespace {

using namespace std::chrono_literals;

const QString albumPath = QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB,1024,V1");

class RecordingMainView : public QVMainViewController
{
public:
    bool setViewPath() override { return true; }
};

// The scripted port, drawing its picture in red.
class RedPicturePort : public FakeMoviePlayerPort
{
public:
    RedPicturePort()
    {
        m_picture = new QWidget;
        m_picture->setAutoFillBackground(true);
        QPalette red = m_picture->palette();
        red.setColor(QPalette::Window, Qt::red);
        m_picture->setPalette(red);
    }
    ~RedPicturePort() override { delete m_picture.data(); }
    QWidget* videoWidget() override { return m_picture; }

private:
    QPointer<QWidget> m_picture;
};

void settle()
{
    QCoreApplication::processEvents();
    routingtest::drainMainThread();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class playerFullScreenXvfb : public RoutingTest
{
protected:
    void SetUp() override
    {
        RoutingTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        OBLSingleton<QVMainViewController>::replace(OBLViewController::make<RecordingMainView>());
        clock = std::make_shared<OBLManualClock>();
        OBLSingleton<OBLClock>::replace(clock);
        QVMoviePlayerPort::setFactory([this] {
            auto port = std::make_unique<RedPicturePort>();
            movie = port.get();
            return port;
        });
        QDir().mkpath(homePath() + QStringLiteral("/movies"));
        const QString moviePath = homePath() + QStringLiteral("/movies/clip.mp4");
        ASSERT_TRUE(MediaFixtures::makeVideo(moviePath, 64, 48, 25));
        routingtest::addRecords({routingtest::video(QStringLiteral("V1"), moviePath)});

        paths()->resetCurrentViewPath(albumPath, false);
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        page = OBLViewController::make<QVVideoDetailViewController>();
        column->addWidget(page->view(), 1);
        pane()->view()->setFixedHeight(QVMediaRightOrBottomViewController::PaneHeight);
        column->addWidget(pane()->view());
        window->resize(600, 480);
        window->move(40, 40);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

        auto content = std::make_shared<PCGalleryContent>();
        content->setGallaryID(QStringLiteral("V1"));
        content->setGalleryPath(moviePath);
        content->setGalleryType(PCGalleryContent::TypeVideo);
        page->loadContents({content}, 0);
        ASSERT_NE(movie, nullptr);
        movie->finishLoading(QVMoviePlayerPort::BufferedMedia, 10.0);
        settle();
        OBLPresentationOptions::shared()->setPresentationOptions(OBLPresentationOptions::Default);
    }

    void TearDown() override
    {
        page.reset();
        window.reset();
        settle();
        QVMoviePlayerPort::setFactory({});
        RoutingTest::TearDown();
    }

    static std::shared_ptr<QVMediaRightOrBottomViewController> pane()
    {
        return QVMediaRightOrBottomViewController::sharedQVMediaRightOrBottomViewController();
    }
    std::shared_ptr<QVVideoPlayerViewController> controls() const { return page->videoPlayVC(); }

    // A double click on the movie, then the page's tenth of a second.
    QVFullScreenWindowController* enterByDoubleClick()
    {
        QTest::mouseDClick(page->videoView(), Qt::LeftButton, {}, page->videoView()->rect().center());
        clock->advance(100ms);
        settle();
        QVFullScreenWindowController* full = page->fullScreenWC();
        if (!full || !full->isFullScreen() || !QTest::qWaitForWindowExposed(full->window())
            || !QTest::qWaitForWindowExposed(full->controlWindow()))
            return nullptr;
        return full;
    }

    std::shared_ptr<OBLManualClock> clock;
    RedPicturePort* movie = nullptr;
    std::unique_ptr<QWidget> window;
    std::shared_ptr<QVVideoDetailViewController> page;
};

TEST_F(playerFullScreenXvfb, theMovieCoversTheScreenAndTheStripShowsInItsBandOnly)
{
    QVFullScreenWindowController* full = enterByDoubleClick();
    ASSERT_NE(full, nullptr);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect bounds = screen->geometry();
    EXPECT_EQ(full->window()->geometry(), bounds);
    EXPECT_EQ(OBLPresentationOptions::shared()->presentationOptions(),
              QVFullScreenWindowController::FullScreenPresentationOptions);
    // The strip's window along the bottom edge, as wide as the screen and as
    // high as the strip, above the movie's.
    const QRect band = full->controlWindow()->geometry();
    EXPECT_EQ(band, QRect(bounds.x(), bounds.bottom() - 79, bounds.width(), 80));
    EXPECT_EQ(controls()->view()->window(), full->controlWindow());
    EXPECT_EQ(controls()->videoPlayMode(), 1);
    EXPECT_FALSE(controls()->collapseButton()->isHidden());
    EXPECT_EQ(full->controlWindow()->windowHandle()->transientParent(), full->window()->windowHandle());

    // The same double click again, as its clicks arrive: still full screen.
    QTest::mouseDClick(page->videoView(), Qt::LeftButton, {}, page->videoView()->rect().center());
    settle();
    ASSERT_TRUE(full->isFullScreen());

    PCQTMovieView* movieView = page->videoView();
    const int x = movieView->width() / 2;
    QTest::mouseMove(movieView, QPoint(x, movieView->height() - 10));
    EXPECT_NEAR(full->controlWindow()->windowOpacity(), QVFullScreenWindowController::ShownControlOpacity, 0.01);
    QTest::mouseMove(movieView, QPoint(x, movieView->height() - 200));
    EXPECT_NEAR(full->controlWindow()->windowOpacity(), QVFullScreenWindowController::HiddenControlOpacity, 0.01);
    QTest::mouseMove(movieView, QPoint(x, movieView->height() - 80));
    EXPECT_NEAR(full->controlWindow()->windowOpacity(), QVFullScreenWindowController::ShownControlOpacity, 0.01);

    // The screen as the X server shows it: red movie above, the white strip
    // window along the bottom.
    QTRY_VERIFY_WITH_TIMEOUT(screen->grabWindow(0).toImage().pixelColor(bounds.center()) == QColor(Qt::red), 60000);
    const QImage shot = screen->grabWindow(0).toImage();
    const QString folder = QStringLiteral(ORBILO_PLAYER_SCREENSHOTS);
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/full-screen-video.png")));
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(bounds.width() / 2, bounds.height() / 2), QColor(Qt::red));
    const QColor strip = shot.pixelColor(3, bounds.height() - 3);
    EXPECT_GT(strip.lightness(), 200) << strip.name().toStdString();
    EXPECT_NE(strip, QColor(Qt::red));

    // Escape leaves and puts the options back.
    QTest::keyClick(full->window(), Qt::Key_Escape);
    EXPECT_NE(page->fullScreenWC(), nullptr) << "the exit waits for the next pass";
    settle();
    EXPECT_EQ(page->fullScreenWC(), nullptr);
    EXPECT_EQ(OBLPresentationOptions::shared()->presentationOptions(), OBLPresentationOptions::Default);
    EXPECT_EQ(page->videoView()->window(), window.get());
}

TEST_F(playerFullScreenXvfb, aDoubleClickAnIntervalLaterLeavesAndCollapseReturnsTheStripToThePane)
{
    QVFullScreenWindowController* full = enterByDoubleClick();
    ASSERT_NE(full, nullptr);
    const auto interval = std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    clock->advance(interval);
    QTest::mouseDClick(page->videoView(), Qt::LeftButton, {}, page->videoView()->rect().center());
    settle();
    EXPECT_EQ(page->fullScreenWC(), nullptr);
    EXPECT_EQ(controls()->view()->parentWidget(), pane()->view());

    // Again, and out through the strip's collapse button.
    full = enterByDoubleClick();
    ASSERT_NE(full, nullptr);
    QTest::mouseClick(controls()->collapseButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(page->fullScreenWC(), nullptr);
    EXPECT_EQ(controls()->view()->parentWidget(), pane()->view());
    EXPECT_EQ(controls()->view()->window(), window.get());
    EXPECT_EQ(controls()->view()->height(), QVVideoPlayerViewController::ViewHeight);
    EXPECT_EQ(controls()->videoPlayMode(), 0);
    EXPECT_TRUE(controls()->collapseButton()->isHidden());
    EXPECT_FALSE(controls()->expandButton()->isHidden());
    EXPECT_EQ(controls()->playVCDelegate(), page.get());
    EXPECT_EQ(OBLPresentationOptions::shared()->presentationOptions(), OBLPresentationOptions::Default);
}
