// Where the zoomed image lies in the view: centring, zoom, fit, focus,
// clamping and the wheel, on plain values.
#include "PPImageViewModel.h"

#include <gtest/gtest.h>

namespace {

PPImageViewModel viewOf(int width, int height)
{
    PPImageViewModel model;
    model.width = width;
    model.height = height;
    return model;
}

TEST(PPImageViewModelTest, aSmallImageIsCentredAndALargeOneFillsAndScrolls)
{
    PPImageViewModel model = viewOf(800, 600);
    const QSize image(400, 300);
    model.zoom(1.0, image);
    EXPECT_EQ(model.imageRect(image), QRect(200, 150, 400, 300));
    EXPECT_EQ(model.imageRect(QSize()), QRect());

    // From the centred image to four times its size: the image's middle
    // stays in the middle of the view.
    model.zoom(4.0, image);
    EXPECT_EQ(QSize(model.imgwidth, model.imgheight), QSize(1600, 1200));
    EXPECT_EQ(QPoint(model.x, model.y), QPoint(400, 300));
    EXPECT_EQ(model.imageRect(image), QRect(-400, -300, 1600, 1200));
    EXPECT_TRUE(model.imageRect(image).contains(QRect(0, 0, 800, 600)));
    EXPECT_EQ(model.focus(), QPoint(800, 600));
    EXPECT_DOUBLE_EQ(model.zoomValue, 4.0);

    EXPECT_TRUE(model.scrollBy(100, -50));
    EXPECT_EQ(model.imageRect(image).topLeft(), QPoint(-500, -250));
    // The wheel: 24 points a unit, towards the top for a positive y.
    EXPECT_TRUE(model.scrollWheel(0, 1.0));
    EXPECT_EQ(model.y, 250 - 24);
    EXPECT_TRUE(model.scrollWheel(-0.5, 0));
    EXPECT_EQ(model.x, 512);
}

TEST(PPImageViewModelTest, fittingTakesTheSmallerFactorAndEnlargesSmallImages)
{
    struct Case { QSize view, image, zoomed; QPoint origin; };
    const Case cases[] = {
        {{800, 500}, {4000, 3000}, {667, 500}, {66, 0}},
        {{800, 500}, {3000, 4000}, {375, 500}, {212, 0}},
        {{800, 600}, {200, 100}, {800, 400}, {0, 100}},
        {{800, 600}, {0, 0}, {0, 0}, {400, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.image.width() << "x" << c.image.height());
        PPImageViewModel model = viewOf(c.view.width(), c.view.height());
        model.zoomToFit(c.image);
        EXPECT_TRUE(model.isFitin);
        EXPECT_EQ(QSize(model.imgwidth, model.imgheight), c.zoomed);
        EXPECT_EQ(model.imageRect(c.image).topLeft(), c.origin);
        model.zoom(1.0, c.image);
        EXPECT_FALSE(model.isFitin);
    }
    PPImageViewModel model = viewOf(800, 500);
    model.zoomToFit({4000, 3000});
    EXPECT_FLOAT_EQ(float(model.zoomValue), 500.0f / 3000.0f);
}

TEST(PPImageViewModelTest, theScrollPositionStaysWithinTheZoomedImage)
{
    struct Case { QPointF focus; QPoint position; };
    // A 1600 x 1200 image in an 800 x 600 view.
    const Case cases[] = {
        {{800, 600}, {400, 300}}, {{0, 0}, {0, 0}},       {{-500, 5000}, {0, 600}},
        {{5000, -1}, {800, 0}},   {{400.9, 300.9}, {0, 0}}, {{1000.7, 700.2}, {600, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.focus.x() << "," << c.focus.y());
        PPImageViewModel model = viewOf(800, 600);
        model.zoom(4.0, {400, 300});
        model.setFocus(c.focus);
        EXPECT_EQ(QPoint(model.x, model.y), c.position);
    }
    // An image smaller than the view never scrolls.
    PPImageViewModel model = viewOf(800, 600);
    model.zoom(1.0, {400, 300});
    EXPECT_FALSE(model.scrollBy(300, 300));
    EXPECT_FALSE(model.scrollWheel(3, 3));
    EXPECT_EQ(QPoint(model.x, model.y), QPoint(0, 0));
}

TEST(PPImageViewModelTest, aNewViewSizeKeepsThePointInTheCentre)
{
    PPImageViewModel model = viewOf(800, 600);
    model.zoom(4.0, {400, 300});
    model.setFocus(QPointF(1000, 700));
    model.setViewSize(400, 300);
    EXPECT_EQ(model.focus(), QPoint(1000, 700));
    EXPECT_EQ(QPoint(model.x, model.y), QPoint(800, 550));
}

TEST(PPImageViewModelTest, matricesMapDisplayedPixelsOntoTheImageRectangleAndBack)
{
    PPImageViewModel model = viewOf(800, 600);
    const QSize image(400, 300);
    model.zoom(2.0, image);
    model.setFocus(QPointF(500, 400));
    const PPMatrix toView = model.imageToViewTransformMatrix(image);
    EXPECT_EQ(PPMatrixApply(toView, {0, 0}), QPointF(model.imageRect(image).topLeft()));
    EXPECT_EQ(PPMatrixApply(toView, {400, 300}), QPointF(model.imageRect(image).bottomRight() + QPoint(1, 1)));
    EXPECT_EQ(PPMatrixApply(model.viewToImageTransformMatrix(image), PPMatrixApply(toView, {123, 45})),
              QPointF(123, 45));
    // No zoomed extent: nothing to invert, the identity.
    EXPECT_EQ(viewOf(800, 600).viewToImageTransformMatrix(image), PPMatrix{});
}

} // namespace
