// A highlight video on the detail page, played through the scripted movie
// port: it plays once when loaded, then holds its cover frame with Delete and
// Save frame enabled; the frame slider picks frames (1.0 the last, 0 leaves
// the movie where it is); mute and volume go to the movie and the settings;
// a saved frame is written beside the video under the first free number.
#include "GalleryDetailFixture.h"

#include "PCQUOVAExtractor.h"
#include "QVQUOVAQTMovieView.h"

#include <QMetaProperty>
#include "PCSettings.h"

using namespace detailtest;

class galleryDetailHighlight : public galleryDetail
{
protected:
    void SetUp() override
    {
        galleryDetail::SetUp();
        open(file(QStringLiteral("QUOVA_0001.jpg")), QStringLiteral("4096"));
        ASSERT_EQ(page->mediaContent()->type(), QVPVMediaContent::HighlightVideoGroup);
        ASSERT_TRUE(ports.last);
        movie = ports.last;
        player = page->quovaPlayVC();
        ASSERT_TRUE(player);
    }

    // Loaded, played to its end and settled on the cover frame.
    void playToTheEnd()
    {
        movie->finishLoading(QVMoviePlayerPort::BufferedMedia, 1.0);
        movie->end();
        ASSERT_TRUE(routingtest::spinUntil([&] { return !seeks().isEmpty(); }));
    }

    QStringList seeks() const
    {
        QStringList found;
        for (const QString& call : movie->calls) {
            if (call.startsWith(QLatin1String("seek ")) && call != QLatin1String("seek 0"))
                found.append(call);
        }
        return found;
    }

    FakeMoviePlayerPorts ports;
    FakeMoviePlayerPort* movie = nullptr;
    QVQuovaPlayerViewController* player = nullptr;
};

