// The crop rectangle on a view that is never shown: the largest rectangle
// of a ratio, the grab areas around its edges, edge drags and moves
// clamped to the image, and a press outside that changes nothing.
#include "ViewFixtures.h"

#include "OBLMainThread.h"
#include "PPCropTool.h"

#include <gtest/gtest.h>

using namespace viewviewtest;

namespace {

// A 400 x 300 image at actual size in the middle of an 800 x 600 view: view
// point (200 + x, 150 + y) is image pixel (x, y).
struct CropFixture
{
    CropFixture(int imageWidth = 400, int imageHeight = 300)
    {
        view->setImage(sizedImage(imageWidth, imageHeight));
        view->zoomToActual();
        tool = PPEditingTool::toolForView<PPCropTool>(view.get());
        view->setTool(tool);
    }
    ~CropFixture() { OBLMainThread::runPending(); }

    // A drag from one view point to another, pressed, moved and released.
    void dragFromTo(QPointF from, QPointF to)
    {
        move(*view, from);
        press(*view, from);
        drag(*view, to);
        release(*view, to);
    }

    std::unique_ptr<PPImageView> view = viewOfSize(800, 600);
    std::shared_ptr<PPCropTool> tool;
};

TEST(PPCropToolTest, aRatioGivesItsLargestRectangleCentred)
{
    struct Case { QSize image; float mul, div; QRect expected; };
    const Case cases[] = {
        {{4000, 3000}, 16, 9, {0, 375, 4000, 2250}},
        {{3000, 4000}, 210, 297, {86, 0, 2828, 4000}},
        {{4000, 3000}, 2, 3, {1000, 0, 2000, 3000}},
        {{3000, 4000}, 16, 9, {0, 1157, 3000, 1687}},
        {{4000, 1000}, 16, 9, {1112, 0, 1777, 1000}},
        {{1000, 3000}, 1, 2, {0, 500, 1000, 2000}},
        {{3000, 1000}, 2, 3, {1167, 0, 666, 1000}},
        {{1000, 3000}, 16, 9, {0, 1219, 1000, 562}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mul << ":" << c.div << " on " << c.image.width());
        CropFixture fixture(c.image.width(), c.image.height());
        EXPECT_EQ(fixture.tool->croppingRect(), QRect(QPoint(0, 0), c.image));
        fixture.tool->setCrop(c.mul, c.div);
        EXPECT_EQ(fixture.tool->croppingRect(), c.expected);
        // Back to a free ratio, a changed rectangle stays.
        fixture.tool->setCrop(0, 0);
        EXPECT_EQ(fixture.tool->croppingRect(), c.expected);
    }
}

TEST(PPCropToolTest, theGrabAreasLieAroundTheEdgesAndTheTopOrBottomWinsAtCorners)
{
    CropFixture fixture;
    fixture.tool->setCrop(4, 3);
    // The whole image: view rectangle (200, 150) ... (600, 450).
    struct Probe { QPointF point; int area; Qt::CursorShape cursor; };
    const Probe probes[] = {
        {{400, 300}, PPCropTool::Inside, Qt::OpenHandCursor},
        {{400, 143}, PPCropTool::TopEdge, Qt::SizeVerCursor},
        {{400, 157}, PPCropTool::TopEdge, Qt::SizeVerCursor},
        {{400, 158}, PPCropTool::Inside, Qt::OpenHandCursor},
        {{400, 449}, PPCropTool::BottomEdge, Qt::SizeVerCursor},
        {{195, 300}, PPCropTool::LeftEdge, Qt::SizeHorCursor},
        {{605, 300}, PPCropTool::RightEdge, Qt::SizeHorCursor},
        {{196, 146}, PPCropTool::TopEdge, Qt::SizeVerCursor},
        {{604, 454}, PPCropTool::BottomEdge, Qt::SizeVerCursor},
        {{400, 141}, PPCropTool::Outside, Qt::ArrowCursor},
        {{608, 300}, PPCropTool::Outside, Qt::ArrowCursor},
        {{50, 50}, PPCropTool::Outside, Qt::ArrowCursor},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.point.x() << "," << p.point.y());
        EXPECT_EQ(fixture.tool->findAreaForPosition(p.point), p.area);
        move(*fixture.view, p.point);
        EXPECT_EQ(fixture.tool->area(), p.area);
        EXPECT_EQ(fixture.view->cursor().shape(), p.cursor);
    }
}

