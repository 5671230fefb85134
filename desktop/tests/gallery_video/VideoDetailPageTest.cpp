// The video page on a scripted movie: leaving at the end, the fallback to
// the synchronous open and its slower progress, the sound settings, and the
// way back from full screen; the controls' time fields; the bottom pane's
// panes; the bare highlight page and the phone media player's paths.
#include "DeviceMediaPlayer.h"
#include "FakeMoviePlayerPort.h"
#include "MediaFixtures.h"
#include "OBLLocalization.h"
#include "OBLManualClock.h"
#include "OBLPresentationOptions.h"
#include "OBLUserDefaults.h"
#include "PCGalleryContent.h"
#include "PCMovieParser.h"
#include "PCPlayerSlider.h"
#include "PCSettings.h"
#include "PCVolumeSlider.h"
#include "QVBurstPreviewViewController.h"
#include "QVMediaPlayerViewController.h"
#include "QVMediaRightOrBottomViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVQuovaDetailViewController.h"
#include "QVQuovaPlayerViewController.h"
#include "QVVideoDetailViewController.h"
#include "routing/RoutingTestSupport.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QWindow>

#include <optional>
#include <thread>

using namespace std::chrono_literals;

namespace {

const QString albumPath = QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB,1024,V1");
const QString albumWithoutVideo = QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB");

// The window's root that records the paths it is asked to show and leaves
// the page in place.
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

void settle()
{
    QCoreApplication::processEvents();
    routingtest::drainMainThread();
}

} // namespace

class galleryVideo : public RoutingTest
{
protected:
    void SetUp() override
    {
        RoutingTest::SetUp();
        recording = OBLViewController::make<RecordingMainView>();
        OBLSingleton<QVMainViewController>::replace(recording);
        clock = std::make_shared<OBLManualClock>();
        OBLSingleton<OBLClock>::replace(clock);
        ports.emplace();
        QDir().mkpath(homePath() + QStringLiteral("/movies"));
        moviePath = homePath() + QStringLiteral("/movies/clip.mp4");
        ASSERT_TRUE(MediaFixtures::makeVideo(moviePath, 64, 48, 25));
        routingtest::addRecords({routingtest::video(QStringLiteral("V1"), moviePath)});
    }

    void TearDown() override
    {
        page.reset();
        settle();
        ports.reset();
        RoutingTest::TearDown();
    }

    // The page on the path, playing the clip at that path.
    void open(const QString& path = albumPath, const QString& file = {})
    {
        paths()->resetCurrentViewPath(path, false);
        auto content = std::make_shared<PCGalleryContent>();
        content->setGallaryID(QStringLiteral("V1"));
        content->setGalleryPath(file.isEmpty() ? moviePath : file);
        content->setGalleryType(PCGalleryContent::TypeVideo);
        page = OBLViewController::make<QVVideoDetailViewController>();
        page->view()->resize(600, 400);
        page->loadContents({content}, 0);
        ASSERT_NE(ports->last, nullptr);
    }

    // The page's movie reaches a state; the page hears of it queued.
    void load(int state, double duration)
    {
        ports->last->finishLoading(state, duration);
        settle();
    }

    std::shared_ptr<QVVideoPlayerViewController> controls() const
    {
        return QVMediaRightOrBottomViewController::sharedQVMediaRightOrBottomViewController()->videoPlayerPVC();
    }

    std::shared_ptr<RecordingMainView> recording;
    std::shared_ptr<OBLManualClock> clock;
    std::optional<FakeMoviePlayerPorts> ports;
    QString moviePath;
    std::shared_ptr<QVVideoDetailViewController> page;
};

