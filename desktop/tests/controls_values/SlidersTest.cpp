// Progress bars, sliders, the round indicator and the scrollers: values,
// pointer steps, and which image or fill each part shows.
#include "OBLControlsTestKit.h"
#include "PCPlayerSlider.h"
#include "PCProgressIndicator.h"
#include "PCScroller.h"
#include "PCSlider.h"
#include "PCSpinProgressIndicator.h"
#include "PCThinScroller.h"
#include "PCVolumeSlider.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

QRgb colour(const char* name)
{
    return OBLFlatArtwork::colourOf(QString::fromLatin1(name)).rgba();
}

QRgb at(QWidget& widget, QPoint point)
{
    return probe(widget, point).rgba();
}

} // namespace

TEST(controlsValuesProgress, theValueIsClampedAndTheBarShowsItsShareOfTheProgressImage)
{
    OBLFlatArtwork artwork;
    PCProgressIndicator indicator;
    for (const auto& [value, stored] : {std::pair{1.7, 1.0}, {-0.2, 0.0}, {0.4, 0.4}, {std::nan(""), 0.0}}) {
        indicator.setDoubleValue(value);
        EXPECT_DOUBLE_EQ(indicator.doubleValue(), stored) << value;
    }

    indicator.resize(100, 10);
    indicator.setAttribute(Qt::WA_TranslucentBackground);
    indicator.setDoubleValue(0.5);
    struct Case
    {
        const char* background;
        const char* progress;
        QRgb left;
        QRgb right;
    } cases[] = {
        {"bg_player_progress", "bg_player_thumb", colour("bg_player_thumb"), colour("bg_player_progress")},
        {"updateProgressBarBG", nullptr, colour("updateProgressBarBG"), colour("updateProgressBarBG")},
        {nullptr, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        indicator.setBackgroundImage(c.background ? PCProgressIndicator::imageNamed(QString::fromLatin1(c.background))
                                                  : QPixmap());
        indicator.setProgressImage(c.progress ? PCProgressIndicator::imageNamed(QString::fromLatin1(c.progress))
                                              : QPixmap());
        EXPECT_EQ(at(indicator, {25, 5}), c.left) << c.background;
        EXPECT_EQ(at(indicator, {75, 5}), c.right) << c.background;
    }
}

TEST(controlsValuesSlider, clicksAndDragsOnTheTrackSetTheValueAndSendTheAction)
{
    enum Step { Press, Drag };
    struct Case
    {
        const char* name;
        QList<std::pair<Step, int>> steps;
        double value;
        int sent;
    } cases[] = {
        {"click at the track's start", {{Press, 4}}, 0.0, 1},
        {"click in the middle", {{Press, 104}}, 0.5, 1},
        {"click left of the track", {{Press, 2}}, 0.3, 0},
        {"click right of the track", {{Press, 205}}, 0.3, 0},
        {"drag within", {{Press, 104}, {Drag, 154}}, 0.75, 2},
        {"drag beyond the end", {{Press, 104}, {Drag, 210}}, 0.5, 1},
        {"drag beyond the start", {{Press, 104}, {Drag, 1}}, 0.5, 1},
        {"the same value again still sends", {{Press, 104}, {Drag, 104}}, 0.5, 2},
    };
    for (const Case& c : cases) {
        PCSlider slider;
        slider.resize(208, 12);
        slider.setDoubleValue(0.3);
        QObject target;
        int sent = 0;
        slider.setSelector([&](PCSlider* sender) {
            EXPECT_EQ(sender, &slider);
            ++sent;
        }, &target);
        for (const auto& [step, x] : c.steps) {
            if (step == Press) {
                QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(x, 6));
            } else {
                QMouseEvent move(QEvent::MouseMove, QPointF(x, 6), slider.mapToGlobal(QPointF(x, 6)), Qt::NoButton,
                                 Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(&slider, &move);
            }
        }
        EXPECT_DOUBLE_EQ(slider.doubleValue(), c.value) << c.name;
        EXPECT_EQ(sent, c.sent) << c.name;
    }
}

TEST(controlsValuesSlider, playerAndVolumeSlidersDrawTrackFillAndKnobAndKeepTheSystemCursor)
{
    OBLFlatArtwork artwork;
    // Knob 16 x 16 (the shipped size), slider 216 wide: inner 200 from x 8.
    struct Case
    {
        const char* name;
        bool volume;
        QRgb fillStart;
    } cases[] = {
        {"player", false, colour("bg_player_progress_thumb_middle")},
        {"volume", true, colour("bg_player_progress_thumb_left")},
    };
    for (const Case& c : cases) {
        std::unique_ptr<PCPlayerSlider> slider =
            c.volume ? std::make_unique<PCVolumeSlider>() : std::make_unique<PCPlayerSlider>();
        slider->resize(216, 20);
        slider->setAttribute(Qt::WA_TranslucentBackground);
        slider->setDoubleValue(0.5);
        EXPECT_EQ(at(*slider, {9, 10}), c.fillStart) << c.name;
        EXPECT_EQ(at(*slider, {60, 7}), colour("bg_player_progress_thumb_middle")) << c.name;
        EXPECT_EQ(at(*slider, {180, 10}), colour("bg_player_progress_middle")) << c.name;
        EXPECT_EQ(at(*slider, {206, 10}), colour("bg_player_progress_right")) << c.name;
        // The knob: x 100 .. 116, bottom 1.5 above the slider's bottom.
        EXPECT_EQ(at(*slider, {108, 4}), colour("icon_progress_position")) << c.name;
        EXPECT_EQ(probe(*slider, {108, 1}).alpha(), 0) << c.name;
        EXPECT_EQ(probe(*slider, {60, 3}).alpha(), 0) << c.name; // above the track
        EXPECT_FALSE(slider->testAttribute(Qt::WA_SetCursor)) << c.name;
        QTest::mouseMove(slider.get(), QPoint(100, 10));
        EXPECT_FALSE(slider->testAttribute(Qt::WA_SetCursor)) << c.name;
    }
}

TEST(controlsValuesSpin, theWedgeRunsClockwiseFromTwelveAndNoRangeDrawsTheRingOnly)
{
    // Probes well inside each quadrant of a 40 x 40 indicator, clockwise
    // from twelve: top right, bottom right, bottom left, top left.
    const QPoint quadrants[] = {{28, 8}, {28, 32}, {12, 32}, {12, 8}};
    struct Case
    {
        const char* name;
        double minimum;
        double maximum;
        double value;
        int filledQuadrants;
    } cases[] = {
        {"at the minimum", 0, 100, 0, 0},
        {"a quarter", 0, 100, 25, 1},
        {"a half", 0, 100, 50, 2},
        {"three quarters", 0, 100, 75, 3},
        {"at the maximum", 0, 100, 100, 4},
        {"beyond the maximum", 0, 100, 130, 4},
        {"below the minimum", 10, 20, 5, 0},
        {"offset range, a quarter", 10, 30, 15, 1},
        {"equal bounds", 5, 5, 5, 0},
        {"equal bounds, value above", 5, 5, 9, 0},
    };
    for (const Case& c : cases) {
        PCSpinProgressIndicator spin;
        spin.resize(40, 40);
        spin.setAutoFillBackground(true);
        QPalette dark = spin.palette();
        dark.setColor(QPalette::Window, Qt::black);
        spin.setPalette(dark);
        spin.setMinValue(c.minimum);
        spin.setMaxValue(c.maximum);
        spin.setDoubleValue(c.value);
        const QImage shot = spin.grab().toImage();
        for (int q = 0; q < 4; ++q) {
            const bool white = shot.pixelColor(quadrants[q]) == QColor(Qt::white);
            EXPECT_EQ(white, q < c.filledQuadrants) << c.name << " quadrant " << q;
        }
        EXPECT_EQ(shot.pixelColor(20, 1), QColor(Qt::white)) << c.name << " ring";
        EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::black)) << c.name << " outside";
    }
}