TEST_F(galleryDetailHighlight, playsOnceThenHoldsTheCoverFrame)
{
    EXPECT_TRUE(movie->calls.contains(QStringLiteral("open ") + highlightVideo));
    EXPECT_FALSE(page->isQUOVASaveFrameEnable());
    EXPECT_FALSE(page->isQUOVADeleteEnable());
    EXPECT_FALSE(movie->isPlaying()); // still loading
    EXPECT_EQ(player->segmentCount(), 3);
    EXPECT_EQ(player->coverMark(), 1);
    // The movie view shows the page's movie and keeps the page's keys and
    // right clicks.
    EXPECT_EQ(page->quovaMovie()->movie(), movie);
    EXPECT_TRUE(page->quovaMovie()->isVisible());
    EXPECT_EQ(page->quovaMovie()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(page->quovaMovie()->contextMenuPolicy(), Qt::NoContextMenu);

    movie->finishLoading(QVMoviePlayerPort::BufferedMedia, 1.0);
    EXPECT_TRUE(movie->isPlaying());
    EXPECT_TRUE(page->isMovieTimerRunning());
    EXPECT_DOUBLE_EQ(page->movieDuration(), 1.0);
    EXPECT_FALSE(page->isQUOVADeleteEnable());

    // The action column binds its buttons to the properties by name.
    QList<QByteArray> changed;
    for (const char* name : {"isQUOVASaveFrameEnable", "isQUOVADeleteEnable"}) {
        const QMetaProperty property = page->metaObject()->property(page->metaObject()->indexOfProperty(name));
        ASSERT_TRUE(property.hasNotifySignal()) << name;
    }
    QObject::connect(page.get(), &QVPhotoDetailViewController::isQUOVASaveFrameEnableChanged, page.get(),
                     [&](bool) { changed.append("isQUOVASaveFrameEnable"); });
    QObject::connect(page.get(), &QVPhotoDetailViewController::isQUOVADeleteEnableChanged, page.get(),
                     [&](bool) { changed.append("isQUOVADeleteEnable"); });
    movie->end();
    EXPECT_EQ(changed, (QList<QByteArray>{"isQUOVASaveFrameEnable", "isQUOVADeleteEnable"}));
    EXPECT_TRUE(page->property("isQUOVADeleteEnable").toBool());
    EXPECT_FALSE(page->isMovieTimerRunning());
    EXPECT_TRUE(page->isQUOVASaveFrameEnable());
    EXPECT_TRUE(page->isQUOVADeleteEnable());
    EXPECT_FALSE(page->allowReplayQuova());
    // A moment later the movie goes to the cover frame, 1 of 3.
    ASSERT_TRUE(routingtest::spinUntil([&] { return !seeks().isEmpty(); }));
    EXPECT_NEAR(movie->position(), 1.0 / 3, 1e-6);
    EXPECT_NEAR(player->quovaProgress(), 1.0 / 3, 1e-4);
    EXPECT_EQ(player->playedTimeText(), QStringLiteral("00:00"));

    // Replay opens and plays it again, the buttons off meanwhile.
    page->replay(player);
    EXPECT_EQ(ports.made, 2);
    EXPECT_TRUE(page->allowReplayQuova());
    EXPECT_FALSE(page->isQUOVASaveFrameEnable());
    EXPECT_FALSE(page->isQUOVADeleteEnable());
}

TEST_F(galleryDetailHighlight, theFrameSliderPicksFrames)
{
    playToTheEnd();
    struct Case
    {
        double fraction;
        qint64 frame;
    };
    for (const Case& c : {Case{0, 0}, Case{0.2, 0}, Case{0.34, 1}, Case{0.99, 2}, Case{1.0, 2}})
        EXPECT_EQ(page->currentIndex(c.fraction), c.frame) << c.fraction;

    // The slider at its end: the last frame, never one past it.
    const qsizetype before = seeks().size();
    page->seek(player, 1.0);
    EXPECT_TRUE(page->isSeek());
    ASSERT_TRUE(routingtest::spinUntil([&] { return movie->calls.last() == QStringLiteral("seek %1").arg(2.0 / 3); }));
    EXPECT_GT(seeks().size(), before);

    // Frame 0 leaves the movie where it is.
    movie->moveTo(0.5);
    const QStringList calls = movie->calls;
    page->reloadView(0);
    EXPECT_EQ(movie->calls, calls);
    EXPECT_DOUBLE_EQ(movie->position(), 0.5);
}

TEST_F(galleryDetailHighlight, muteAndVolumeGoToTheMovieAndTheSettings)
{
    movie->finishLoading(QVMoviePlayerPort::BufferedMedia, 1.0);
    page->volume(player, 0.3);
    EXPECT_DOUBLE_EQ(movie->volume(), 0.3);
    EXPECT_FLOAT_EQ(PCSettings::videoVolume(), 0.3f);
    EXPECT_DOUBLE_EQ(player->muteButn().volume(), 0.3);

    page->mute(player);
    EXPECT_TRUE(movie->isMuted());
    EXPECT_TRUE(player->muteButn().isMute());
    EXPECT_DOUBLE_EQ(player->volumeSlider(), 0);
    page->mute(player);
    EXPECT_FALSE(movie->isMuted());
    EXPECT_FALSE(player->muteButn().isMute());
    EXPECT_NEAR(player->volumeSlider(), 0.3, 1e-6);

    // Turning the volume unmutes.
    page->mute(player);
    page->volume(player, 0.6);
    EXPECT_FALSE(movie->isMuted());
    EXPECT_DOUBLE_EQ(movie->volume(), 0.6);
}

TEST_F(galleryDetailHighlight, saveFrameWritesTheNextFreeName)
{
    playToTheEnd();
    presenter->answer(localized("Save_Frame_Success_Body"), 1);
    const QString base = file(QStringLiteral("QUOVA_0001"));
    for (const QString& name : {base + QStringLiteral("_1.jpg"), base + QStringLiteral("_2.jpg")}) {
        page->doAction(9);
        EXPECT_EQ(contentOf(name), jpeg(301)) << name.toStdString(); // the cover frame
    }
    int successes = 0;
    for (const auto& request : presenter->requests())
        successes += request.key == localized("Save_Frame_Success_Body") ? 1 : 0;
    EXPECT_EQ(successes, 2);

    // Tags of other kinds do nothing for a highlight video.
    for (quint64 tag : {1, 4, 7, 8, 10})
        page->doAction(tag);
    EXPECT_FALSE(QFile::exists(base + QStringLiteral("_3.jpg")));
}

TEST(desktopQuovaPlayerViewController, sliderSegmentsAndTimeFields)
{
    // One frame: four segments with the cover at 1, and the slider stays.
    QTemporaryDir folder;
    const QString single = folder.filePath(QStringLiteral("single.mp4"));
    HighlightVideoWriter writer;
    writer.frame(0, jpegOf(detailtest::drawnPhoto(1)));
    ASSERT_TRUE(writer.write(single));
    PCQUOVAExtractor extractor(single);
    QVQuovaPlayerViewController controls;
    controls.setQuovaExtractor(&extractor);
    controls.updatePlayerSlider();
    EXPECT_EQ(controls.segmentCount(), 4);
    EXPECT_EQ(controls.coverMark(), 1);
    controls.setTotalValue(10);
    controls.updateMovieDuration(5);
    EXPECT_DOUBLE_EQ(controls.quovaProgress(), 0);

    // Without frames: no cover mark; the slider follows the time.
    controls.setQuovaExtractor(nullptr);
    controls.updatePlayerSlider();
    EXPECT_EQ(controls.coverMark(), -1);
    struct Case
    {
        double seconds;
        const char* played;
        const char* remaining;
    };
    controls.setTotalValue(3700);
    // Minutes and seconds: the played hour dropped, the remaining hours
    // folded into the minutes.
    for (const Case& c : {Case{0, "00:00", "-61:40"}, Case{59.6, "01:00", "-60:40"},
                          Case{3661.2, "01:01", "-00:38"}}) {
        controls.updateMovieDuration(c.seconds);
        EXPECT_EQ(controls.playedTimeText(), QLatin1String(c.played)) << c.seconds;
        EXPECT_EQ(controls.remainingTimeText(), QLatin1String(c.remaining)) << c.seconds;
    }
    EXPECT_NEAR(controls.quovaProgress(), 3661.2 / 3700, 1e-4);
}