TEST_F(galleryVideo, playWithinASecondOfTheEndLeavesThePage)
{
    struct Case
    {
        double position;
        bool leaves;
    };
    const Case cases[] = {{9.2, true}, {10.0, true}, {10.6, true}, {8.9, false}, {0.0, false}};
    for (const Case& c : cases) {
        recording->applied.clear();
        open();
        load(QVMoviePlayerPort::BufferedMedia, 10.0);
        FakeMoviePlayerPort* movie = ports->last;
        ASSERT_TRUE(movie->calls.contains(QStringLiteral("play"))) << c.position;
        movie->pause();
        movie->calls.clear();
        movie->moveTo(c.position);

        controls()->playButton()->click();
        settle();
        if (c.leaves) {
            EXPECT_EQ(recording->applied, QStringList{albumWithoutVideo}) << c.position;
            EXPECT_FALSE(movie->calls.contains(QStringLiteral("play"))) << c.position;
            EXPECT_TRUE(controls()->playButton()->isVisibleTo(controls()->view())) << c.position;
        } else {
            EXPECT_TRUE(recording->applied.isEmpty()) << c.position;
            EXPECT_EQ(movie->calls, QStringList{QStringLiteral("play")}) << c.position;
        }
    }
}

TEST_F(galleryVideo, anIndexOutsideTheListPlaysNothing)
{
    auto content = std::make_shared<PCGalleryContent>();
    content->setGallaryID(QStringLiteral("V1"));
    content->setGalleryPath(moviePath);
    for (const int index : {-1, 1}) {
        page = OBLViewController::make<QVVideoDetailViewController>();
        page->loadContents({content}, index);
        settle();
        EXPECT_EQ(ports->made, 0) << index;
        EXPECT_EQ(page->movie(), nullptr) << index;
        EXPECT_FALSE(page->hasProgressTimer()) << index;
    }
}

TEST_F(galleryVideo, theMovieEndLeavesUnderEitherVideoKey)
{
    const struct
    {
        const char* path;
        const char* left;
    } cases[] = {{"QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB,1024,V1", "QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB"},
                 {"QVVP_L0,4,nil,QVVP_L1,1,NODE,32768,EV1,2097152,V1", "QVVP_L0,4,nil,QVVP_L1,1,NODE,32768,EV1"}};
    for (const auto& c : cases) {
        recording->applied.clear();
        open(QString::fromLatin1(c.path));
        load(QVMoviePlayerPort::BufferedMedia, 1.0);
        ports->last->end();
        settle();
        EXPECT_EQ(recording->applied, QStringList{QString::fromLatin1(c.left)}) << c.path;
    }
}

TEST_F(galleryVideo, progressTicksEverySecondAfterTheAsyncOpenAndEveryHalfAfterTheFallback)
{
    struct Case
    {
        const char* name;
        int state; // what the asynchronous open reports
        std::chrono::milliseconds interval;
        int portsMade;
    };
    const Case cases[] = {{"async", QVMoviePlayerPort::BufferedMedia, 1000ms, 1},
                          {"fallback", QVMoviePlayerPort::InvalidMedia, 500ms, 2}};
    for (const Case& c : cases) {
        const int before = ports->made;
        open();
        load(c.state, c.state < 0 ? 0.0 : 10.0);
        ASSERT_EQ(ports->made - before, c.portsMade) << c.name;
        FakeMoviePlayerPort* movie = ports->last;
        EXPECT_EQ(movie->calls.first(), QStringLiteral("open ") + moviePath) << c.name;
        EXPECT_TRUE(movie->calls.contains(QStringLiteral("play"))) << c.name;
        EXPECT_TRUE(page->hasProgressTimer()) << c.name;
        // The fallback reads the duration from the file itself.
        if (c.state < 0) {
            PCMovieParser file(moviePath);
            ASSERT_TRUE(file.open());
            EXPECT_GT(page->movieDuration(), 0.0) << c.name;
            EXPECT_DOUBLE_EQ(page->movieDuration(), file.getMovieDuration()) << c.name;
        }

        movie->moveTo(3.0);
        clock->advance(c.interval - 1ms);
        settle();
        EXPECT_EQ(controls()->playedTimeField()->text(), QStringLiteral("00:00:00")) << c.name;
        clock->advance(1ms);
        settle();
        EXPECT_EQ(controls()->playedTimeField()->text(), QStringLiteral("00:00:03")) << c.name;
    }
}

