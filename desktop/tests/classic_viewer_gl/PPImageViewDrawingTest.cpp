// The image view drawn by OpenGL in a window on an X server with Mesa's
// software renderer: a photo centred on the page's white background, the
// crop tool's dimmed bands over exactly the image outside its rectangle,
// its outline, and the resize grip.
#include "PPCropTool.h"
#include "PPImageIOImage.h"
#include "PPImageView.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

int shadeAt(const QImage& frame, int x, int y)
{
    return qGreen(frame.pixel(x, y));
}

// A picture of one colour saved in the folder; its path (empty when it
// could not be saved).
QString savedPicture(const QTemporaryDir& dir, QSize size, QColor colour, const QString& name)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = dir.filePath(name);
    return picture.save(path) ? path : QString();
}

TEST(PPImageViewDrawingTest, cropBandsDimTheImageOutsideTheRectangle)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = savedPicture(dir, {160, 120}, QColor(200, 200, 200), QStringLiteral("grey.png"));
    ASSERT_FALSE(path.isEmpty());

    PPImageView view;
    view.resize(240, 160);
    view.setBackgroundColor(Qt::white);
    view.setDrawResizeCorner(true);
    std::shared_ptr<PPImage> image = PPImageIOImage::initWithFile(path);
    ASSERT_EQ(image->width(), 160);
    view.setImage(image);
    view.zoomToActual();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 60000));
    if (!view.gl())
        GTEST_SKIP() << "no OpenGL 2.1 context can be made here";

    // 2:2, the largest square: image pixels (20, 0) ... (140, 120), in the
    // view (60, 20) ... (180, 140), the image at (40, 20).
    auto tool = PPEditingTool::toolForView<PPCropTool>(&view);
    view.setTool(tool);
    tool->setCrop(2, 2);
    ASSERT_EQ(tool->croppingRect(), QRect(20, 0, 120, 120));
    ASSERT_EQ(view.imageRect(), QRect(40, 20, 160, 120));

    const QImage frame = view.copyGLtoQuartz().convertToFormat(QImage::Format_RGB32);
#ifdef ORBILO_VIEWER_SCREENSHOTS
    QDir().mkpath(QStringLiteral(ORBILO_VIEWER_SCREENSHOTS));
    frame.save(QStringLiteral(ORBILO_VIEWER_SCREENSHOTS "/viewer-crop-bands.png"));
#endif
    ASSERT_EQ(frame.size(), QSize(240, 160));

    struct Probe { QPoint point; int least, most; const char* what; };
    const Probe probes[] = {
        {{100, 60}, 198, 202, "inside the rectangle"},
        {{150, 110}, 198, 202, "inside the rectangle"},
        {{45, 40}, 97, 103, "left band"},
        {{55, 130}, 97, 103, "left band"},
        {{190, 40}, 97, 103, "right band"},
        {{195, 135}, 97, 103, "right band"},
        {{20, 80}, 255, 255, "background left of the image"},
        {{120, 10}, 255, 255, "background above the image"},
        {{120, 150}, 255, 255, "background below the image"},
        {{220, 80}, 255, 255, "background right of the image"},
    };
    for (const Probe& p : probes) {
        const int shade = shadeAt(frame, p.point.x(), p.point.y());
        EXPECT_GE(shade, p.least) << p.what << " at " << p.point.x() << "," << p.point.y();
        EXPECT_LE(shade, p.most) << p.what << " at " << p.point.x() << "," << p.point.y();
    }
    // The bands stop exactly at the image's edges and the rectangle's.
    EXPECT_EQ(shadeAt(frame, 39, 60), 255);
    EXPECT_NEAR(shadeAt(frame, 40, 60), 100, 3);
    EXPECT_NEAR(shadeAt(frame, 199, 60), 100, 3);
    EXPECT_EQ(shadeAt(frame, 200, 60), 255);
    EXPECT_NEAR(shadeAt(frame, 57, 60), 100, 3);
    EXPECT_NEAR(shadeAt(frame, 62, 60), 200, 2);
    // The outline in the tool's green, two points wide: along the left
    // edge both columns; along the top only the lower row, the upper one
    // lying outside the image, where nothing is drawn.
    for (const QPoint point : {QPoint(59, 60), QPoint(60, 60), QPoint(100, 20)}) {
        const QRgb outline = frame.pixel(point);
        EXPECT_NEAR(qRed(outline), 148, 3) << point.x() << "," << point.y();
        EXPECT_NEAR(qGreen(outline), 201, 3) << point.x() << "," << point.y();
        EXPECT_NEAR(qBlue(outline), 77, 3) << point.x() << "," << point.y();
    }
    EXPECT_EQ(shadeAt(frame, 100, 19), 255);
    // The grip's ridges darken the bottom-right corner only.
    int darkInCorner = 0;
    for (int y = 144; y < 160; ++y)
        for (int x = 224; x < 240; ++x)
            darkInCorner += shadeAt(frame, x, y) < 200;
    EXPECT_GT(darkInCorner, 10);
    EXPECT_EQ(shadeAt(frame, 226, 146), 255);

    view.setTool(nullptr);
}

// The view's context goes when the view leaves the window it was drawn in
// (the quit's end of the windows, a reparenting): the view lets go of that
// context's functions, and its end later calls none of them (it called the
// grip texture's delete through the gone context's table, and the program
// crashed as it quit).
TEST(PPImageViewDrawingTest, aViewWhoseContextWentForgetsItsFunctionsAndEndsCleanly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = savedPicture(dir, {64, 48}, QColor(90, 140, 200), QStringLiteral("blue.png"));
    ASSERT_FALSE(path.isEmpty());

    QWidget window;
    window.resize(200, 140);
    auto* view = new PPImageView(&window);
    view->resize(200, 140);
    view->setDrawResizeCorner(true);
    view->setImage(PPImageIOImage::initWithFile(path));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    // The first frame makes the context.
    view->copyGLtoQuartz();
    if (!view->gl())
        GTEST_SKIP() << "no OpenGL 2.1 context can be made here";

    QWidget elsewhere; // never shown: no context here
    view->setParent(&elsewhere);
    EXPECT_EQ(view->gl(), nullptr);
    delete view;

    // A view drawn again in a new window makes its functions anew.
    auto* again = new PPImageView(&elsewhere);
    again->resize(200, 140);
    again->setImage(PPImageIOImage::initWithFile(path));
    elsewhere.resize(200, 140);
    elsewhere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere, 60000));
    again->copyGLtoQuartz();
    EXPECT_NE(again->gl(), nullptr);
}

} // namespace
