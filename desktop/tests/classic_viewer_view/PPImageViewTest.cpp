// The view without a context (never shown): turning a fitted image, the
// arrow keys and the cursor on the manual clock, the grip's corner, the
// mouse handed to the tool and the right button to the context menu, and
// the image's notifications passed on.
#include "ViewFixtures.h"

#include "OBLMainThread.h"
#include "OBLManualClock.h"
#include "OBLSingleton.h"
#include "PPEditingTool.h"
#include "PPMoveTool.h"

#include <QStringList>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace viewviewtest;

namespace {

class PPImageViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        clock = std::make_shared<OBLManualClock>();
        OBLSingleton<OBLClock>::replace(clock);
    }
    void TearDown() override
    {
        OBLMainThread::runPending();
        OBLSingleton<OBLClock>::replace(nullptr);
    }

    std::shared_ptr<OBLManualClock> clock;
};

class RecordingTool final : public PPEditingTool
{
public:
    using PPEditingTool::PPEditingTool;
    void begin() override { events << QStringLiteral("begin"); }
    void end() override { events << QStringLiteral("end"); }
    void mouseDownAt(QPointF point) override
    {
        PPEditingTool::mouseDownAt(point);
        events << QStringLiteral("down %1,%2").arg(point.x()).arg(point.y());
    }
    void mouseDoubleClickedAt(QPointF point) override
    {
        PPEditingTool::mouseDoubleClickedAt(point);
        events << QStringLiteral("double %1,%2").arg(point.x()).arg(point.y());
    }
    void mouseUpAt(QPointF point) override
    {
        PPEditingTool::mouseUpAt(point);
        events << QStringLiteral("up %1,%2").arg(point.x()).arg(point.y());
    }
    void mouseMovedTo(QPointF point, QPointF relative) override
    {
        events << QStringLiteral("moved %1,%2 by %3,%4").arg(point.x()).arg(point.y()).arg(relative.x()).arg(relative.y());
    }
    void mouseDraggedTo(QPointF point, QPointF relative) override
    {
        events << QStringLiteral("dragged %1,%2 by %3,%4").arg(point.x()).arg(point.y()).arg(relative.x()).arg(relative.y());
    }
    std::optional<Qt::CursorShape> cursor() const override { return Qt::PointingHandCursor; }

    QStringList events;
};

class RecordingViewDelegate final : public PPImageViewDelegate, public PPImageViewContextMenuDelegate
{
public:
    void ppImageViewImageDidChange(PPImageView*, PPImage*) override { events << QStringLiteral("change"); }
    void ppImageViewImageSizeDidChange(PPImageView*, PPImage*) override { events << QStringLiteral("size"); }
    void ppImageViewImagePropertiesDidChange(PPImageView*, PPImage*) override { events << QStringLiteral("properties"); }
    void contextMenu(PPImageView*, QMouseEvent* event) override
    {
        events << QStringLiteral("menu %1,%2").arg(event->position().x()).arg(event->position().y());
    }

    QStringList events;
};

TEST_F(PPImageViewTest, turningAFittedImageKeepsItFitted)
{
    auto view = viewOfSize(800, 500);
    view->setImage(sizedImage(4000, 3000));
    view->image()->setCorrectOrientation(1);
    view->zoomToFit();
    EXPECT_EQ(view->imageRect(), QRect(66, 0, 667, 500));

    view->rotateRight();
    EXPECT_EQ(view->image()->orientation(), 6u);
    EXPECT_EQ(view->imageRect(), QRect(212, 0, 375, 500));
    view->rotateRight();
    EXPECT_EQ(view->image()->orientation(), 3u);
    EXPECT_EQ(view->imageRect(), QRect(66, 0, 667, 500));
    EXPECT_TRUE(view->model().isFitin);

    // Not fitted: a turn keeps the zoom factor.
    view->zoom(0.1);
    view->rotateLeft();
    EXPECT_EQ(view->image()->orientation(), 6u);
    EXPECT_EQ(view->imageRect().size(), QSize(300, 400));
    EXPECT_FALSE(view->model().isFitin);
}