TEST_F(galleryVideo, aFallbackThatCannotOpenTellsTheUserAndLeaves)
{
    const QString notAMovie = homePath() + QStringLiteral("/movies/broken.mp4");
    QFile file(notAMovie);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(256, 'x'));
    file.close();

    struct Case
    {
        const char* name;
        QString path;
        int portsMade; // after the first failure
    };
    // A file that is no movie fails the synchronous open; a movie whose
    // second, synchronous open fails again is not opened a third time.
    const Case cases[] = {{"unreadable", notAMovie, 1}, {"fails twice", moviePath, 2}};
    for (const Case& c : cases) {
        recording->applied.clear();
        presenter->answer(QStringLiteral("IDS_MediaPlayFailed"), 1);
        const int before = ports->made;
        const auto boxes = presenter->requests().size();
        open(albumPath, c.path);
        load(QVMoviePlayerPort::InvalidMedia, 0);
        if (ports->made - before == 2)
            load(QVMoviePlayerPort::InvalidMedia, 0);
        settle();
        EXPECT_EQ(ports->made - before, c.portsMade) << c.name;
        ASSERT_EQ(presenter->requests().size(), boxes + 1) << c.name;
        EXPECT_EQ(presenter->requests().back().key, QStringLiteral("IDS_MediaPlayFailed")) << c.name;
        EXPECT_EQ(recording->applied, QStringList{albumWithoutVideo}) << c.name;
        EXPECT_FALSE(page->hasProgressTimer()) << c.name;
    }
}

TEST_F(galleryVideo, deletingLeavesThePageWhateverTheAnswer)
{
    const QString question =
        OBLLocalization::localizedString(QStringLiteral("DELETE_FILE_WARN"), {}, QLatin1String(""));
    struct Case
    {
        const char* name;
        const char* path;
        int answer;
        bool removed;
    };
    const Case cases[] = {{"cancelled", "QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB,1024,V1", 0, false},
                          {"slow motion, cancelled", "QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB,2097152,V1", 0, false},
                          {"deleted", "QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB,1024,V1", 1, true}};
    const auto selection = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    for (const Case& c : cases) {
        recording->applied.clear();
        open(QString::fromLatin1(c.path));
        load(QVMoviePlayerPort::BufferedMedia, 10.0);
        // The page published the shown video as the selection, a video.
        ASSERT_EQ(selection->getSelectionCount(), 1) << c.name;
        EXPECT_EQ(selection->selectedMediaType(), 2) << c.name;
        presenter->answer(question, c.answer);

        page->doAction(0);
        clock->advance(9ms);
        settle();
        EXPECT_TRUE(recording->applied.isEmpty()) << c.name << ": not before 0.01 s";
        clock->advance(1ms);
        settle();
        EXPECT_EQ(recording->applied, QStringList{albumWithoutVideo}) << c.name;
        EXPECT_EQ(selection->getSelectionCount(), c.removed ? 0 : 1) << c.name;
        ASSERT_FALSE(presenter->requests().empty()) << c.name;
        EXPECT_EQ(presenter->requests().back().key, question) << c.name;
    }
}

