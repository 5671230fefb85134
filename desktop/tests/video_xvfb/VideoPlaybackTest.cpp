// The movie port on Qt Multimedia's GStreamer backend, on a real X server:
// a one-second clip made by ffmpeg opens, reports its duration, plays to
// its end; the video page plays it in its movie view, whose screen is kept
// beside the test program with a probe of the picture. Sound goes to ALSA's
// null device through the home's asoundrc.
#include "OBLHomeWriters.h"
#include "OBLTemporaryHome.h"
#include "QVMainViewController.h"
#include "QVMediaRightOrBottomViewController.h"
#include "QVMoviePlayerPort.h"
#include "QVQtMoviePlayerPort.h"
#include "QVVideoDetailViewController.h"
#include "QVVideoPlayerViewController.h"
#include "PCGalleryContent.h"
#include "routing/RoutingTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace {

// A bound for a hung run, never a timing assumption.
constexpr int kGuardMs = 120000;

class RecordingMainView : public QVMainViewController
{
public:
    QStringList applied;
    bool setViewPath() override
    {
        applied.append(QVViewPathMgr::sharedQVViewPathMgr()->currentViewPath());
        return true;
    }
};

// Waits for the spy's next signals until the condition holds.
bool waitFor(QSignalSpy& spy, const std::function<bool()>& condition)
{
    while (!condition()) {
        if (!spy.wait(kGuardMs))
            return condition();
    }
    return true;
}

} // namespace

class videoXvfb : public RoutingTest
{
protected:
    void SetUp() override
    {
        RoutingTest::SetUp();
        recording = OBLViewController::make<RecordingMainView>();
        OBLSingleton<QVMainViewController>::replace(recording);
        QVMoviePlayerPort::setFactory({});
        // Sound nowhere: the default ALSA device of this home is the null one.
        QFile asoundrc(homePath() + QStringLiteral("/.asoundrc"));
        ASSERT_TRUE(asoundrc.open(QIODevice::WriteOnly));
        asoundrc.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n");
        asoundrc.close();
        clip = homePath() + QStringLiteral("/clip.mp4");
        // Red picture, a tone, one second.
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("color=c=red:size=320x240:rate=25:duration=1"), QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=frequency=440:sample_rate=44100:duration=1"), QStringLiteral("-c:v"),
                      QStringLiteral("mpeg4"), QStringLiteral("-q:v"), QStringLiteral("2"),
                      QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"),
                      QStringLiteral("aac"), QStringLiteral("-shortest"), QStringLiteral("-y"), clip});
        ASSERT_TRUE(ffmpeg.waitForFinished(kGuardMs));
        ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
        ASSERT_TRUE(QFileInfo(clip).isFile());
    }

    void TearDown() override
    {
        page.reset();
        window.reset();
        QVQtMoviePlayerPort::setBackendStart({});
        RoutingTest::TearDown();
    }

    std::shared_ptr<RecordingMainView> recording;
    QString clip;
    std::unique_ptr<QWidget> window;
    std::shared_ptr<QVVideoDetailViewController> page;
};

TEST_F(videoXvfb, theClipOpensReportsItsDurationAndPlaysToItsEnd)
{
    std::unique_ptr<QVMoviePlayerPort> movie = QVMoviePlayerPort::create();
    ASSERT_NE(dynamic_cast<QVQtMoviePlayerPort*>(movie.get()), nullptr);
    QSignalSpy states(movie.get(), &QVMoviePlayerPort::loadStateChanged);
    QSignalSpy ends(movie.get(), &QVMoviePlayerPort::reachedEnd);
    movie->open(clip);
    EXPECT_LT(movie->loadState(), QVMoviePlayerPort::LoadedMedia);
    ASSERT_TRUE(waitFor(states, [&] { return movie->loadState() >= QVMoviePlayerPort::LoadedMedia; }))
        << "load state " << movie->loadState();
    EXPECT_NEAR(movie->duration(), 1.0, 0.15);
    // Loaded is told before buffered, never the other way round.
    ASSERT_GE(states.count(), 1);
    EXPECT_EQ(states.first().first().toInt(), QVMoviePlayerPort::LoadedMedia);

    movie->setVolume(0.3);
    EXPECT_NEAR(movie->volume(), 0.3, 1e-3);
    movie->play();
    ASSERT_TRUE(ends.count() > 0 || ends.wait(kGuardMs));
    EXPECT_EQ(ends.count(), 1);
    EXPECT_FALSE(movie->isPlaying());
}

