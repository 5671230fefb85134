// The video strip: each button's action reaches a delegate that takes it and
// swaps the buttons; a delegate that does not take it leaves the buttons as
// they were. The time rows, the stored volume, and the movie view's clicks.
#include "OBLControlsTestKit.h"
#include "OBLTemporaryHome.h"
#include "PCPlayerSlider.h"
#include "PCQTMovieView.h"
#include "PCSettings.h"
#include "PCVolumeCheckBox.h"
#include "PCVolumeSlider.h"
#include "QVVideoPlayerViewController.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Method = QVVideoPlayerViewControllerDelegate::Method;

class RecordingDelegate : public QVVideoPlayerViewControllerDelegate
{
public:
    explicit RecordingDelegate(bool takesAll) : m_takesAll(takesAll) {}
    bool answers(Method) const override { return m_takesAll; }
    void playVideoAction(QObject*) override { calls.append(QStringLiteral("play")); }
    void pauseVideoAction(QObject*) override { calls.append(QStringLiteral("pause")); }
    void muteVideoAction(QObject*) override { calls.append(QStringLiteral("mute")); }
    void seekVideoAction(QObject*, double value) override { calls.append(QStringLiteral("seek %1").arg(value, 0, 'f', 2)); }
    void volumeVideoAction(QObject*, double value) override
    {
        calls.append(QStringLiteral("volume %1").arg(value, 0, 'f', 2));
    }
    void enterFullScreenAction(QObject*) override { calls.append(QStringLiteral("enter")); }
    void exitFullScreenAction(QObject*) override { calls.append(QStringLiteral("exit")); }

    QStringList calls;

private:
    bool m_takesAll;
};

struct Visible
{
    bool play, pause, expand, collapse;
    bool operator==(const Visible&) const = default;
};

Visible visibleOf(QVVideoPlayerViewController& controls)
{
    return {!controls.playButton()->isHidden(), !controls.pauseButton()->isHidden(),
            !controls.expandButton()->isHidden(), !controls.collapseButton()->isHidden()};
}

// A click at a fraction of a slider's track (the view less 4 at either end).
void clickAt(QWidget* slider, double fraction)
{
    const double x = 4 + fraction * (slider->width() - 8);
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(int(x), slider->height() / 2));
}

class playerVideoStrip : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        controls = OBLViewController::make<QVVideoPlayerViewController>();
        controls->view()->resize(640, QVVideoPlayerViewController::ViewHeight);
        controls->view()->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        controls.reset();
        OBLHomeTest::TearDown();
    }

    OBLFlatArtwork artwork;
    std::shared_ptr<QVVideoPlayerViewController> controls;
};

} // namespace

TEST_F(playerVideoStrip, eachButtonGoesToADelegateThatTakesItAndLeavesTheButtonsOtherwise)
{
    struct Case
    {
        const char* name;
        std::function<void(QVVideoPlayerViewController&)> press;
        const char* call;
        Visible after;
    };
    // From the loaded state: play shown, pause hidden, expand shown.
    const Visible loaded{true, false, true, false};
    const Case cases[] = {
        {"play", [](QVVideoPlayerViewController& c) { c.playButton()->click(); }, "play", {false, true, true, false}},
        {"pause",
         [](QVVideoPlayerViewController& c) {
             c.playStartOrFinished(false);
             c.pauseButton()->click();
         },
         "pause",
         {true, false, true, false}},
        {"expand", [](QVVideoPlayerViewController& c) { c.expandButton()->click(); }, "enter", {true, false, false, true}},
        {"collapse",
         [](QVVideoPlayerViewController& c) {
             c.setVideoPlayMode(1);
             c.collapseButton()->click();
         },
         "exit",
         {true, false, true, false}},
        {"mute", [](QVVideoPlayerViewController& c) { c.muteButn()->click(); }, "mute", loaded},
        {"seek", [](QVVideoPlayerViewController& c) { clickAt(c.progressSlider(), 0.25); }, "seek 0.25", loaded},
        {"volume", [](QVVideoPlayerViewController& c) { clickAt(c.volumeSlider(), 0.5); }, "volume 0.50", loaded},
    };
    for (const bool takes : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (takes ? " taken" : " not taken"));
            controls = OBLViewController::make<QVVideoPlayerViewController>();
            controls->view()->resize(640, QVVideoPlayerViewController::ViewHeight);
            controls->view()->show();
            RecordingDelegate delegate(takes);
            controls->setPlayVCDelegate(&delegate);
            ASSERT_EQ(visibleOf(*controls), loaded);
            c.press(*controls);
            const Visible before = visibleOf(*controls);
            if (takes) {
                EXPECT_EQ(delegate.calls, QStringList{QString::fromLatin1(c.call)});
                EXPECT_EQ(visibleOf(*controls), c.after);
            } else {
                EXPECT_TRUE(delegate.calls.isEmpty());
                // Whatever the press set up stays; the press changes nothing.
                EXPECT_EQ(visibleOf(*controls), before);
            }
            controls->setPlayVCDelegate(nullptr);
        }
    }
}

