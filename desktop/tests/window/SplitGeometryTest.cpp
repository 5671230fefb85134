// The three-pane split's frames, y-up in the split view: side panes put in,
// shown, hidden, replaced and resized, and the centre taking what they leave.
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

using namespace windowtest;

namespace {

using Pane = std::shared_ptr<OBLViewController>;

// Counts the hooks a split sends to a pane as it comes and goes.
class HookedPane : public OBLViewController
{
public:
    int appeared = 0;
    int disappeared = 0;
    void viewCtrlWillAppear() override { ++appeared; }
    void viewCtrlWillDisappear() override { ++disappeared; }
};

Pane pane()
{
    return OBLViewController::make<HookedPane>();
}

enum class Side { LeftOrTop, RightOrBottom };

// A 1000 x 600 split with a centre and one side pane of the given size,
// put in the order owners use: centre first.
struct Split
{
    std::shared_ptr<DCSplitViewController> split;
    Pane centre = pane();
    Pane side = pane();
    Side which;

    Split(int orientation, Side sideKind, double offset) : which(sideKind)
    {
        split = OBLViewController::make<DCSplitViewController>(orientation);
        split->view()->resize(1000, 600);
        if (which == Side::LeftOrTop)
            split->setLeftOrTopVCOffset(offset);
        else
            split->setRightOrBottomVCOffset(offset);
        split->setCenterVC(centre);
        place(side);
    }
    void place(const Pane& p) const
    {
        if (which == Side::LeftOrTop)
            split->setLeftOrTopVC(p);
        else
            split->setRightOrBottomVC(p);
    }
    void showSide(bool shown) const
    {
        if (which == Side::LeftOrTop)
            split->showHideLeftOrTopViewController(!shown, false);
        else
            split->showHideRightOrBottomViewController(!shown, false);
    }
    void setOffset(double offset) const
    {
        if (which == Side::LeftOrTop)
            split->setLeftOrTopVCOffset(offset);
        else
            split->setRightOrBottomVCOffset(offset);
    }
    Pane current() const { return which == Side::LeftOrTop ? split->leftOrTopVC() : split->rightOrBottomVC(); }
};

} // namespace

