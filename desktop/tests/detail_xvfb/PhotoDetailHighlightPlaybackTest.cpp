// A highlight capture on the detail page with Qt Multimedia's GStreamer
// backend, on a real X server: its movie, a one-second green clip made by
// ffmpeg with the maker table added, plays once through the real movie port
// in the page's movie view, then holds the cover frame with Delete and Save
// frame on. The page's screen is kept beside the test program with a probe
// of the picture. Sound goes to ALSA's null device through the home's
// asoundrc.
#include "GalleryDetailFixture.h"

#include "QVMediaRightOrBottomViewController.h"
#include "QVQUOVAQTMovieView.h"
#include "QVQtMoviePlayerPort.h"
#include "QVQuovaPlayerViewController.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {

// A bound for a hung run, never a timing assumption.
constexpr int kGuardMs = 120000;

// The clip's picture, as ffmpeg is asked to draw it.
const QColor kClipColour(0x20, 0xc0, 0x40);

bool pollUntil(const std::function<bool()>& condition)
{
    QElapsedTimer guard;
    guard.start();
    while (!condition()) {
        if (guard.elapsed() > kGuardMs)
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        OBLMainThread::runPending();
    }
    return true;
}

bool near(const QColor& seen, const QColor& wanted)
{
    constexpr int tolerance = 40; // the codec's and the colour conversion's rounding
    return std::abs(seen.red() - wanted.red()) <= tolerance && std::abs(seen.green() - wanted.green()) <= tolerance
        && std::abs(seen.blue() - wanted.blue()) <= tolerance;
}

} // namespace

class detailXvfb : public galleryDetail
{
protected:
    void SetUp() override
    {
        galleryDetail::SetUp();
        QVMoviePlayerPort::setFactory({});
        // Sound nowhere: the default ALSA device of this home is the null one.
        QFile asoundrc(homePath() + QStringLiteral("/.asoundrc"));
        ASSERT_TRUE(asoundrc.open(QIODevice::WriteOnly));
        asoundrc.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n");
        asoundrc.close();
        // The highlight movie again, now a clip of one known colour with a
        // tone, one second long, its three frames and cover as before.
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("color=c=0x20c040:size=320x240:rate=25:duration=1"), QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=frequency=440:sample_rate=44100:duration=1"), QStringLiteral("-c:v"),
                      QStringLiteral("mpeg4"), QStringLiteral("-q:v"), QStringLiteral("2"),
                      QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"),
                      QStringLiteral("aac"), QStringLiteral("-shortest"), QStringLiteral("-y"), highlightVideo});
        ASSERT_TRUE(ffmpeg.waitForFinished(kGuardMs));
        ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
        ASSERT_TRUE(detailtest::addMakerTable(highlightVideo, {jpeg(300), jpeg(301), jpeg(302)}, 1));

        // The pane of the frame slider as its own window under the page's.
        pane = QVMediaRightOrBottomViewController::sharedQVMediaRightOrBottomViewController();
        pane->view()->setFixedSize(640, QVMediaRightOrBottomViewController::PaneHeight);
        pane->view()->move(40, 40 + 480);
        pane->view()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane->view()));
    }

    void TearDown() override
    {
        pane->view()->hide();
        galleryDetail::TearDown();
    }

    std::shared_ptr<QVMediaRightOrBottomViewController> pane;
};

TEST_F(detailXvfb, theHighlightMoviePlaysOnceThenHoldsTheCoverFrame)
{
    open(file(QStringLiteral("QUOVA_0001.jpg")), QStringLiteral("4096"));
    page->view()->move(40, 40);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page->view()));
    ASSERT_EQ(page->mediaContent()->type(), QVPVMediaContent::HighlightVideoGroup);
    QVMoviePlayerPort* movie = page->movie();
    ASSERT_NE(dynamic_cast<QVQtMoviePlayerPort*>(movie), nullptr);
    EXPECT_EQ(page->quovaMovie()->movie(), movie);
    QVQuovaPlayerViewController* player = page->quovaPlayVC();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->segmentCount(), 3);
    EXPECT_EQ(player->coverMark(), 1);
    QSignalSpy ends(movie, &QVMoviePlayerPort::reachedEnd);

    // Loaded, it plays by itself, the buttons off meanwhile.
    ASSERT_TRUE(pollUntil([&] { return !ends.isEmpty() || (movie->isPlaying() && movie->position() > 0.2); }));
    EXPECT_NEAR(page->movieDuration(), 1.0, 0.15);
    if (ends.isEmpty()) {
        EXPECT_TRUE(page->isMovieTimerRunning());
        EXPECT_FALSE(page->isQUOVASaveFrameEnable());
        EXPECT_FALSE(page->isQUOVADeleteEnable());
    }

    // To its end once, then on the cover frame, 1 of 3.
    ASSERT_TRUE(pollUntil([&] { return !ends.isEmpty(); }));
    EXPECT_TRUE(page->isQUOVASaveFrameEnable());
    EXPECT_TRUE(page->isQUOVADeleteEnable());
    EXPECT_FALSE(page->allowReplayQuova());
    const double cover = page->movieDuration() / 3;
    ASSERT_TRUE(pollUntil([&] { return std::abs(movie->position() - cover) < 0.05; }))
        << "position " << movie->position();
    routingtest::drainMainThread();
    EXPECT_FALSE(movie->isPlaying());
    EXPECT_FALSE(page->isMovieTimerRunning());
    EXPECT_EQ(ends.count(), 1);
    EXPECT_NEAR(player->quovaProgress(), 1.0 / 3, 0.02);
    EXPECT_EQ(page->currentIndex(player->quovaProgress()), 1);
    EXPECT_TRUE(page->isQUOVASaveFrameEnable());
    EXPECT_TRUE(page->isQUOVADeleteEnable());

    // The screen as the X server shows it: the picture is drawn outside the
    // widget's own painting. The movie view's middle holds the clip's colour.
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QPoint origin = page->view()->mapToGlobal(QPoint(0, 0));
    const QSize area(page->view()->width(), page->view()->height() + pane->view()->height());
    const QPoint middle = page->quovaMovie()->mapTo(page->view(), page->quovaMovie()->rect().center());
    QImage shot;
    const bool shown = pollUntil([&] {
        shot = screen->grabWindow(0, origin.x(), origin.y(), area.width(), area.height()).toImage();
        return !shot.isNull() && near(shot.pixelColor(middle * shot.devicePixelRatio()), kClipColour);
    });
    ASSERT_FALSE(shot.isNull());
    const QString folder = QStringLiteral(ORBILO_DETAIL_SCREENSHOTS);
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/detail-highlight.png")));
    EXPECT_TRUE(shown) << shot.pixelColor(middle * shot.devicePixelRatio()).name().toStdString();
    EXPECT_TRUE(page->quovaMovie()->isVisible());
    EXPECT_TRUE(player->view()->isVisible());
}
