// The older tree's highlight-video player offscreen, over scripted movie
// ports on a manual clock, on a highlight video made in the test (a 3 s
// movie of libavformat's muxer given the maker table of 6 shots with the
// cover at 2): the replay start, the progress reports, the rest on the
// cover after the end, the slider's seek and snap, replay, mute and volume,
// videos with one shot or none, and the bar handed to the older toolbar in
// highlight mode.
#include "FakeMoviePlayerPort.h"
#include "HighlightVideoWriter.h"
#include "HubrixNotifications.h"
#include "MediaFixtures.h"
#include "OBLManualClock.h"
#include "OBLNotificationCenter.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "PCHoverButton.h"
#include "PCMediaToolbarViewController.h"
#include "PCQUOVAExtractor.h"
#include "PCQUOVAPlayerSlider.h"
#include "PCQuovaNotifications.h"
#include "PCQuovaVideoController.h"
#include "PCSettings.h"
#include "PCVolumeCheckBox.h"
#include "PCVolumeSlider.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <optional>

namespace {

using namespace std::chrono_literals;

void settleQuova()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QByteArray jpegStill(int seed)
{
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((seed * 53) % 360, 180, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// What the player and its bar posted, in order: "NAME value" for the
// numbers, "QUOVAVIDEOPROCESS current/total" for the reports.
class QuovaPosts
{
public:
    QuovaPosts()
    {
        const auto center = OBLNotificationCenter::defaultCenter();
        for (const char* name : {PC_NOTIFICATION_ISENABLE_QUOVA, PC_NOTIFICATION_QUOVA_DELETESTATE}) {
            m_ids.append(center->addObserver(QString::fromLatin1(name), [this](const OBLNotification& n) {
                posts << QStringLiteral("%1 %2").arg(n.name()).arg(std::any_cast<int>(n.object()));
            }));
        }
        m_ids.append(center->addObserver(QString::fromLatin1(QUOVAVIDEOPROCESS), [this](const OBLNotification& n) {
            posts << QStringLiteral("%1 %2/%3")
                         .arg(n.name())
                         .arg(n.userInfo().value(QStringLiteral("CurrentTime")).toDouble())
                         .arg(n.userInfo().value(QStringLiteral("TotalTime")).toDouble());
        }));
    }
    ~QuovaPosts()
    {
        for (const quint64 id : std::as_const(m_ids))
            OBLNotificationCenter::defaultCenter()->removeObserver(id);
    }
    QStringList posts;

private:
    QList<quint64> m_ids;
};

} // namespace

class classicQuovaPlayer : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        clock = std::make_shared<OBLManualClock>();
        OBLSingleton<OBLClock>::replace(clock);
        ports.emplace();
        controller = OBLViewController::make<PCQuovaVideoController>();
        controller->view()->resize(640, 480);
        bar = controller->toolbarViewController();
    }
    void TearDown() override
    {
        bar = nullptr;
        controller.reset();
        settleQuova();
        ports.reset();
        OBLSingleton<OBLClock>::replace(nullptr);
        OBLHomeTest::TearDown();
    }