TEST_F(playerVideoStrip, theButtonsShowTheirNormalArtworkAndTheTimesTheStripsColour)
{
    const struct
    {
        QAbstractButton* button;
        const char* normal;
    } buttons[] = {{controls->playButton(), "icon_player_play_normal"},
                   {controls->expandButton(), "icon_player_video_fullscreen_normal"}};
    for (const auto& b : buttons) {
        const QColor shown = probe(*b.button, QPoint(b.button->width() / 2, b.button->height() / 2));
        EXPECT_TRUE(OBLFlatArtwork::near(shown, OBLFlatArtwork::colourOf(QLatin1String(b.normal)))) << b.normal;
    }
    EXPECT_EQ(controls->playedTimeField()->palette().color(QPalette::WindowText).rgb(), qRgb(48, 48, 48));
}

TEST_F(playerVideoStrip, timeRowsRoundThePlayedTimeAndCutTheRemainingOne)
{
    struct Row
    {
        double duration;
        double position;
        const char* played;
        const char* remaining;
        double progress;
    };
    const Row rows[] = {
        // 1 h 2 min 5 s played, 74.6 s left cut to 1 min 14 s.
        {3800, 3725.4, "01:02:05", "- 00:01:14", 3725.4 / 3800},
        {120, 59.6, "00:01:00", "- 00:01:00", 59.6 / 120},
        {60, 0, "00:00:00", "- 00:01:00", 0},
        // Past the end nothing negative shows.
        {5, 10, "00:00:10", "- 00:00:00", 1},
        // An unknown duration leaves the slider at its start.
        {0, 3, "00:00:03", "- 00:00:00", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.position);
        controls->setMovieDuration(row.duration);
        controls->updateMovieDuration(row.position);
        EXPECT_EQ(controls->playedTimeField()->text(), QLatin1String(row.played));
        EXPECT_EQ(controls->remainingTimeField()->text(), QLatin1String(row.remaining));
        EXPECT_NEAR(controls->progressSlider()->doubleValue(), row.progress, 1e-6);
    }
    // The movie's end: play shows again and the slider goes back to 0.
    controls->playStartOrFinished(true);
    EXPECT_EQ(visibleOf(*controls), (Visible{true, false, true, false}));
    EXPECT_EQ(controls->progressSlider()->doubleValue(), 0.0);
}

TEST_F(playerVideoStrip, anUnsetVolumeStartsAtHalfAndIsStored)
{
    // The home is new: nothing was stored before the strip loaded.
    EXPECT_DOUBLE_EQ(controls->volumeSlider()->doubleValue(), 0.5);
    EXPECT_FLOAT_EQ(PCSettings::videoVolume(), 0.5f);
    // A stored one is taken as it is.
    PCSettings::setVideoVolume(0.8f);
    const auto next = OBLViewController::make<QVVideoPlayerViewController>();
    EXPECT_NEAR(next->volumeSlider()->doubleValue(), 0.8, 1e-6);
}

namespace {

class MovieViewDelegate : public PCQTMovieViewDelegate
{
public:
    bool answers(Method method) const override { return method == Method::movieViewMouseExited; }
    void movieViewDoubleClicked(PCQTMovieView*) override { calls.append(QStringLiteral("double")); }
    void movieViewMouseMoved(PCQTMovieView*, QMouseEvent*) override { calls.append(QStringLiteral("moved")); }
    void movieViewMouseExited(PCQTMovieView*, QEvent*) override { calls.append(QStringLiteral("exited")); }
    QStringList calls;
};

} // namespace

TEST(playerVideoMovieView, aSingleClickDoesNothingADoubleClickAndAnExitReachTheDelegate)
{
    PCQTMovieView view;
    view.resize(200, 100);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    MovieViewDelegate delegate;
    view.setQtMovieViewDelegate(&delegate);
    delegate.calls.clear();

    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_TRUE(delegate.calls.isEmpty());
    QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(delegate.calls, QStringList{QStringLiteral("double")});
    // A move the delegate does not take stays the view's.
    delegate.calls.clear();
    QTest::mouseMove(&view, QPoint(60, 60));
    EXPECT_FALSE(delegate.calls.contains(QStringLiteral("moved")));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_EQ(delegate.calls, QStringList{QStringLiteral("exited")});
    EXPECT_EQ(view.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(view.contextMenuPolicy(), Qt::PreventContextMenu);
}