TEST_F(galleryVideo, muteIsStoredAndTheVolumeIsKeptForTheNextMovie)
{
    open();
    load(QVMoviePlayerPort::BufferedMedia, 10.0);
    FakeMoviePlayerPort* first = ports->last;
    // Nothing stored yet: half volume, kept from then on.
    EXPECT_DOUBLE_EQ(first->volume(), 0.5);
    EXPECT_FLOAT_EQ(PCSettings::videoVolume(), 0.5f);
    EXPECT_FALSE(first->isMuted());
    EXPECT_DOUBLE_EQ(controls()->volumeSlider()->doubleValue(), 0.5);

    const auto muteStored = [] {
        return OBLUserDefaults::objectForKey(QStringLiteral("PC_SETTINGS_PLAYBACK_MUTE"));
    };
    page->muteVideoAction(controls().get());
    EXPECT_TRUE(first->isMuted());
    EXPECT_EQ(muteStored(), QVariant(true));
    EXPECT_DOUBLE_EQ(controls()->volumeSlider()->doubleValue(), 0.0);
    page->muteVideoAction(controls().get());
    EXPECT_FALSE(first->isMuted());
    EXPECT_EQ(muteStored(), QVariant(false));
    EXPECT_DOUBLE_EQ(controls()->volumeSlider()->doubleValue(), 0.5);

    // The volume slider un-mutes a muted movie.
    page->muteVideoAction(controls().get());
    page->volumeVideoAction(controls().get(), 0.8);
    EXPECT_FALSE(first->isMuted());
    EXPECT_EQ(muteStored(), QVariant(false));
    EXPECT_DOUBLE_EQ(first->volume(), 0.8);
    EXPECT_FLOAT_EQ(PCSettings::videoVolume(), 0.8f);

    // Muted when it goes: the next movie starts as the settings answer,
    // unmuted, at the kept volume.
    page->muteVideoAction(controls().get());
    const int madeBefore = ports->made;
    open();
    load(QVMoviePlayerPort::BufferedMedia, 10.0);
    // A new port (the old one's memory may hold it: counted, not compared).
    ASSERT_EQ(ports->made, madeBefore + 1);
    FakeMoviePlayerPort* second = ports->last;
    EXPECT_EQ(second->isMuted(), PCSettings::isVideoMute());
    EXPECT_FALSE(second->isMuted());
    EXPECT_NEAR(second->volume(), 0.8, 1e-6);
}

TEST_F(galleryVideo, leavingFullScreenPutsTheMovieAndTheControlsBack)
{
    const auto pane = QVMediaRightOrBottomViewController::sharedQVMediaRightOrBottomViewController();
    pane->view()->resize(600, QVMediaRightOrBottomViewController::PaneHeight);
    OBLPresentationOptions::shared()->setPresentationOptions(0);
    open();
    load(QVMoviePlayerPort::BufferedMedia, 10.0);
    ASSERT_EQ(controls()->view()->parentWidget(), pane->view());

    // A tenth of a second after the button.
    controls()->expandButton()->click();
    clock->advance(99ms);
    settle();
    EXPECT_EQ(page->fullScreenWC(), nullptr);
    clock->advance(1ms);
    settle();
    QVFullScreenWindowController* full = page->fullScreenWC();
    ASSERT_NE(full, nullptr);
    ASSERT_TRUE(full->isFullScreen());
    EXPECT_EQ(page->videoView()->window(), full->window());
    EXPECT_TRUE(full->window()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(controls()->view()->window(), full->controlWindow());
    EXPECT_TRUE(full->controlWindow()->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(full->controlWindow()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_NEAR(full->controlWindow()->windowOpacity(), 0.5, 0.01);
    EXPECT_EQ(controls()->videoPlayMode(), 1);
    EXPECT_EQ(OBLPresentationOptions::shared()->presentationOptions(),
              QVFullScreenWindowController::FullScreenPresentationOptions);

    // The double click that entered is not taken for one that leaves.
    QTest::mouseDClick(page->videoView(), Qt::LeftButton);
    EXPECT_TRUE(full->isFullScreen());
    // Controls' actions reach the page unchanged.
    ports->last->calls.clear();
    controls()->pauseButton()->click();
    EXPECT_EQ(ports->last->calls, QStringList{QStringLiteral("pause")});

    // Escape leaves.
    QTest::keyClick(full->window(), Qt::Key_Escape);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page->fullScreenWC(), nullptr);
    EXPECT_EQ(page->videoView()->parentWidget(), page->view());
    EXPECT_EQ(page->videoView()->geometry(), page->view()->rect());
    EXPECT_EQ(controls()->view()->parentWidget(), pane->view());
    EXPECT_EQ(controls()->view()->geometry(), QRect(0, 0, page->view()->width(), 80));
    EXPECT_EQ(controls()->videoPlayMode(), 0);
    EXPECT_EQ(controls()->playVCDelegate(), page.get());
    EXPECT_EQ(OBLPresentationOptions::shared()->presentationOptions(), 0);

    // A double click on the movie later than one double-click interval
    // after entering leaves too.
    page->enterFullScreenAction(nullptr);
    clock->advance(100ms);
    settle();
    full = page->fullScreenWC();
    ASSERT_TRUE(full && full->isFullScreen());
    clock->advance(5s);
    QTest::mouseDClick(page->videoView(), Qt::LeftButton);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page->fullScreenWC(), nullptr);
    EXPECT_EQ(controls()->view()->height(), 80);
}

TEST_F(galleryVideo, aMountedPhoneEndsFullScreenFromAnyThread)
{
    const auto pane = QVMediaRightOrBottomViewController::sharedQVMediaRightOrBottomViewController();
    open();
    load(QVMoviePlayerPort::BufferedMedia, 10.0);
    page->movieViewDoubleClicked(page->videoView());
    clock->advance(100ms);
    settle();
    ASSERT_TRUE(page->fullScreenWC() && page->fullScreenWC()->isFullScreen());

    std::thread mountThread([this] { page->exitFullScreenWhenVideoPlaying(); });
    mountThread.join();
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page->fullScreenWC(), nullptr);
    EXPECT_EQ(controls()->view()->parentWidget(), pane->view());
    EXPECT_EQ(controls()->view()->height(), 80);
}