    // A 3 s movie (30 frames at 10 a second) with the maker table's shots.
    QString highlightVideo(const QString& name, int shots, int cover)
    {
        const QString path = homePath() + QLatin1Char('/') + name;
        EXPECT_TRUE(MediaFixtures::makeVideo(path, 64, 48, 30));
        if (shots == 0)
            return path;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray movie = file.readAll();
        file.close();
        const QByteArray bytes = HighlightVideoWriter::withMakerTable(movie, [&](HighlightVideoWriter& writer) {
            for (int i = 0; i < shots; ++i)
                writer.frame(quint32(40 + i), jpegStill(i));
            writer.cover(quint32(40 + cover));
        });
        EXPECT_FALSE(bytes.isEmpty());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    // As the photo page starts it: activate, the reader, the movie loads.
    FakeMoviePlayerPort* start(const QString& path)
    {
        controller->activate();
        controller->loadContents(std::make_shared<PCQUOVAExtractor>(path), 0);
        FakeMoviePlayerPort* movie = ports->last;
        if (movie)
            movie->finishLoading(QVMoviePlayerPort::BufferedMedia, 3.0);
        return movie;
    }
    QStringList times() const { return {bar->quovaTimeField()->text(), bar->quovaDurationField()->text()}; }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<OBLManualClock> clock;
    std::optional<FakeMoviePlayerPorts> ports;
    std::shared_ptr<PCQuovaVideoController> controller;
    PCQuovaToolbarViewController* bar = nullptr;
};

TEST_F(classicQuovaPlayer, playsFromTheStartAndRestsOnTheCoverShotAfterTheEnd)
{
    QuovaPosts recorded;
    FakeMoviePlayerPort* movie = start(highlightVideo(QStringLiteral("highlight.mp4"), 6, 2));
    ASSERT_NE(movie, nullptr);
    EXPECT_TRUE(movie->isPlaying());
    EXPECT_TRUE(movie->calls.contains(QStringLiteral("seek 0")));
    EXPECT_EQ(controller->quovaMovie()->movie(), movie);
    EXPECT_TRUE(controller->enablePlay());
    EXPECT_TRUE(bar->enablePlay());
    EXPECT_EQ(bar->quovaNameField()->text(), QStringLiteral("highlight"));
    EXPECT_EQ(bar->quovaProgress()->quovaCount(), 6);
    EXPECT_EQ(bar->quovaProgress()->coverIndex(), 2);
    EXPECT_TRUE(bar->quovaProgress()->showThumbImage());
    EXPECT_EQ(controller->movieDuration(), 3.0);
    EXPECT_TRUE(recorded.posts.contains(QStringLiteral("PC_NOTIFICATION_QUOVA_DELETESTATE 0")));
    EXPECT_TRUE(recorded.posts.contains(QStringLiteral("PC_NOTIFICATION_ISENABLE_QUOVA 0")));

    recorded.posts.clear();
    movie->moveTo(0.75);
    clock->advance(PCQuovaVideoController::ProgressInterval);
    EXPECT_EQ(recorded.posts, QStringList{QStringLiteral("QUOVAVIDEOPROCESS 0.75/3")});
    EXPECT_EQ(times(), (QStringList{QStringLiteral("00:00"), QStringLiteral("-00:02")}));
    EXPECT_DOUBLE_EQ(bar->quovaProgress()->doubleValue(), 0.25);

    recorded.posts.clear();
    movie->end();
    EXPECT_EQ(recorded.posts, (QStringList{QStringLiteral("PC_NOTIFICATION_QUOVA_DELETESTATE 1"),
                                           QStringLiteral("QUOVAVIDEOPROCESS 3/3")}));
    EXPECT_FALSE(controller->hasMovieTimer());
    EXPECT_EQ(movie->position(), 3.0);

    // The rest comes a hundredth of a second later.
    recorded.posts.clear();
    clock->advance(PCQuovaVideoController::CoverDelay);
    EXPECT_EQ(recorded.posts, QStringList{QStringLiteral("PC_NOTIFICATION_ISENABLE_QUOVA 1")});
    EXPECT_EQ(movie->position(), 1.0);
    EXPECT_EQ(controller->movieIndex(), 2);
    EXPECT_FALSE(movie->isPlaying());
    EXPECT_EQ(times(), (QStringList{QStringLiteral("00:01"), QStringLiteral("-00:02")}));
    // A movie without pictures leaves the view its black fill.
    const QImage shown = controller->view()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(320, 240), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(5, 475), QColor(Qt::black));
    clock->advance(2s);
    EXPECT_TRUE(recorded.posts.size() == 1) << recorded.posts.join(QLatin1Char('|')).toStdString();
}