TEST_F(desktopWindowTest, sidePanesStartHiddenAndShowingTakesTheirRoomFromTheCentre)
{
    struct Case
    {
        const char* name;
        int orientation;
        Side side;
        double offset;
        QRectF shownSide;
        QRectF shownCentre;
    };
    const Case cases[] = {
        {"top bar", DCSplitViewController::Vertical, Side::LeftOrTop, 64, {0, 536, 1000, 64}, {0, 0, 1000, 536}},
        {"left column", DCSplitViewController::Horizontal, Side::LeftOrTop, 274, {0, 0, 274, 600}, {274, 0, 726, 600}},
        {"bottom bar", DCSplitViewController::Vertical, Side::RightOrBottom, 80, {0, 0, 1000, 80}, {0, 80, 1000, 520}},
        {"right column", DCSplitViewController::Horizontal, Side::RightOrBottom, 100, {900, 0, 100, 600},
         {0, 0, 900, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Split s(c.orientation, c.side, c.offset);
        EXPECT_TRUE(s.side->view()->isHidden());
        EXPECT_EQ(frameOf(s.side), c.shownSide);
        EXPECT_EQ(frameOf(s.centre), QRectF(0, 0, 1000, 600));

        s.showSide(true);
        EXPECT_FALSE(s.side->view()->isHidden());
        EXPECT_EQ(frameOf(s.side), c.shownSide);
        EXPECT_EQ(frameOf(s.centre), c.shownCentre);
        s.showSide(true); // already shown: nothing moves
        EXPECT_EQ(frameOf(s.centre), c.shownCentre);

        s.showSide(false);
        EXPECT_EQ(frameOf(s.centre), QRectF(0, 0, 1000, 600));
        s.showSide(true);
        EXPECT_EQ(frameOf(s.centre), c.shownCentre);
    }
}

TEST_F(desktopWindowTest, replacedSidePanesKeepTheirPlaceAndVisibilityAndNullPanesAreIgnored)
{
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        const Split s(DCSplitViewController::Vertical, Side::LeftOrTop, 64);
        s.showSide(shown);
        const QRectF centre = frameOf(s.centre);
        const auto incoming = std::static_pointer_cast<HookedPane>(pane());
        s.place(incoming);
        EXPECT_EQ(s.current(), incoming);
        EXPECT_EQ(frameOf(incoming), QRectF(0, 536, 1000, 64));
        EXPECT_EQ(incoming->view()->isHidden(), !shown);
        EXPECT_EQ(incoming->view()->parentWidget(), s.split->view());
        EXPECT_EQ(s.side->view()->parentWidget(), nullptr); // the old one left the split
        EXPECT_EQ(std::static_pointer_cast<HookedPane>(s.side)->disappeared, 1);
        EXPECT_EQ(incoming->appeared, 1);
        EXPECT_EQ(frameOf(s.centre), centre);
    }

    const Split s(DCSplitViewController::Horizontal, Side::LeftOrTop, 274);
    s.showSide(true);
    s.split->setCenterVC(nullptr);
    s.split->setLeftOrTopVC(nullptr);
    s.split->setRightOrBottomVC(nullptr);
    EXPECT_EQ(s.split->centerVC(), s.centre);
    EXPECT_EQ(s.split->leftOrTopVC(), s.side);
    EXPECT_FALSE(s.split->rightOrBottomVC());
    s.split->close(); // the panes stay
    EXPECT_EQ(s.split->centerVC(), s.centre);
    EXPECT_EQ(frameOf(s.centre), QRectF(274, 0, 726, 600));
}

TEST_F(desktopWindowTest, offsetChangesMoveTheCentreOnlyWhileThePaneIsShown)
{
    struct Case
    {
        const char* name;
        int orientation;
        Side side;
        double from;
        double to;
        bool shown;
        QRectF sideAfter;
        QRectF centreAfter;
    };
    const Case cases[] = {
        {"no change", DCSplitViewController::Vertical, Side::LeftOrTop, 64, 64, true, {0, 536, 1000, 64},
         {0, 0, 1000, 536}},
        {"shown top grows", DCSplitViewController::Vertical, Side::LeftOrTop, 64, 100, true, {0, 500, 1000, 100},
         {0, 0, 1000, 500}},
        {"hidden top grows", DCSplitViewController::Vertical, Side::LeftOrTop, 64, 100, false, {0, 500, 1000, 100},
         {0, 0, 1000, 600}},
        {"shown left narrows", DCSplitViewController::Horizontal, Side::LeftOrTop, 274, 200, true,
         {0, 0, 200, 600}, {200, 0, 800, 600}},
        {"hidden right grows", DCSplitViewController::Horizontal, Side::RightOrBottom, 100, 150, false,
         {850, 0, 150, 600}, {0, 0, 1000, 600}},
        {"shown bottom grows", DCSplitViewController::Vertical, Side::RightOrBottom, 80, 90, true, {0, 0, 1000, 90},
         {0, 90, 1000, 510}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Split s(c.orientation, c.side, c.from);
        s.showSide(c.shown);
        s.setOffset(c.to);
        EXPECT_EQ(frameOf(s.side), c.sideAfter);
        EXPECT_EQ(frameOf(s.centre), c.centreAfter);
        EXPECT_EQ(OBLViewFrame::bounds(s.side->view()), QRectF(QPointF(0, 0), c.sideAfter.size()));
    }
}

TEST_F(desktopWindowTest, aCentrePutInWhileASidePaneIsHiddenTakesThatPanesRoom)
{
    const Split s(DCSplitViewController::Vertical, Side::LeftOrTop, 64);
    s.split->setRightOrBottomVCOffset(80);
    const Pane bottom = pane();
    s.split->setRightOrBottomVC(bottom);
    s.split->showHideRightOrBottomViewController(false, false);
    // The top stays hidden, the bottom shows.
    const Pane centre = pane();
    s.split->setCenterVC(centre);
    EXPECT_EQ(frameOf(centre), QRectF(0, 80, 1000, 520));
    EXPECT_EQ(s.centre->view()->parentWidget(), nullptr);
}