TEST(PPCropToolTest, dragsStayWithinTheImage)
{
    struct Case
    {
        const char* name;
        QPointF from, to;
        QRect expected;
    };
    // From the free rectangle (100, 50, 200, 150): view (300, 200) ... (500, 350).
    const Case cases[] = {
        {"top edge above the image", {400, 200}, {400, 20}, {100, 0, 200, 200}},
        {"top edge down", {400, 202}, {400, 252}, {100, 100, 200, 100}},
        {"bottom edge below the image", {400, 349}, {400, 590}, {100, 50, 200, 250}},
        {"left edge past the right one", {300, 300}, {550, 300}, {299, 50, 52, 150}},
        {"right edge out on the right", {500, 300}, {790, 300}, {100, 50, 300, 150}},
        {"moved past the right edge", {400, 300}, {750, 310}, {200, 60, 200, 150}},
        {"moved past the top left", {400, 300}, {10, 10}, {0, 0, 200, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CropFixture fixture;
        // Place the rectangle by its four edges, as a user would.
        fixture.dragFromTo({200, 300}, {300, 300});
        fixture.dragFromTo({599, 300}, {499, 300});
        fixture.dragFromTo({400, 150}, {400, 200});
        fixture.dragFromTo({400, 449}, {400, 349});
        ASSERT_EQ(fixture.tool->croppingRect(), QRect(100, 50, 200, 150));
        fixture.dragFromTo(c.from, c.to);
        EXPECT_EQ(fixture.tool->croppingRect(), c.expected);
        EXPECT_EQ(fixture.tool->mode(), PPCropTool::None);
        EXPECT_FALSE(fixture.tool->isClicking());
    }
}

TEST(PPCropToolTest, dragsAtARatioKeepItAndStayWithinTheImage)
{
    CropFixture fixture;
    fixture.tool->setCrop(4, 3);
    ASSERT_EQ(fixture.tool->croppingRect(), QRect(0, 0, 400, 300));
    struct Step { const char* name; QPointF from, to; QRect expected; };
    const Step steps[] = {
        {"bottom edge up", {400, 449}, {400, 349}, {0, 0, 266, 200}},
        {"bottom edge down past the image", {400, 349}, {400, 590}, {0, 0, 400, 300}},
        {"left edge in", {200, 300}, {300, 300}, {100, 0, 300, 225}},
        {"bottom edge past the bottom, held by the right side", {400, 374}, {400, 590}, {100, 0, 300, 225}},
        {"moved down to the bottom", {450, 300}, {450, 500}, {100, 75, 300, 225}},
        {"left edge out, held by the bottom", {300, 300}, {100, 300}, {0, 75, 300, 225}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        fixture.dragFromTo(step.from, step.to);
        EXPECT_EQ(fixture.tool->croppingRect(), step.expected);
    }
}

TEST(PPCropToolTest, aPressOutsideChangesNothing)
{
    CropFixture fixture;
    fixture.dragFromTo({400, 150}, {400, 250});
    const QRect before = fixture.tool->croppingRect();
    ASSERT_EQ(before, QRect(0, 100, 400, 200));
    fixture.dragFromTo({400, 160}, {400, 500});
    fixture.dragFromTo({700, 500}, {300, 200});
    EXPECT_EQ(fixture.tool->croppingRect(), before);
    move(*fixture.view, QPointF(700, 500));
    EXPECT_EQ(fixture.view->cursor().shape(), Qt::ArrowCursor);
}

} // namespace