TEST_F(videoXvfb, theVideoPagePlaysThePictureAndLeavesAtTheEnd)
{
    paths()->resetCurrentViewPath(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB,1024,V1"), false);
    window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Video page"));
    auto* column = new QVBoxLayout(window.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    page = OBLViewController::make<QVVideoDetailViewController>();
    column->addWidget(page->view(), 1);
    const auto pane = QVMediaRightOrBottomViewController::sharedQVMediaRightOrBottomViewController();
    pane->view()->setFixedHeight(QVMediaRightOrBottomViewController::PaneHeight);
    column->addWidget(pane->view());
    window->resize(480, 440);
    window->move(40, 40);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    auto content = std::make_shared<PCGalleryContent>();
    content->setGallaryID(clip);
    content->setGalleryPath(clip);
    content->setGalleryType(PCGalleryContent::TypeVideo);
    page->loadContents({content}, 0);
    QVMoviePlayerPort* movie = page->movie();
    ASSERT_NE(dynamic_cast<QVQtMoviePlayerPort*>(movie), nullptr);
    QSignalSpy positions(movie, &QVMoviePlayerPort::positionChanged);
    QSignalSpy ends(movie, &QVMoviePlayerPort::reachedEnd);

    // Playing, past its first frames.
    ASSERT_TRUE(waitFor(positions, [&] { return movie->isPlaying() && movie->position() > 0.3; }));
    EXPECT_NEAR(page->movieDuration(), 1.0, 0.15);
    EXPECT_TRUE(page->hasProgressTimer());

    // The screen as the X server shows it: the picture is drawn outside
    // the widget's own painting.
    // On a loaded machine the server may show the frame a moment after the
    // position moved: the screen is read again, as positions come, until
    // the middle is red or the clip ends.
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QPoint middle = page->videoView()->mapTo(window.get(), page->videoView()->rect().center());
    QImage shot;
    QColor picture;
    const auto grabbed = [&] {
        shot = screen->grabWindow(0, window->x(), window->y(), window->width(), window->height()).toImage();
        picture = shot.isNull() ? QColor() : shot.pixelColor(middle * shot.devicePixelRatio());
        return picture.red() > 180 || !ends.isEmpty();
    };
    waitFor(positions, grabbed);
    ASSERT_FALSE(shot.isNull());
    const QString folder = QStringLiteral(ORBILO_VIDEO_SCREENSHOTS);
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/video-page.png")));
    // The movie view's middle shows the clip's red.
    EXPECT_GT(picture.red(), 180) << picture.name().toStdString();
    EXPECT_LT(picture.green(), 80) << picture.name().toStdString();
    EXPECT_LT(picture.blue(), 80) << picture.name().toStdString();
    // The controls sit in the pane under it.
    EXPECT_TRUE(pane->videoPlayerPVC()->view()->isVisible());

    // At the end the page leaves for the album.
    ASSERT_TRUE(!ends.isEmpty() || ends.wait(kGuardMs));
    // The page hears of the end queued, and the path is put in queued.
    routingtest::drainMainThread();
    EXPECT_EQ(recording->applied, QStringList{QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB")});
}

// The media framework's start (on a fresh home, GStreamer reads all its
// plug-ins) held by the test: the page opens the video at once, the main
// thread keeps serving events while the start runs, and the clip plays
// once it is over.
TEST_F(videoXvfb, theVideoPageOpensWhileTheMediaFrameworkStartsAndPlaysOnceItHas)
{
    QSemaphore started;
    QSemaphore release;
    std::atomic<bool> startedOnMainThread{false};
    QThread* mainThread = QThread::currentThread();
    QVQtMoviePlayerPort::setBackendStart([&] {
        startedOnMainThread = QThread::currentThread() == mainThread;
        started.release();
        // Held on a worker only: on the main thread it would hang the test.
        if (!startedOnMainThread)
            release.tryAcquire(1, kGuardMs);
    });

    paths()->resetCurrentViewPath(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB,1024,V1"), false);
    page = OBLViewController::make<QVVideoDetailViewController>();
    auto content = std::make_shared<PCGalleryContent>();
    content->setGallaryID(clip);
    content->setGalleryPath(clip);
    content->setGalleryType(PCGalleryContent::TypeVideo);
    page->loadContents({content}, 0);
    auto* movie = dynamic_cast<QVQtMoviePlayerPort*>(page->movie());
    ASSERT_NE(movie, nullptr);
    ASSERT_TRUE(started.tryAcquire(1, kGuardMs));
    EXPECT_FALSE(startedOnMainThread) << "the media framework started on the main thread";

    // The main thread serves a posted event while the start is held.
    bool served = false;
    QTimer::singleShot(0, [&] { served = true; });
    while (!served)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_FALSE(movie->hasPlayer());
    EXPECT_LT(movie->loadState(), QVMoviePlayerPort::LoadedMedia);
    // The picture is in the page's movie view already.
    ASSERT_NE(movie->videoWidget(), nullptr);
    EXPECT_EQ(movie->videoWidget()->parentWidget(), page->videoView());

    QSignalSpy positions(movie, &QVMoviePlayerPort::positionChanged);
    release.release();
    ASSERT_TRUE(waitFor(positions, [&] { return movie->isPlaying() && movie->position() > 0.3; }));
    EXPECT_TRUE(movie->hasPlayer());
    EXPECT_NEAR(page->movieDuration(), 1.0, 0.15);
}

namespace {

// A start held by the test, and two writers of the home around the port's
// own: the gate, added after it (finished first), lets the start go on;
// the probe, added before any port is made (finished last), sees whether
// the start still runs once the port's writer is finished.
struct HeldStart
{
    QSemaphore started;
    QSemaphore gate;
    QSemaphore ended;
    std::atomic<bool> hasEnded{false};
    std::optional<bool> endedAtProbe;
};
HeldStart* heldStart = nullptr;

void openHeldStartGate(const QString&)
{
    if (heldStart)
        heldStart->gate.release();
}

void probeHeldStart(const QString&)
{
    if (heldStart)
        heldStart->endedAtProbe = heldStart->hasEnded.load();
}

[[maybe_unused]] const bool probeAdded = (OBLHomeWriters::add(&probeHeldStart), true);

QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

class MediaFrameworkStartTest : public testing::Test
{
protected:
    void SetUp() override { QVMoviePlayerPort::setFactory({}); }
    void TearDown() override
    {
        heldStart = nullptr;
        // The hand-back, before the application's own start is put back.
        QCoreApplication::sendPostedEvents();
        QVQtMoviePlayerPort::setBackendStart({});
    }
};

} // namespace

// GStreamer writes its plug-in registry into the cache folder while it
// starts: a home that went while a start still ran was made again by it,
// and a test's temporary folder was left behind. The start ends the moment
// its gate opens, so it may end before the home's next writer even without
// a wait for it: each round is a fresh start in a fresh home.
TEST_F(MediaFrameworkStartTest, aHomeGoesOnlyOnceTheStartHasEnded)
{
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        std::optional<OBLTemporaryHome> home;
        home.emplace();
        const QString folder = home->path();
        const QString registry =
            qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/gstreamer-1.0/registry.bin");
        // Shared with the start: a case that stops early leaves it waiting.
        const auto held = std::make_shared<HeldStart>();
        heldStart = held.get();
        QVQtMoviePlayerPort::setBackendStart([held, registry] {
            held->started.release();
            held->gate.tryAcquire(1, kGuardMs);
            // Woken by the gate, this thread may take the main thread's
            // core: it is handed back, as a slow start would.
            QThread::yieldCurrentThread();
            QDir().mkpath(QFileInfo(registry).path());
            QFile file(registry);
            if (file.open(QIODevice::WriteOnly))
                file.write("registry");
            file.close();
            held->hasEnded = true;
            held->ended.release();
        });
        // No player is made at the hand-back once the port is gone.
        QVMoviePlayerPort::create().reset();
        OBLHomeWriters::add(&openHeldStartGate);
        ASSERT_TRUE(held->started.tryAcquire(1, kGuardMs));

        home.reset();
        ASSERT_TRUE(held->ended.tryAcquire(1, kGuardMs));
        heldStart = nullptr;
        EXPECT_EQ(held->endedAtProbe, std::optional(true)) << "the home's writers were finished while the start ran";
        EXPECT_FALSE(QFileInfo::exists(folder)) << filesBelow(folder).join(u' ').toStdString();
        QDir(folder).removeRecursively();
        // The hand-back ends this start: the next one is made anew.
        QCoreApplication::sendPostedEvents();
    }
}