TEST_F(classicQuovaPlayer, aReleasedSliderSeeksThereThenSnapsToTheShotUnderIt)
{
    FakeMoviePlayerPort* movie = start(highlightVideo(QStringLiteral("highlight.mp4"), 6, 2));
    ASSERT_NE(movie, nullptr);
    // A negative time: the movie is not moved.
    struct Case
    {
        double fraction;
        double firstSeek;
        qint64 index;
        double snapSeek;
    };
    const Case cases[] = {
        {0.55, 1.65, 3, 1.5},
        {1.0, 3.0, 5, 2.5},
        // At 0 nothing moves, and the snap to shot 0 does not either.
        {0.0, -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        QuovaPosts recorded;
        const double before = movie->position();
        bar->quovaProgress()->setDoubleValue(c.fraction);
        bar->seekAction();
        EXPECT_EQ(recorded.posts, QStringList{QStringLiteral("PC_NOTIFICATION_QUOVA_DELETESTATE 1")});
        EXPECT_EQ(controller->currentDuration(), c.fraction);
        EXPECT_NEAR(movie->position(), c.firstSeek < 0 ? before : c.firstSeek, 1e-9);
        EXPECT_FALSE(movie->isPlaying());
        clock->advance(PCQuovaToolbarViewController::SnapDelay);
        EXPECT_EQ(controller->movieIndex(), c.index);
        EXPECT_EQ(recorded.posts.last(), QStringLiteral("PC_NOTIFICATION_ISENABLE_QUOVA 1"));
        EXPECT_NEAR(movie->position(), c.snapSeek < 0 ? before : c.snapSeek, 1e-9);
    }
    EXPECT_TRUE(controller->isSeek());
    EXPECT_FALSE(movie->isPlaying());
    EXPECT_FALSE(controller->hasMovieTimer());

    // The end after a seek still reports the movie's end, not the fraction.
    QuovaPosts recorded;
    movie->end();
    EXPECT_TRUE(recorded.posts.contains(QStringLiteral("QUOVAVIDEOPROCESS 3/3")));
}

TEST_F(classicQuovaPlayer, replayOpensTheVideoAnewFromItsStart)
{
    FakeMoviePlayerPort* first = start(highlightVideo(QStringLiteral("highlight.mp4"), 6, 2));
    ASSERT_NE(first, nullptr);
    bar->quovaProgress()->setDoubleValue(0.55);
    bar->seekAction();
    clock->advance(PCQuovaToolbarViewController::SnapDelay);
    ASSERT_TRUE(controller->isSeek());

    QuovaPosts recorded;
    bar->replayButn()->click();
    ASSERT_EQ(ports->made, 2);
    FakeMoviePlayerPort* second = ports->last;
    EXPECT_TRUE(first->calls.contains(QStringLiteral("close")));
    EXPECT_EQ(controller->movie(), second);
    EXPECT_EQ(controller->quovaMovie()->movie(), second);
    EXPECT_TRUE(second->isPlaying());
    EXPECT_EQ(second->position(), 0.0);
    EXPECT_TRUE(controller->hasMovieTimer());
    EXPECT_EQ(controller->movieIndex(), 0);
    EXPECT_EQ(controller->currentDuration(), 0.0);
    EXPECT_FALSE(controller->isSeek());
    EXPECT_EQ(recorded.posts, (QStringList{QStringLiteral("PC_NOTIFICATION_QUOVA_DELETESTATE 0"),
                                           QStringLiteral("PC_NOTIFICATION_ISENABLE_QUOVA 0")}));
    EXPECT_EQ(bar->quovaTimeField()->text(), QStringLiteral("00:00"));
}

TEST_F(classicQuovaPlayer, muteAndVolumeFollowTheSettingsAndEachOther)
{
    OBLUserDefaults::setObject(QStringLiteral("PC_SETTINGS_PLAYBACK_VOLUME"), -1.0f);
    FakeMoviePlayerPort* movie = start(highlightVideo(QStringLiteral("highlight.mp4"), 6, 2));
    ASSERT_NE(movie, nullptr);
    // Never set, the volume is a half, and stored as such.
    EXPECT_FLOAT_EQ(PCSettings::videoVolume(), 0.5f);
    EXPECT_DOUBLE_EQ(bar->volumeSlider()->doubleValue(), 0.5);
    EXPECT_DOUBLE_EQ(movie->volume(), 0.5);
    EXPECT_FALSE(movie->isMuted());

    const auto storedMute = [] {
        return OBLUserDefaults::objectForKey(QStringLiteral("PC_SETTINGS_PLAYBACK_MUTE")).toBool();
    };
    bar->muteButn()->click();
    EXPECT_TRUE(movie->isMuted());
    EXPECT_TRUE(controller->isMuted());
    EXPECT_TRUE(bar->isMuted());
    EXPECT_TRUE(storedMute());
    EXPECT_DOUBLE_EQ(bar->volumeSlider()->doubleValue(), 0.0);

    bar->muteButn()->click();
    EXPECT_FALSE(movie->isMuted());
    EXPECT_FALSE(bar->isMuted());
    EXPECT_DOUBLE_EQ(bar->volumeSlider()->doubleValue(), 0.5);

    // Moving the volume while muted unmutes the movie and clears the flag.
    bar->muteButn()->click();
    ASSERT_TRUE(movie->isMuted());
    bar->volumeSlider()->setDoubleValue(0.8);
    bar->volumeAction();
    EXPECT_FALSE(movie->isMuted());
    EXPECT_FALSE(controller->isMuted());
    EXPECT_DOUBLE_EQ(movie->volume(), 0.8);
    EXPECT_FALSE(storedMute());
    EXPECT_FLOAT_EQ(PCSettings::videoVolume(), 0.8f);
}

TEST_F(classicQuovaPlayer, videosWithOneShotOrNoneAndFilesThatAreNoMovie)
{
    // One shot: four segments, no cover marker, a slider that takes no
    // action and is not advanced; the times still are.
    FakeMoviePlayerPort* movie = start(highlightVideo(QStringLiteral("single.mp4"), 1, 0));
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(bar->quovaProgress()->quovaCount(), 4);
    EXPECT_EQ(bar->quovaProgress()->coverIndex(), 1);
    EXPECT_FALSE(bar->quovaProgress()->showThumbImage());
    movie->moveTo(1.5);
    clock->advance(PCQuovaVideoController::ProgressInterval);
    EXPECT_EQ(bar->quovaProgress()->doubleValue(), 0.0);
    EXPECT_EQ(times(), (QStringList{QStringLiteral("00:01"), QStringLiteral("-00:01")}));
    {
        QuovaPosts recorded;
        movie->end();
        clock->advance(PCQuovaVideoController::CoverDelay);
        EXPECT_TRUE(recorded.posts.contains(QStringLiteral("PC_NOTIFICATION_ISENABLE_QUOVA 1")));
        EXPECT_EQ(movie->position(), 0.0);
        EXPECT_EQ(bar->quovaTimeField()->text(), QStringLiteral("00:00"));
    }

    // No shots: the slider has no segments and the end rests nowhere.
    movie = start(highlightVideo(QStringLiteral("plain.mp4"), 0, 0));
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(bar->quovaProgress()->coverIndex(), -1);
    EXPECT_TRUE(bar->quovaProgress()->showThumbImage());
    {
        QuovaPosts recorded;
        movie->end();
        clock->advance(PCQuovaVideoController::CoverDelay);
        EXPECT_FALSE(recorded.posts.contains(QStringLiteral("PC_NOTIFICATION_ISENABLE_QUOVA 1")));
        EXPECT_EQ(movie->position(), 3.0);
    }

    // Not a movie: nothing opens, plays or changes.
    const int made = ports->made;
    const QString junk = homePath() + QStringLiteral("/junk.mp4");
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a movie at all");
    file.close();
    auto fresh = OBLViewController::make<PCQuovaVideoController>();
    fresh->activate();
    fresh->loadContents(std::make_shared<PCQUOVAExtractor>(junk), 0);
    EXPECT_FALSE(fresh->openMovie(junk));
    EXPECT_EQ(ports->made, made);
    EXPECT_FALSE(fresh->enablePlay());
    EXPECT_EQ(fresh->movie(), nullptr);
    EXPECT_TRUE(fresh->toolbarViewController()->quovaNameField()->text().isEmpty());
}

TEST(classicQuovaBar, timeTexts)
{
    struct Case
    {
        double elapsed;
        double total;
        const char* shown;
        const char* remaining;
    };
    const Case cases[] = {
        {75.9, 130, "01:15", "-00:54"},
        {0, 3, "00:00", "-00:03"},
        {1.5, 3, "00:01", "-00:01"},
        {600, 3599.9, "10:00", "-49:59"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PCQuovaToolbarViewController::playingTimeText(c.elapsed), QString::fromLatin1(c.shown));
        EXPECT_EQ(PCQuovaToolbarViewController::remainTimeText(c.total - c.elapsed), QString::fromLatin1(c.remaining));
    }
}

TEST_F(classicQuovaPlayer, theOlderToolbarShowsTheBarInHighlightModeAndGivesItBack)
{
    auto toolbar = OBLViewController::make<PCMediaToolbarViewController>();
    QWidget* host = toolbar->view();
    host->resize(800, 60);
    host->show();
    QWidget* musicArea = host->findChild<QWidget*>(QStringLiteral("musicPlayerArea"));
    ASSERT_NE(musicArea, nullptr);
    QWidget* quovaBar = bar->view();

    const auto center = OBLNotificationCenter::defaultCenter();
    center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_ENTER_QUOVAMODE), controller.get()));
    EXPECT_EQ(quovaBar->parentWidget(), host);
    EXPECT_TRUE(quovaBar->isVisible());
    EXPECT_TRUE(musicArea->isHidden());
    EXPECT_TRUE(toolbar->isVideoMode());

    center->post(OBLNotification(QString::fromLatin1(PC_NOTIFICATION_EXIT_QUOVAMODE)));
    EXPECT_EQ(quovaBar->parentWidget(), nullptr);
    EXPECT_FALSE(quovaBar->isVisible());
    EXPECT_FALSE(musicArea->isHidden());
    EXPECT_FALSE(toolbar->isVideoMode());

    // Shared, as a page holding its controller may post it; and a bar still
    // shown when its controller goes leaves the toolbar with nothing dangling.
    center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_ENTER_QUOVAMODE), controller));
    EXPECT_EQ(quovaBar->parentWidget(), host);
    bar = nullptr;
    controller.reset();
    settleQuova();
    EXPECT_FALSE(toolbar->isVideoMode());
    center->post(OBLNotification(QString::fromLatin1(PC_NOTIFICATION_EXIT_QUOVAMODE)));
    EXPECT_FALSE(musicArea->isHidden());
}