TEST(controlsValuesScroller, theFrameAtCreationChoosesTheOrientationAndItsImages)
{
    OBLFlatArtwork artwork;
    struct Case
    {
        QRect frame;
        bool horizontal;
        const char* slot;
        const char* thumb;
        QPoint onKnob;
        QPoint onSlotOnly;
    } cases[] = {
        {QRect(0, 0, 15, 200), false, "bg_scroll_v_track", "bg_scroll_v_thumb", {7, 20}, {7, 180}},
        {QRect(0, 0, 200, 15), true, "bg_scroll_h_track", "bg_scroll_h_thumb", {20, 7}, {180, 7}},
    };
    for (const Case& c : cases) {
        PCScroller scroller(c.frame);
        EXPECT_EQ(scroller.isHor(), c.horizontal);
        EXPECT_EQ(scroller.orientation(), c.horizontal ? Qt::Horizontal : Qt::Vertical);
        scroller.setRange(0, 100);
        scroller.setPageStep(50);
        scroller.setValue(0);
        // No arrows: the slot is the whole bar; the knob a third of it.
        EXPECT_EQ(scroller.knobSlotRect(), QRect(QPoint(0, 0), c.frame.size()));
        const QRect knob = scroller.knobRect();
        EXPECT_EQ(c.horizontal ? knob.width() : knob.height(), 66);
        EXPECT_EQ(at(scroller, c.onKnob), colour(c.thumb)) << c.thumb;
        EXPECT_EQ(at(scroller, c.onSlotOnly), colour(c.slot)) << c.slot;

        // Dragging the knob to the far end scrolls to the end.
        const QPoint grab = knob.center();
        const QPoint end = c.horizontal ? QPoint(199, grab.y()) : QPoint(grab.x(), 199);
        QTest::mousePress(&scroller, Qt::LeftButton, {}, grab);
        QMouseEvent move(QEvent::MouseMove, QPointF(end), scroller.mapToGlobal(QPointF(end)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&scroller, &move);
        QTest::mouseRelease(&scroller, Qt::LeftButton, {}, end);
        EXPECT_EQ(scroller.value(), 100);
    }
}

TEST(controlsValuesScroller, theThinScrollerDrawsALineOnWhiteAndAGreyKnob)
{
    struct Case
    {
        QRect frame;
        QPoint onKnob;
        QPoint onLine;
        QPoint beside;
    } cases[] = {
        {QRect(0, 0, 15, 200), {7, 20}, {7, 180}, {2, 180}},
        {QRect(0, 0, 200, 15), {20, 7}, {180, 7}, {180, 2}},
    };
    for (const Case& c : cases) {
        PCThinScroller scroller(c.frame);
        scroller.setRange(0, 100);
        scroller.setPageStep(50);
        EXPECT_EQ(at(scroller, c.onKnob), PCThinScroller::knobColor.rgba());
        EXPECT_EQ(at(scroller, c.onLine), PCThinScroller::lineColor.rgba());
        EXPECT_EQ(at(scroller, c.beside), QColor(Qt::white).rgba());
    }
}
