// The older tree's video control bar offscreen, over scripted movie ports on
// a manual clock: the asynchronous start and its refresh timer, the rates of
// forward and back, the time texts, the volume and mute settings, play at
// the end, the movie's end, and a file that fails to load retried by the
// synchronous path, which either plays a real video or says so in a box.
#include "FakeMoviePlayerPort.h"
#include "HubrixNotifications.h"
#include "MediaFixtures.h"
#include "OBLLocalization.h"
#include "OBLManualClock.h"
#include "OBLNotificationCenter.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "PCHoverButton.h"
#include "PCQTMovieView.h"
#include "PCSettings.h"
#include "PCSlider.h"
#include "PCVideoControlViewController.h"
#include "PCVolumeCheckBox.h"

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

class RecordingBarDelegate : public PCVideoControlViewControllerDelegate
{
public:
    void videoPlayingFinished() override { ++finished; }
    void enterFullScreenMode() override { ++entered; }
    void exitFullScreenMode() override { ++exited; }
    int finished = 0;
    int entered = 0;
    int exited = 0;
};

} // namespace

class classicVideoControlBar : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        clock = std::make_shared<OBLManualClock>();
        OBLSingleton<OBLClock>::replace(clock);
        ports.emplace();
        movieView = std::make_unique<PCQTMovieView>();
        bar = OBLViewController::make<PCVideoControlViewController>();
        bar->setMovieView(movieView.get());
        bar->setControlDelegate(&delegate);
        bar->view()->resize(640, 60);
    }
    void TearDown() override
    {
        bar.reset();
        movieView.reset();
        settle();
        ports.reset();
        OBLSingleton<OBLClock>::replace(nullptr);
        OBLHomeTest::TearDown();
    }

    PCGalleryContentPtr item(const QString& fileName, const QString& name = QStringLiteral("Clip"))
    {
        const QString path = homePath() + QLatin1Char('/') + fileName;
        if (!QFile::exists(path)) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not a movie at all");
        }
        auto content = std::make_shared<PCGalleryContent>();
        content->setGalleryPath(path);
        content->setGalleryName(name);
        content->setGalleryType(2);
        return content;
    }
    // Plays the list's first item and lets its scripted movie load.
    FakeMoviePlayerPort* playLoaded(double duration)
    {
        bar->setMovieArray({item(QStringLiteral("one.mp4"), QStringLiteral("One"))});
        bar->setMovieIndex(0);
        bar->activate();
        bar->playCurrentMovie();
        FakeMoviePlayerPort* movie = ports->last;
        if (movie)
            movie->finishLoading(QVMoviePlayerPort::BufferedMedia, duration);
        return movie;
    }
    bool showsPause() const { return bar->playButn()->isHidden() && !bar->pauseButn()->isHidden(); }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<OBLManualClock> clock;
    std::optional<FakeMoviePlayerPorts> ports;
    std::unique_ptr<PCQTMovieView> movieView;
    std::shared_ptr<PCVideoControlViewController> bar;
    RecordingBarDelegate delegate;
};

