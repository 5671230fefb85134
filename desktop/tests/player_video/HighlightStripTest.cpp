// The highlight-video strip over real highlight files: the slider's segments
// and cover marker (by rectangles and by pixel probes), the single-shot
// rules, clicks that seek, the knob only on a slider made in code, and the
// minutes-and-seconds time rows.
#include "HighlightVideoWriter.h"
#include "OBLControlsTestKit.h"
#include "OBLTemporaryHome.h"
#include "PCQUOVAExtractor.h"
#include "PCQUOVAPlayerSlider.h"
#include "QVQuovaPlayerViewController.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Art = PCQUOVAPlayerSlider::Art;
using Piece = PCQUOVAPlayerSlider::Piece;

class SeekRecorder : public QVQuovaPlayerViewControllerDelegate
{
public:
    void seek(QVQuovaPlayerViewController*, double value) override { seeks.append(value); }
    QList<double> seeks;
};

class playerHighlightStrip : public OBLHomeTest
{
protected:
    // A highlight file of that many shots with the cover at that index
    // (none for a negative one).
    std::unique_ptr<PCQUOVAExtractor> highlight(int shots, int cover)
    {
        HighlightVideoWriter writer;
        for (int shot = 0; shot < shots; ++shot)
            writer.frame(quint32(shot), QByteArray("shot-") + QByteArray::number(shot));
        if (cover >= 0)
            writer.cover(quint32(cover));
        const QString path = homePath() + QStringLiteral("/clip%1.mp4").arg(++m_files);
        EXPECT_TRUE(writer.write(path));
        return std::make_unique<PCQUOVAExtractor>(path);
    }

    // The strip shown, its slider 400 wide, loaded from the file.
    void show(PCQUOVAExtractor* extractor)
    {
        controls = OBLViewController::make<QVQuovaPlayerViewController>();
        controls->view()->resize(700, 80);
        controls->view()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controls->view()));
        controls->progressSlider()->setFixedWidth(400);
        QCoreApplication::processEvents();
        controls->setQuovaExtractor(extractor);
        controls->updatePlayerSlider();
        controls->setQuovaDelegate(&recorder);
        controls->setTotalValue(10);
        controls->updateMovieDuration(0);
    }

    void TearDown() override
    {
        controls.reset();
        OBLHomeTest::TearDown();
    }

    static QColor colour(const char* name) { return OBLFlatArtwork::colourOf(QLatin1String(name)); }
    QColor at(qreal x) const
    {
        PCQUOVAPlayerSlider* slider = controls->progressSlider();
        return probe(*slider, QPoint(int(x), slider->height() / 2));
    }

    OBLFlatArtwork artwork;
    SeekRecorder recorder;
    std::shared_ptr<QVQuovaPlayerViewController> controls;
    int m_files = 0;
};

} // namespace

TEST(playerHighlightSlider, theTrackIsCutAtTheCoverMarker)
{
    const QSizeF size(400, 20);
    const QRectF r(8, 6, 384, 8);
    struct Case
    {
        qint64 cover;
        qint64 count;
        QList<Piece> background;
    };
    const qreal m = 3 * (384.0 / 7) + 8;
    const Case cases[] = {
        {-1, 7, {{r, Art::BgLeft, Art::BgMiddle, Art::BgRight}}},
        {0, 5,
         {{QRectF(8, 6, 5, 8), Art::LeftWhite, Art::MiddleWhite, Art::MiddleWhite},
          {QRectF(13, 6, 379, 8), Art::BgLeft, Art::BgMiddle, Art::BgRight}}},
        {3, 7,
         {{QRectF(8, 6, m - 8, 8), Art::BgLeft, Art::BgMiddle, Art::BgMiddle},
          {QRectF(m, 6, 5, 8), Art::MiddleWhite, Art::MiddleWhite, Art::MiddleWhite},
          {QRectF(m + 5, 6, 384 - (m - 8) - 5, 8), Art::BgMiddle, Art::BgMiddle, Art::BgRight}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cover);
        const QList<Piece> pieces = PCQUOVAPlayerSlider::backgroundPieces(size, c.cover, c.count);
        ASSERT_EQ(pieces.size(), c.background.size());
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            EXPECT_NEAR(pieces[i].frame.x(), c.background[i].frame.x(), 1e-3) << i;
            EXPECT_NEAR(pieces[i].frame.width(), c.background[i].frame.width(), 1e-3) << i;
            EXPECT_EQ(pieces[i].frame.y(), 6);
            EXPECT_EQ(pieces[i].frame.height(), 8);
            EXPECT_EQ(pieces[i].start, c.background[i].start) << i;
            EXPECT_EQ(pieces[i].middle, c.background[i].middle) << i;
            EXPECT_EQ(pieces[i].end, c.background[i].end) << i;
        }
    }
    // The played part, then the marker again; nothing with the thumb off.
    const QList<Piece> played = PCQUOVAPlayerSlider::progressPieces(size, 0, 5, 0.5, true);
    ASSERT_EQ(played.size(), 2);
    EXPECT_EQ(played[0].frame, QRectF(8, 6, 192, 8));
    EXPECT_EQ(played[1].start, Art::LeftWhite);
    EXPECT_TRUE(PCQUOVAPlayerSlider::progressPieces(size, 1, 4, 0.5, false).isEmpty());
    EXPECT_EQ(PCQUOVAPlayerSlider::progressPieces(size, -1, 4, 0.5, true).size(), 1);
    // The knob's left edge at the played width, 1.5 above the bottom.
    EXPECT_EQ(PCQUOVAPlayerSlider::thumbRect(size, QSizeF(16, 16), 0.5), QRectF(192, 2.5, 16, 16));
}

