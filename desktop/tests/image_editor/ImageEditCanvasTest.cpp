// The canvas offscreen: drags of QTest-style mouse events move and resize
// the crop; the grabbed canvas shows the image, 50 % black outside the crop,
// the border in (40, 175, 255) and its anchors; the editor's pan.
#include "ImageEditorTestSupport.h"

#include "DCImageCropTool.h"

#include <QLabel>

using namespace imageeditortest;

namespace {

const QRgb photo = qRgb(200, 100, 60);
const QRgb dimmed = qRgb(100, 50, 30);
const QRgb border = qRgb(40, 175, 255);
const QRgb white = qRgb(255, 255, 255);

class imageEditCanvas : public testing::Test
{
protected:
    void SetUp() override
    {
        // 400 x 300 fitted into a 500 x 400 canvas at scale 1: the image
        // lies at (50, 50) to (450, 350) in y-up points, and so in widget
        // coordinates too.
        image = editableImage(solidPicture(folder, QStringLiteral("canvas.png"), {400, 300}, photo));
        editor = editorOn({500, 400}, image);
        crop = DCImageEditTool::initWithEditableImage<DCImageCropTool>(image);
        editor->addEditTool(crop);
        editor->fitin();
        editor->activeEditToolByClass<DCImageCropTool>();
    }

    QImage shot() { return editor->canvas()->grab().toImage(); }
    // A y-up canvas point as a widget position.
    QPoint at(double x, double y) const { return QPoint(int(x), int(400 - y)); }

    QTemporaryDir folder;
    std::shared_ptr<DCEditableImage> image;
    std::shared_ptr<DCImageEditViewController> editor;
    std::shared_ptr<DCImageCropTool> crop;
};

} // namespace

TEST_F(imageEditCanvas, dragsResizeAndMoveTheCropInsideTheImage)
{
    shot();
    ASSERT_EQ(image->visiableRect(), QRectF(50, 50, 400, 300));
    ASSERT_EQ(crop->cropRect(), QRectF(50, 50, 400, 300));
    EXPECT_FALSE(crop->isEdited());

    // The top-left corner (50, 350) dragged in to (150, 300): the bottom
    // right stays.
    drag(editor->canvas(), at(50, 350), at(150, 300));
    EXPECT_EQ(crop->cropRect(), QRectF(150, 50, 300, 250));
    EXPECT_TRUE(crop->isEdited());
    EXPECT_EQ(editor->cropDescriptionTextField()->text(), QStringLiteral("300 x 250"));

    // A press inside moves it: 40 left and 30 up, then far to the right,
    // where the image's edge stops it.
    drag(editor->canvas(), at(300, 200), at(260, 230));
    EXPECT_EQ(crop->cropRect(), QRectF(110, 80, 300, 250));
    drag(editor->canvas(), at(300, 200), at(600, 200));
    EXPECT_EQ(crop->cropRect(), QRectF(150, 80, 300, 250));

    // The bottom-right corner past the image's bottom edge stops there.
    drag(editor->canvas(), at(450, 80), at(400, 10));
    EXPECT_EQ(crop->cropRect(), QRectF(150, 50, 250, 280));

    // The crop in the edited image's pixels, as the crop save takes it.
    EXPECT_EQ(editor->cropRectInEditedPixels(), QRectF(100, 0, 250, 280));

    // A press outside the crop is nobody's: no pan while dragging is not
    // allowed.
    drag(editor->canvas(), at(5, 5), at(50, 50));
    EXPECT_EQ(crop->cropRect(), QRectF(150, 50, 250, 280));
    EXPECT_EQ(image->translateX(), 0);
}

TEST_F(imageEditCanvas, theGrabShowsTheDimmingTheBorderAndTheAnchors)
{
    shot();
    crop->setCropRect(QRectF(150, 100, 200, 150));
    const QImage picture = shot();
    struct Probe
    {
        const char* what;
        QPointF point; // y-up
        QRgb colour;
    };
    const Probe probes[] = {
        {"beside the image", {20, 200}, white},
        {"left of the crop", {100, 200}, dimmed},
        {"below the crop", {250, 70}, dimmed},
        {"above the crop", {250, 300}, dimmed},
        {"right of the crop", {400, 200}, dimmed},
        {"inside the crop", {250, 175}, photo},
        {"the left border", {150, 175}, border},
        // The 2-point stroke lies half outside the crop.
        {"the left border's outer half", {149, 180}, border},
        {"the bottom border's outer half", {250, 100}, border},
        {"the top border", {250, 250}, border},
        {"the top-left anchor", {154, 246}, border},
        {"the bottom-right anchor", {346, 104}, border},
        // A free crop has its edge midpoints as anchors too.
        {"the left edge anchor", {154, 175}, border},
        {"the top edge anchor", {250, 246}, border},
    };
    for (const Probe& probe : probes) {
        const QPoint pixel = at(probe.point.x(), probe.point.y());
        EXPECT_TRUE(near(picture.pixel(pixel), probe.colour))
            << probe.what << ": " << std::hex << picture.pixel(pixel);
    }

    // A fixed ratio has corner anchors only.
    crop->setType(DCImageCropTool::crop4x3);
    const QImage fixed = shot();
    EXPECT_TRUE(near(fixed.pixel(at(154, 175)), photo));
    EXPECT_TRUE(near(fixed.pixel(at(154, 246)), border));

    // Without an active tool only the image shows.
    editor->activeEditToolByClass(nullptr);
    const QImage plain = shot();
    EXPECT_TRUE(near(plain.pixel(at(100, 200)), photo));
    EXPECT_TRUE(near(plain.pixel(at(150, 175)), photo));
}

TEST_F(imageEditCanvas, aPanMovesTheImageWhenAllowed)
{
    editor->activeEditToolByClass(nullptr);
    editor->setAllowDragImage(true);
    shot();
    // Outside the image no pan starts.
    drag(editor->canvas(), at(20, 200), at(60, 180));
    EXPECT_EQ(image->translateX(), 0);
    // On it the image follows the mouse: right 30, up 20 in y-up points.
    drag(editor->canvas(), at(200, 200), at(230, 220));
    EXPECT_EQ(image->translateX(), 30);
    EXPECT_EQ(image->translateY(), 20);
    EXPECT_FALSE(editor->canDragImage());
    const QImage moved = shot();
    EXPECT_EQ(image->visiableRect(), QRectF(80, 70, 400, 300));
    EXPECT_TRUE(near(moved.pixel(at(60, 200)), white));
    EXPECT_TRUE(near(moved.pixel(at(470, 360)), photo));
}