TEST_F(classicVideoControlBar, theAsynchronousStartPlaysOnceLoadedAndRefreshesEverySecond)
{
    bar->setMovieArray({item(QStringLiteral("one.mp4"), QStringLiteral("One"))});
    // Outside the list nothing changes, the index included.
    for (const qsizetype index : {qsizetype(-1), qsizetype(1)}) {
        bar->setMovieIndex(0);
        bar->playVideo(index);
        bar->playMovie(index);
        EXPECT_EQ(bar->movieIndex(), 0);
        EXPECT_EQ(ports->made, 0);
    }

    bar->playCurrentMovie();
    FakeMoviePlayerPort* movie = ports->last;
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movieView->movie(), movie);
    EXPECT_TRUE(movie->path().endsWith(QStringLiteral("/one.mp4")));
    EXPECT_EQ(bar->movieNameField()->text(), QStringLiteral("One"));
    EXPECT_EQ(bar->movieNameField()->toolTip(), QStringLiteral("One"));
    // Still loading: no timer, not playing.
    EXPECT_FALSE(bar->hasMovieTimer());
    EXPECT_FALSE(movie->isPlaying());

    PCSettings::setVideoVolume(0.3f);
    movie->finishLoading(QVMoviePlayerPort::BufferedMedia, 90.0);
    EXPECT_TRUE(movie->isPlaying());
    EXPECT_TRUE(showsPause());
    EXPECT_DOUBLE_EQ(bar->movieDuration(), 90.0);
    EXPECT_DOUBLE_EQ(bar->movieTimerInterval(), 1.0);
    EXPECT_NEAR(movie->volume(), 0.3, 1e-6);
    EXPECT_EQ(bar->movieDurationField()->text(), QStringLiteral("- 00:01:30"));

    movie->moveTo(45.0);
    clock->advance(1s);
    settle();
    EXPECT_EQ(bar->movieTimeField()->text(), QStringLiteral("00:00:45"));
    EXPECT_EQ(bar->movieDurationField()->text(), QStringLiteral("- 00:00:45"));
    EXPECT_NEAR(bar->movieProgress()->doubleValue(), 0.5, 1e-6);

    // The slider seeks; the fields follow at once.
    bar->movieProgress()->setDoubleValue(0.25);
    bar->seek();
    EXPECT_DOUBLE_EQ(movie->position(), 22.5);
    EXPECT_EQ(bar->movieTimeField()->text(), QStringLiteral("00:00:22"));

    // The end: play shows, the delegate hears it once; play pressed there
    // does not start the movie again (half a second before the end counts).
    movie->end();
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_FALSE(bar->playButn()->isHidden());
    movie->moveTo(89.5);
    bar->play();
    EXPECT_EQ(delegate.finished, 2);
    EXPECT_FALSE(movie->isPlaying());
    movie->moveTo(10.0);
    bar->play();
    EXPECT_TRUE(movie->isPlaying());
    EXPECT_TRUE(showsPause());

    // Clearing stops it, takes it out of the view and ends the timer.
    bar->clearMovie();
    EXPECT_EQ(movieView->movie(), nullptr);
    EXPECT_FALSE(bar->hasMovieTimer());
}