TEST_F(PPImageViewTest, holdingAnArrowScrollsFifteenHundredPointsASecondOnTheClock)
{
    struct Case { int imageWidth; int least, most; };
    // A wide image takes the sum of the steps; a narrower one stops at its edge.
    const Case cases[] = {{4000, 725, 750}, {1000, 600, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imageWidth);
        auto view = viewOfSize(400, 300);
        view->setImage(sizedImage(c.imageWidth, 300));
        view->zoomToActual();
        ASSERT_EQ(view->model().x, 0);

        key(*view, QEvent::KeyPress, Qt::Key_Right);
        EXPECT_TRUE(view->isScrolling());
        EXPECT_TRUE(view->isLowQuality());
        clock->advance(250ms);
        // The key repeats while held; the scrolling goes on undisturbed.
        key(*view, QEvent::KeyRelease, Qt::Key_Right, true);
        key(*view, QEvent::KeyPress, Qt::Key_Right, true);
        clock->advance(250ms);
        key(*view, QEvent::KeyRelease, Qt::Key_Right);
        EXPECT_FALSE(view->isScrolling());
        EXPECT_FALSE(view->isLowQuality());
        const int scrolled = view->model().x;
        EXPECT_GE(scrolled, c.least);
        EXPECT_LE(scrolled, c.most);
        // Each step is a whole number of points a sixtieth long.
        if (c.imageWidth == 4000) {
            EXPECT_EQ(scrolled % 25, 0);
        }
        clock->advance(1s);
        EXPECT_EQ(view->model().x, scrolled);

        // Up and left together go back towards the origin.
        key(*view, QEvent::KeyPress, Qt::Key_Left);
        key(*view, QEvent::KeyPress, Qt::Key_Up);
        clock->advance(2s);
        key(*view, QEvent::KeyRelease, Qt::Key_Up);
        EXPECT_TRUE(view->isScrolling());
        key(*view, QEvent::KeyRelease, Qt::Key_Left);
        EXPECT_EQ(QPoint(view->model().x, view->model().y), QPoint(0, 0));
    }
}

TEST_F(PPImageViewTest, aWheelNotchScrollsTwentyFourPoints)
{
    auto view = viewOfSize(400, 300);
    view->setImage(sizedImage(4000, 3000));
    view->zoomToActual();
    view->setFocus(QPointF(1000, 1000));
    ASSERT_EQ(QPoint(view->model().x, view->model().y), QPoint(800, 850));
    struct Case { QPoint angleDelta; QPoint position; };
    // Up a notch goes towards the top; a left tilt towards the left edge.
    const Case cases[] = {{{0, 120}, {800, 826}}, {{0, -240}, {800, 874}}, {{120, 0}, {776, 874}},
                          {{0, 60}, {776, 862}}};
    for (const Case& c : cases) {
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), c.angleDelta, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view.get(), &event);
        EXPECT_EQ(QPoint(view->model().x, view->model().y), c.position)
            << c.angleDelta.x() << "," << c.angleDelta.y();
    }
}

TEST_F(PPImageViewTest, theGripsCornerIsOutsideTheToolsArea)
{
    for (const bool grip : {false, true}) {
        SCOPED_TRACE(grip);
        auto view = viewOfSize(400, 300);
        view->setImage(sizedImage(400, 300));
        view->zoomToFit();
        view->setTool(PPEditingTool::toolForView<PPMoveTool>(view.get()));
        view->setDrawResizeCorner(grip);
        move(*view, QPointF(200, 150));
        EXPECT_EQ(view->cursor().shape(), Qt::OpenHandCursor);
        struct Probe { QPointF point; bool inCorner; };
        for (const Probe& p : {Probe{{399, 299}, true}, Probe{{386, 286}, true}, Probe{{384, 299}, false},
                               Probe{{399, 284}, false}}) {
            move(*view, QPointF(200, 150));
            move(*view, p.point);
            const bool outside = grip && p.inCorner;
            EXPECT_EQ(view->cursor().shape(), outside ? Qt::ArrowCursor : Qt::OpenHandCursor)
                << p.point.x() << "," << p.point.y();
        }
        // While the button is held the pointer counts as inside anywhere.
        press(*view, QPointF(200, 150));
        EXPECT_EQ(view->cursor().shape(), Qt::ClosedHandCursor);
        drag(*view, QPointF(399, 299));
        EXPECT_EQ(view->cursor().shape(), Qt::ClosedHandCursor);
        release(*view, QPointF(399, 299));
    }
}

