// The navigation scroller: grey ground, the slot image along the bar, the
// knob image inset by 4 across the bar.
#include "OBLControlsTestKit.h"
#include "QVNavigationScroller.h"

#include <gtest/gtest.h>

TEST(QVNavigationScrollerTest, drawsSlotAndInsetKnob)
{
    OBLFlatArtwork artwork;
    const QColor slot = OBLFlatArtwork::colourOf(QStringLiteral("bg_navScroll_v_track"));
    const QColor thumb = OBLFlatArtwork::colourOf(QStringLiteral("bg_scroll_v_thumb"));
    QVNavigationScroller scroller(QRect(0, 0, 12, 200));
    ASSERT_FALSE(scroller.isHor());
    EXPECT_TRUE(QVNavigationScroller(QRect(0, 0, 200, 12)).isHor());
    scroller.setRange(0, 300);
    scroller.setPageStep(100);
    const QImage shot = scroller.grab().toImage();
    const QRect knob = scroller.knobRect();
    ASSERT_FALSE(knob.isEmpty());
    EXPECT_EQ(knob.left(), scroller.knobSlotRect().left() + 4);
    EXPECT_TRUE(OBLFlatArtwork::near(shot.pixelColor(knob.center()), thumb));
    // Beside the knob, across the bar: the slot shows.
    EXPECT_TRUE(OBLFlatArtwork::near(shot.pixelColor(1, knob.center().y()), slot));
    // Along the bar, past the knob: the slot again.
    EXPECT_TRUE(OBLFlatArtwork::near(shot.pixelColor(knob.center().x(), knob.bottom() + 10), slot));
}