TEST(galleryVideoControls, timeFieldsRoundThePlayedSecondsAndCutTheRemainingOnes)
{
    struct Case
    {
        double position;
        double duration;
        const char* played;
        const char* remaining;
    };
    const Case cases[] = {
        {0, 0, "00:00:00", "- 00:00:00"},
        {59.6, 120, "00:01:00", "- 00:01:00"},
        {59.4, 60, "00:00:59", "- 00:00:00"},
        {3599.5, 7200, "01:00:00", "- 01:00:00"},
        {3725.2, 3725.9, "01:02:05", "- 00:00:00"},
        {10, 5, "00:00:10", "- 00:00:00"},
    };
    const auto controls = OBLViewController::make<QVVideoPlayerViewController>();
    for (const Case& c : cases) {
        EXPECT_EQ(QVVideoPlayerViewController::playedTimeText(c.position), QString::fromLatin1(c.played))
            << c.position;
        EXPECT_EQ(QVVideoPlayerViewController::remainingTimeText(c.duration, c.position),
                  QString::fromLatin1(c.remaining))
            << c.position;
    }
    controls->setMovieDuration(120);
    controls->updateMovieDuration(59.6);
    EXPECT_EQ(controls->playedTimeField()->text(), QStringLiteral("00:01:00"));
    EXPECT_EQ(controls->remainingTimeField()->text(), QStringLiteral("- 00:01:00"));
    // The slider keeps a float, as its drawing does.
    EXPECT_NEAR(controls->progressSlider()->doubleValue(), 59.6 / 120, 1e-6);
    controls->playStartOrFinished(true);
    EXPECT_DOUBLE_EQ(controls->progressSlider()->doubleValue(), 0.0);
}