TEST_F(PPImageViewTest, theMouseGoesToTheToolAndTheRightButtonToTheContextMenu)
{
    auto view = viewOfSize(400, 300);
    RecordingViewDelegate delegate;
    view->setContextMenuDelegate(&delegate);
    auto tool = PPEditingTool::toolForView<RecordingTool>(view.get());
    view->setTool(tool);
    view->setTool(tool);
    // Installed once, and told where the pointer is.
    EXPECT_EQ(tool->events.count(QStringLiteral("begin")), 1);
    EXPECT_EQ(tool->events.first(), QStringLiteral("begin"));
    tool->events.clear();

    move(*view, QPointF(10, 20));
    move(*view, QPointF(13, 16));
    press(*view, QPointF(13, 16));
    EXPECT_TRUE(view->isLowQuality());
    EXPECT_TRUE(tool->isClicking());
    drag(*view, QPointF(20, 30));
    release(*view, QPointF(20, 30));
    EXPECT_FALSE(view->isLowQuality());
    sendMouse(*view, QEvent::MouseButtonDblClick, QPointF(20, 30), Qt::LeftButton, Qt::LeftButton);
    release(*view, QPointF(20, 30));
    press(*view, QPointF(5, 6), Qt::RightButton);
    EXPECT_EQ(tool->events, (QStringList{QStringLiteral("moved 10,20 by 0,0"), QStringLiteral("moved 13,16 by 3,-4"),
                                         QStringLiteral("down 13,16"), QStringLiteral("dragged 20,30 by 7,14"),
                                         QStringLiteral("up 20,30"), QStringLiteral("double 20,30"),
                                         QStringLiteral("up 20,30")}));
    EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(delegate.events, QStringList{QStringLiteral("menu 5,6")});

    view->setTool(nullptr);
    EXPECT_EQ(tool->events.last(), QStringLiteral("end"));
    EXPECT_EQ(view->tool(), nullptr);
}

TEST_F(PPImageViewTest, theCursorHidesTwoSecondsAfterTheMouseStops)
{
    auto view = viewOfSize(400, 300);
    view->setCursorShouldHide(true);
    EXPECT_TRUE(view->isCursorHidden());
    EXPECT_EQ(view->cursor().shape(), Qt::BlankCursor);
    move(*view, QPointF(10, 10));
    EXPECT_FALSE(view->isCursorHidden());
    clock->advance(1500ms);
    move(*view, QPointF(12, 10));
    clock->advance(1500ms);
    EXPECT_FALSE(view->isCursorHidden());
    clock->advance(500ms);
    EXPECT_TRUE(view->isCursorHidden());

    move(*view, QPointF(14, 10));
    view->setCursorShouldHide(false);
    clock->advance(5s);
    EXPECT_FALSE(view->isCursorHidden());
    EXPECT_NE(view->cursor().shape(), Qt::BlankCursor);
}

TEST_F(PPImageViewTest, theImagesNotificationsArePassedOnAndTheOldImageLetGo)
{
    auto view = viewOfSize(400, 300);
    RecordingViewDelegate delegate;
    view->setDelegate(&delegate);
    std::shared_ptr<PPImage> first = sizedImage(40, 30);
    view->setImage(first);
    EXPECT_EQ(first->delegate(), view.get());
    first->setOrientation(6);
    first->setOrientation(3);
    EXPECT_EQ(delegate.events, (QStringList{QStringLiteral("size"), QStringLiteral("properties"),
                                            QStringLiteral("size"), QStringLiteral("properties")}));
    first->triggerChangeAction();
    EXPECT_EQ(delegate.events.last(), QStringLiteral("change"));

    std::shared_ptr<PPImage> second = sizedImage(40, 30);
    view->setImage(second);
    EXPECT_EQ(first->delegate(), nullptr);
    EXPECT_EQ(second->delegate(), view.get());
    view.reset();
    EXPECT_EQ(second->delegate(), nullptr);
}

} // namespace