TEST_F(classicVideoControlBar, forwardAndBackMoveTheRateInPowersOfTwo)
{
    struct Case
    {
        const char* name;
        bool forward;
        QList<double> rates;
        QList<double> periods;
    };
    const Case cases[] = {
        {"forward", true, {2, 4, 4}, {0.5, 0.25, 0.25}},
        {"back", false, {0.5, 0.25, 0.25}, {1.0, 1.0, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMoviePlayerPort* movie = playLoaded(60.0);
        ASSERT_NE(movie, nullptr);
        ASSERT_DOUBLE_EQ(movie->rate(), 1.0);
        QList<double> rates;
        QList<double> periods;
        for (int press = 0; press < 3; ++press) {
            QTest::mouseClick(c.forward ? bar->nextButn() : bar->perviousButn(), Qt::LeftButton);
            rates << movie->rate();
            periods << bar->movieTimerInterval();
        }
        EXPECT_EQ(rates, c.rates);
        EXPECT_EQ(periods, c.periods);
    }

    // Paused (rate 0), forward has no speed to double.
    FakeMoviePlayerPort* movie = playLoaded(60.0);
    ASSERT_NE(movie, nullptr);
    bar->pause();
    EXPECT_FALSE(bar->playButn()->isHidden());
    const QStringList before = movie->calls;
    bar->next();
    EXPECT_EQ(movie->calls, before);
    EXPECT_DOUBLE_EQ(movie->rate(), 0.0);
    EXPECT_DOUBLE_EQ(bar->movieTimerInterval(), 1.0);
}

TEST_F(classicVideoControlBar, timeTextsCutTheSecondsAndAZeroDurationShowsNoProgress)
{
    struct Case
    {
        double seconds;
        const char* playing;
        const char* remaining;
    };
    const Case cases[] = {
        {0, "00:00:00", "- 00:00:00"},
        {59.9, "00:00:59", "- 00:00:59"},
        {3599.99, "00:59:59", "- 00:59:59"},
        {3725.9, "01:02:05", "- 01:02:05"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PCVideoControlViewController::moviePlayingTimeText(c.seconds), QLatin1String(c.playing)) << c.seconds;
        EXPECT_EQ(PCVideoControlViewController::movieRemainTimeText(c.seconds), QLatin1String(c.remaining))
            << c.seconds;
    }

    // A movie of 3725.9 s: all of it remains at the start, all of it has
    // played at the end.
    FakeMoviePlayerPort* movie = playLoaded(3725.9);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(bar->movieDurationField()->text(), QStringLiteral("- 01:02:05"));
    movie->moveTo(3725.9);
    bar->movieTime();
    EXPECT_EQ(bar->movieTimeField()->text(), QStringLiteral("01:02:05"));
    EXPECT_EQ(bar->movieDurationField()->text(), QStringLiteral("- 00:00:00"));
    EXPECT_DOUBLE_EQ(bar->movieProgress()->doubleValue(), 1.0);

    movie = playLoaded(0.0);
    ASSERT_NE(movie, nullptr);
    movie->moveTo(2.0);
    bar->movieTime();
    EXPECT_DOUBLE_EQ(bar->movieProgress()->doubleValue(), 0.0);
}

TEST_F(classicVideoControlBar, volumeAndMuteFollowAndStoreTheSettings)
{
    // Never stored: half, and stored so from then on.
    OBLUserDefaults::removeObject(QStringLiteral("PC_SETTINGS_PLAYBACK_VOLUME"));
    ASSERT_FLOAT_EQ(PCSettings::videoVolume(), -1.0f);
    bar->activate();
    EXPECT_DOUBLE_EQ(bar->volumeSlider()->doubleValue(), 0.5);
    EXPECT_FLOAT_EQ(PCSettings::videoVolume(), 0.5f);

    // Without a movie the slider stores its value and shows the level.
    bar->volumeSlider()->setDoubleValue(0.8);
    bar->volume();
    EXPECT_FLOAT_EQ(PCSettings::videoVolume(), 0.8f);
    EXPECT_EQ(bar->muteButn()->level(), 3);
    bar->mute(); // nothing to mute
    EXPECT_NEAR(bar->volumeSlider()->doubleValue(), 0.8, 1e-6);

    FakeMoviePlayerPort* movie = playLoaded(60.0);
    ASSERT_NE(movie, nullptr);
    EXPECT_NEAR(movie->volume(), 0.8, 1e-6);
    bar->mute();
    EXPECT_TRUE(movie->isMuted());
    EXPECT_DOUBLE_EQ(bar->volumeSlider()->doubleValue(), 0.0);
    EXPECT_TRUE(OBLUserDefaults::objectForKey(QStringLiteral("PC_SETTINGS_PLAYBACK_MUTE")).toBool());
    bar->mute();
    EXPECT_FALSE(movie->isMuted());
    EXPECT_NEAR(bar->volumeSlider()->doubleValue(), 0.8, 1e-6);
    EXPECT_FALSE(OBLUserDefaults::objectForKey(QStringLiteral("PC_SETTINGS_PLAYBACK_MUTE")).toBool());

    // Moving the slider while muted unmutes and stores the new volume.
    bar->mute();
    bar->volumeSlider()->setDoubleValue(0.2);
    bar->volume();
    EXPECT_FALSE(movie->isMuted());
    EXPECT_NEAR(movie->volume(), 0.2, 1e-6);
    EXPECT_FLOAT_EQ(PCSettings::videoVolume(), 0.2f);
    EXPECT_FALSE(OBLUserDefaults::objectForKey(QStringLiteral("PC_SETTINGS_PLAYBACK_MUTE")).toBool());
    EXPECT_EQ(bar->muteButn()->level(), 0);
}

TEST_F(classicVideoControlBar, aLoadFailureIsTriedAgainSynchronouslyAndSaidWhenThatFailsToo)
{
    const QString box = OBLLocalization::localizedString(QStringLiteral("IDS_MediaPlayFailed"));
    presenter->answer(box, 1);
    bar->setMovieArray({item(QStringLiteral("broken.mp4"))});
    bar->setMovieIndex(0);
    bar->playCurrentMovie();
    ASSERT_NE(ports->last, nullptr);
    ports->last->finishLoading(QVMoviePlayerPort::InvalidMedia, 0);
    settle();
    ASSERT_EQ(presenter->requests().size(), 1u);
    EXPECT_EQ(presenter->requests().front().key, box);
    EXPECT_EQ(presenter->requests().front().title,
              OBLLocalization::localizedString(QStringLiteral("Video_Resolution_Not_Support_Title")));
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_EQ(movieView->movie(), nullptr);

    // A real video whose first load fails plays by the synchronous path,
    // its duration read from the file and refreshed twice a second; a second
    // failure of that movie is final.
    const QString clip = homePath() + QStringLiteral("/clip.mp4");
    ASSERT_TRUE(MediaFixtures::makeVideo(clip, 64, 48, 30));
    bar->setMovieArray({item(QStringLiteral("clip.mp4"), QStringLiteral("Clip"))});
    bar->playCurrentMovie();
    ports->last->finishLoading(QVMoviePlayerPort::InvalidMedia, 0);
    settle();
    FakeMoviePlayerPort* retried = ports->last;
    EXPECT_EQ(ports->made, 3);
    EXPECT_EQ(movieView->movie(), retried);
    EXPECT_TRUE(retried->isPlaying());
    EXPECT_NEAR(bar->movieDuration(), 3.0, 0.5);
    EXPECT_DOUBLE_EQ(bar->movieTimerInterval(), 0.5);
    EXPECT_EQ(bar->movieNameField()->text(), QStringLiteral("Clip"));
    EXPECT_TRUE(showsPause());
    EXPECT_EQ(presenter->requests().size(), 1u);

    retried->finishLoading(QVMoviePlayerPort::InvalidMedia, 0);
    settle();
    EXPECT_EQ(ports->made, 3);
    EXPECT_EQ(presenter->requests().size(), 2u);
    EXPECT_EQ(delegate.finished, 2);
}

TEST_F(classicVideoControlBar, playModeSwapsExpandAndCollapseAndTheNotificationsReachTheBar)
{
    bar->setVideoPlayMode(false);
    EXPECT_FALSE(bar->expandButn()->isHidden());
    EXPECT_TRUE(bar->collapseButn()->isHidden());
    QTest::mouseClick(bar->expandButn(), Qt::LeftButton);
    EXPECT_EQ(delegate.entered, 1);
    bar->setVideoPlayMode(true);
    EXPECT_TRUE(bar->expandButn()->isHidden());
    EXPECT_FALSE(bar->collapseButn()->isHidden());
    QTest::mouseClick(bar->collapseButn(), Qt::LeftButton);
    EXPECT_EQ(delegate.exited, 1);

    // The aspect follows the setting on its notification; the pause
    // notification pauses a movie that plays.
    const auto center = OBLNotificationCenter::defaultCenter();
    PCSettings::setVideoPlaybackRatio(1);
    center->post(QString::fromLatin1(PC_NOTIFICATIONCHANGEVIDEOASPECT));
    EXPECT_FALSE(movieView->preservesAspectRatio());
    PCSettings::setVideoPlaybackRatio(0);
    center->post(QString::fromLatin1(PC_NOTIFICATIONCHANGEVIDEOASPECT));
    EXPECT_TRUE(movieView->preservesAspectRatio());

    FakeMoviePlayerPort* movie = playLoaded(60.0);
    ASSERT_NE(movie, nullptr);
    ASSERT_TRUE(movie->isPlaying());
    center->post(QString::fromLatin1(PC_NOTIFICATIONPAUSEVIDEO));
    EXPECT_FALSE(movie->isPlaying());
    EXPECT_FALSE(bar->playButn()->isHidden());
    EXPECT_TRUE(bar->pauseButn()->isHidden());
}