TEST_F(galleryVideo, theBottomPaneShowsOnePaneAtATime)
{
    const auto pane = OBLViewController::make<QVMediaRightOrBottomViewController>();
    pane->view()->resize(500, QVMediaRightOrBottomViewController::PaneHeight);
    pane->initBurstPreviewVC();
    const auto firstStrip = pane->burstPreviewVC();
    ASSERT_NE(firstStrip, nullptr);
    EXPECT_EQ(firstStrip->view()->geometry(), QRect(0, 0, 500, 80));
    // A new strip takes the place of the earlier one.
    pane->initBurstPreviewVC();
    ASSERT_NE(pane->burstPreviewVC(), firstStrip);
    EXPECT_NE(firstStrip->view()->parentWidget(), pane->view());
    EXPECT_EQ(pane->burstPreviewVC()->view()->parentWidget(), pane->view());
    EXPECT_EQ(pane->burstPreviewVC()->view()->geometry(), QRect(0, 0, 500, 80));

    const std::shared_ptr<OBLViewController> panes[] = {pane->mediaPlayerVC(), pane->videoPlayerPVC(),
                                                        pane->quovaPlayerVC(), pane->burstPreviewVC(),
                                                        pane->backgroundVC()};
    for (int shown = 0; shown <= 6; ++shown) {
        pane->showRightOrBottomViewController(shown);
        EXPECT_EQ(pane->shownPane(), shown);
        for (int each = 1; each <= 5; ++each) {
            const auto& controller = panes[each - 1];
            ASSERT_NE(controller, nullptr) << each;
            EXPECT_EQ(controller, pane->paneController(each));
            const bool visible = controller->isViewLoaded() && controller->view()->parentWidget() == pane->view()
                                 && controller->view()->isVisibleTo(pane->view());
            EXPECT_EQ(visible, each == shown) << "shown " << shown << ", pane " << each;
        }
    }
}

TEST_F(galleryVideo, theHighlightPageTakesThePanesHighlightControls)
{
    auto item = std::make_shared<PCGalleryContent>();
    item->setGallaryID(QStringLiteral("Q1"));
    const auto highlight = OBLViewController::make<QVQuovaDetailViewController>();
    highlight->loadContents({item}, 0);
    ASSERT_EQ(highlight->contents().size(), 1);
    EXPECT_EQ(highlight->contents().first(), item);
    EXPECT_EQ(highlight->movieIndex(), 0);
    EXPECT_EQ(highlight->quovaPlayVC(),
              QVMediaRightOrBottomViewController::sharedQVMediaRightOrBottomViewController()->quovaPlayerVC());
}

TEST_F(galleryVideo, aPhoneFileWithoutAMountedVolumePlaysFromThePlayersFolder)
{
    const auto player = DeviceMediaPlayer::sharedDeviceMediaPlayer();
    EXPECT_TRUE(player->isNeedCopyFirst());
    // Named by the whole phone path, its extension kept.
    EXPECT_EQ(player->getPlayPath(QStringLiteral("/sdcard/DCIM/Camera/clip.mp4")),
              player->tempFolderPath() + u'/'
                  + QString::fromLatin1(QCryptographicHash::hash("/sdcard/DCIM/Camera/clip.mp4",
                                                                 QCryptographicHash::Sha1)
                                            .toHex())
                  + QStringLiteral(".mp4"));
    EXPECT_TRUE(QFileInfo(player->tempFolderPath()).isDir());
    EXPECT_TRUE(player->getPlayPath(QStringLiteral("/sdcard/DCIM/..")).isEmpty());
    player->setPlayPath(QStringLiteral("/sdcard/DCIM/Camera/clip.mp4"), moviePath);
    EXPECT_EQ(player->getPlayPath(QStringLiteral("/sdcard/DCIM/Camera/clip.mp4")), moviePath);
    // Without a phone nothing is copied and nothing opens.
    player->playMediaOnDevice({{QStringLiteral("/sdcard/a.mp4"), QStringLiteral("/sdcard/a.mp4"), {}, 1}},
                              QStringLiteral("/sdcard/a.mp4"));
    player->waitForCopy();
    settle();
    EXPECT_FALSE(player->isCopying());
    EXPECT_TRUE(recording->applied.isEmpty());
}