TEST_F(playerHighlightStrip, sevenShotsWithTheCoverAtThreeMarkTheCoverAndClicksSeek)
{
    const auto extractor = highlight(7, 3);
    ASSERT_EQ(extractor->frameCount(), 7);
    show(extractor.get());
    PCQUOVAPlayerSlider* slider = controls->progressSlider();
    EXPECT_EQ(slider->quovaCount(), 7);
    EXPECT_EQ(slider->coverIndex(), 3);
    EXPECT_TRUE(slider->showThumbImage());

    const qreal w = slider->width() - 16;
    const qreal m = 3 * w / 7 + 8;
    EXPECT_NEAR(PCQUOVAPlayerSlider::markerX(slider->size(), 3, 7), m, 1e-3);
    // White over the marker's 5 points, the track either side.
    EXPECT_TRUE(OBLFlatArtwork::near(at(m + 2), colour("bg_player_progress_middle_white")));
    EXPECT_TRUE(OBLFlatArtwork::near(at(m - 3), colour("bg_player_progress_middle")));
    EXPECT_TRUE(OBLFlatArtwork::near(at(m + 8), colour("bg_player_progress_middle")));

    // A click at a quarter seeks there and draws the played part to it.
    const int x = 4 + int((slider->width() - 8) * 0.25);
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(x, slider->height() / 2));
    ASSERT_EQ(recorder.seeks.size(), 1);
    EXPECT_NEAR(recorder.seeks.first(), 0.25, 0.01);
    EXPECT_NEAR(controls->quovaProgress(), recorder.seeks.first(), 1e-6);
    EXPECT_TRUE(OBLFlatArtwork::near(at(20), colour("bg_player_progress_thumb_middle")));
    // Playback moves it along.
    controls->updateMovieDuration(5);
    EXPECT_NEAR(slider->doubleValue(), 0.5, 1e-6);
    // The strip's slider has no knob, so none is drawn at any value.
    EXPECT_TRUE(slider->thumbImage().isNull());
}

TEST_F(playerHighlightStrip, aSingleShotShowsFourSegmentsAndNeitherMovesNorSeeks)
{
    const auto extractor = highlight(1, 0);
    show(extractor.get());
    PCQUOVAPlayerSlider* slider = controls->progressSlider();
    EXPECT_EQ(slider->quovaCount(), 4);
    EXPECT_EQ(slider->coverIndex(), 1);
    EXPECT_FALSE(slider->showThumbImage());
    // The marker at the start of the second segment.
    const qreal m = (slider->width() - 16) / 4.0 + 8;
    EXPECT_TRUE(OBLFlatArtwork::near(at(m + 2), colour("bg_player_progress_middle_white")));

    controls->updateMovieDuration(5);
    EXPECT_EQ(slider->doubleValue(), 0.0);
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, slider->height() / 2));
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseMove(slider, QPoint(200, 10));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_TRUE(recorder.seeks.isEmpty());
    EXPECT_EQ(slider->doubleValue(), 0.0);
    // No played part: the track shows where it would be.
    EXPECT_TRUE(OBLFlatArtwork::near(at(40), colour("bg_player_progress_middle")));
}

TEST_F(playerHighlightStrip, withoutShotsThereIsNoMarkerAndSeekingWorks)
{
    const auto extractor = highlight(0, -1);
    show(extractor.get());
    PCQUOVAPlayerSlider* slider = controls->progressSlider();
    EXPECT_EQ(slider->coverIndex(), -1);
    EXPECT_TRUE(slider->showThumbImage());
    for (qreal x = 30; x < slider->width() - 30; x += 25)
        EXPECT_FALSE(OBLFlatArtwork::near(at(x), colour("bg_player_progress_middle_white"))) << x;
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, slider->height() / 2));
    ASSERT_EQ(recorder.seeks.size(), 1);
    EXPECT_NEAR(recorder.seeks.first(), 0.5, 0.01);
}

TEST_F(playerHighlightStrip, aSliderMadeInCodeDrawsItsKnobAtThePlayedWidth)
{
    PCQUOVAPlayerSlider slider;
    EXPECT_FALSE(slider.thumbImage().isNull());
    slider.resize(216, 20);
    slider.setQuovaCount(4);
    slider.setDoubleValue(0.5);
    // The knob (16 wide) starts at 200 × 0.5 from the view's left edge.
    EXPECT_TRUE(OBLFlatArtwork::near(probe(slider, QPoint(104, 10)), colour("icon_progress_position")));
    slider.setShowThumbImage(false);
    EXPECT_FALSE(OBLFlatArtwork::near(probe(slider, QPoint(104, 10)), colour("icon_progress_position")));
}

TEST_F(playerHighlightStrip, timeRowsShowMinutesAndSeconds)
{
    const auto extractor = highlight(3, 1);
    show(extractor.get());
    struct Row
    {
        double total;
        double position;
        const char* played;
        const char* remaining;
    };
    const Row rows[] = {
        // The hour dropped from the played time, folded into the remaining.
        {7450, 3725.4, "02:05", "-62:04"},
        {3725, 0, "00:00", "-62:05"},
        {120, 59.6, "01:00", "-01:00"},
        {10, 12, "00:12", "-00:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.position);
        controls->setTotalValue(row.total);
        controls->updateMovieDuration(row.position);
        EXPECT_EQ(controls->quovaTimeField()->text(), QLatin1String(row.played));
        EXPECT_EQ(controls->quovaDurationField()->text(), QLatin1String(row.remaining));
    }
}
