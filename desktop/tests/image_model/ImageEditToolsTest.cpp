// The edit tools without widgets: the rotate tool's angles, the anchors'
// hit test, and the crop tool's placing, drags, moves and overlay, driven by
// synthetic mouse events in the coordinates of a canvas widget (y down) over
// an editable image drawn on a canvas of known size.
#include "DCEditableImage.h"
#include "DCImageCropTool.h"
#include "DCImageRotateTool.h"
#include "DCImageUtility.h"
#include "OBLNotification.h"

#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class RecordingDelegate : public DCImageEditToolActionDelegate
{
public:
    void imageEditTool(DCImageEditTool*, const QVariantMap& valueChanged) override { values.append(valueChanged); }
    void imageEditToolReseted(DCImageEditTool*) override { ++resets; }

    QList<QVariantMap> values;
    int resets = 0;
};

// An image of the given edited size drawn at scale 1 centred on a canvas of
// the given size, so that its visible rectangle and the canvas height are
// those of a real draw.
std::shared_ptr<DCEditableImage> drawnImage(const QSizeF& size, const QSizeF& canvas)
{
    auto image = std::make_shared<DCEditableImage>();
    image->setOriginImageSize(size);
    image->setRotation(0);
    image->calcVisiableRectInRect(QRectF(QPointF(0, 0), canvas));
    return image;
}

// A y-up canvas point as the canvas widget reports it.
QPointF widgetPoint(const DCEditableImage& image, const QPointF& canvasPoint)
{
    return {canvasPoint.x(), image.canvasRect().height() - canvasPoint.y()};
}

QMouseEvent mouseEvent(QEvent::Type type, const QPointF& widget)
{
    return QMouseEvent(type, widget, widget, Qt::LeftButton,
                       type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
}

// Presses at one canvas point and drags to the others, as a user would.
bool press(DCImageEditTool& tool, const QPointF& canvasPoint)
{
    QMouseEvent event = mouseEvent(QEvent::MouseButtonPress, widgetPoint(*tool.currentImg(), canvasPoint));
    return tool.handleMouseDown(&event);
}

bool dragTo(DCImageEditTool& tool, const QPointF& canvasPoint)
{
    QMouseEvent event = mouseEvent(QEvent::MouseMove, widgetPoint(*tool.currentImg(), canvasPoint));
    return tool.handleMouseDragged(&event);
}

bool release(DCImageEditTool& tool)
{
    QMouseEvent event = mouseEvent(QEvent::MouseButtonRelease, {});
    return tool.handleMouseUp(&event);
}

void expectRectNear(const QRectF& actual, const QRectF& expected, double tolerance = 1e-6)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

QImage whiteCanvas(const QSize& size)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    return canvas;
}

void drawTool(DCImageEditTool& tool, QImage* canvas)
{
    QPainter painter(canvas);
    painter.setTransform(DCImageUtility::yUpTransform(canvas->height()));
    tool.drawWithContext(&painter, QRectF(QPointF(0, 0), QSizeF(canvas->size())));
}

bool near(QRgb actual, QRgb expected, int tolerance = 3)
{
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance
        && std::abs(qGreen(actual) - qGreen(expected)) <= tolerance
        && std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

const QSizeF portrait(600, 800);

} // namespace

TEST(RotateToolTest, anglesFoldIntoTheirComplement)
{
    const auto fresh = DCImageEditTool::initWithEditableImage<DCImageRotateTool>(nullptr);
    EXPECT_EQ(fresh->rotation(), 360);
    EXPECT_FALSE(fresh->isEdited());
    EXPECT_EQ(fresh->imageEditToolDescription(), QStringLiteral("Rotate"));

    struct Row
    {
        double requested;
        double stored;
        bool edited;
    };
    const Row rows[] = {{-90, 90, true},   {90, 270, true}, {450, 270, true}, {-270, 270, true},
                        {180, 180, true}, {720, 360, false}, {-360, 360, false}, {0, 360, false}};
    DCImageRotateTool tool;
    RecordingDelegate delegate;
    tool.setActionDelegate(&delegate);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.requested);
        tool.setRotation(row.requested);
        EXPECT_EQ(tool.rotation(), row.stored);
        EXPECT_EQ(tool.isEdited(), row.edited);
        ASSERT_FALSE(delegate.values.isEmpty());
        const QVariant sent = delegate.values.last().value(QStringLiteral("ImageEditPragma_Rotation"));
        EXPECT_EQ(sent.typeId(), QMetaType::Float);
        EXPECT_EQ(sent.toFloat(), float(row.stored));
    }
}

TEST(RotateToolTest, aPressOnTheHandleAtTheCanvasOriginKeepsTheDrag)
{
    const auto tool = DCImageEditTool::initWithEditableImage<DCImageRotateTool>(
        drawnImage(QSizeF(400, 300), QSizeF(800, 600)));
    EXPECT_FALSE(press(*tool, {5, 20}));
    EXPECT_FALSE(dragTo(*tool, {30, 30}));
    EXPECT_TRUE(press(*tool, {5, 5}));
    EXPECT_TRUE(dragTo(*tool, {30, 30}));
    EXPECT_FALSE(release(*tool));
    EXPECT_FALSE(dragTo(*tool, {30, 30}));
}

TEST(EditToolTest, toolsAreKeyedAndNamedByTheirClass)
{
    EXPECT_EQ(DCImageEditTool::getImageEditToolGUID(&DCImageCropTool::staticMetaObject),
              QStringLiteral("DCImageCropTool"));
    EXPECT_EQ(DCImageEditTool::getImageEditToolGUID(&DCImageRotateTool::staticMetaObject),
              QStringLiteral("DCImageRotateTool"));
    EXPECT_TRUE(DCImageEditTool::getImageEditToolGUID(nullptr).isEmpty());
    EXPECT_EQ(DCImageEditTool().imageEditToolDescription(), QStringLiteral("DCImageEditTool"));
    EXPECT_EQ(DCImageCropTool().imageEditToolDescription(), QStringLiteral("Crop"));

    const char* const descriptions[] = {"Custom", "2 x 2", "2 x 3", "3 x 5", "4 x 3",
                                        "5 x 7",  "8 x 10", "A4",   "16 x 9"};
    for (int type = 0; type < 9; ++type)
        EXPECT_EQ(DCImageCropTool::descriptionForImageCropType(type), QLatin1String(descriptions[type])) << type;
    // An unknown type is a caller's mistake: logged, and no text.
    EXPECT_TRUE(DCImageCropTool::descriptionForImageCropType(9).isEmpty());
    EXPECT_TRUE(DCImageCropTool::descriptionForImageCropType(-1).isEmpty());
}

TEST(EditToolTest, anchorsAreDiscsOfTheirRadiusEdgeIncluded)
{
    const auto withImage = DCImageEditTool::initWithEditableImage<DCImageEditTool>(
        std::make_shared<DCEditableImage>());
    EXPECT_EQ(withImage->anchorRadius(), 8.0);
    const QPointF anchor(100, 100);
    EXPECT_TRUE(withImage->isMouseHitLocation({108.0, 100}, anchor));
    EXPECT_TRUE(withImage->isMouseHitLocation({100, 92.0}, anchor));
    EXPECT_FALSE(withImage->isMouseHitLocation({108.01, 100}, anchor));
    EXPECT_FALSE(withImage->isMouseHitLocation({106, 106}, anchor));
    EXPECT_EQ(withImage->createRectForAnchorByCenterPoint(anchor), QRectF(92, 92, 16, 16));

    RecordingDelegate delegate;
    withImage->setActionDelegate(&delegate);
    withImage->resetEditableImage(nullptr);
    EXPECT_EQ(delegate.resets, 0);
    withImage->resetEditableImage(std::make_shared<DCEditableImage>());
    EXPECT_EQ(delegate.resets, 1);

    const auto withoutImage = DCImageEditTool::initWithEditableImage<DCImageEditTool>(nullptr);
    EXPECT_EQ(withoutImage->anchorRadius(), 0);
    EXPECT_FALSE(withoutImage->currentImg());
    EXPECT_TRUE(withoutImage->isMouseHitLocation(anchor, anchor));
    EXPECT_FALSE(withoutImage->isMouseHitLocation({100.01, 100}, anchor));
    withoutImage->setAnchorRadius(0);
    EXPECT_EQ(withoutImage->anchorRadius(), 0);
}

TEST(CropToolTest, theFirstDrawPlacesTheLargestCropOfTheRatioCentred)
{
    struct Row
    {
        int type;
        QSizeF visible;
        QRectF crop;
        bool edited;
    };
    const Row rows[] = {
        {DCImageCropTool::crop4x3, portrait, {0, 175, 600, 450}, true},
        {DCImageCropTool::cropA4, {1000, 1000}, {146.4646, 0, 707.0707, 1000}, true},
        {DCImageCropTool::cropFree, portrait, {0, 0, 600, 800}, false},
        {DCImageCropTool::crop16x9, {1600, 900}, {0, 0, 1600, 900}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        DCImageCropTool crop;
        const auto image = drawnImage(row.visible, row.visible);
        crop.setCurrentImg(image);
        crop.setAnchorRadius(8);
        crop.resetCropType(row.type);
        EXPECT_FALSE(crop.isEdited());
        QImage canvas = whiteCanvas(row.visible.toSize());
        drawTool(crop, &canvas);
        expectRectNear(crop.cropRect(), row.crop, 1e-3);
        EXPECT_EQ(crop.isEdited(), row.edited);
    }
}

TEST(CropToolTest, cornerAndEdgeDragsFollowTheRatio)
{
    struct Row
    {
        const char* what;
        int type;
        QRectF crop;
        QPointF pressAt;
        QPointF dragTo;
        QRectF expected;
        QPointF reported;
    };
    const Row rows[] = {
        {"free top left", 0, {100, 100, 400, 300}, {100, 400}, {150, 380}, {150, 100, 350, 280}, {150, 380}},
        {"free top left past the right edge", 0, {100, 100, 400, 300}, {100, 400}, {900, 380},
         {499, 100, 1, 280}, {499, 380}},
        {"free bottom right below the image", 0, {100, 100, 400, 300}, {500, 100}, {550, -50},
         {100, 0, 450, 400}, {550, 0}},
        {"free top edge", 0, {100, 100, 400, 300}, {300, 400}, {280, 450}, {100, 100, 400, 350}, {280, 450}},
        {"free left edge past the right", 0, {100, 100, 400, 300}, {100, 250}, {700, 250}, {499, 100, 1, 300},
         {499, 250}},
        {"square top left", 1, {100, 100, 300, 300}, {100, 400}, {50, 450}, {50, 100, 350, 350}, {50, 450}},
        {"square edge keeps the crop", 1, {100, 100, 300, 300}, {250, 400}, {250, 500}, {100, 100, 300, 300},
         {250, 500}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto crop = DCImageEditTool::initWithEditableImage<DCImageCropTool>(drawnImage(portrait, portrait));
        RecordingDelegate delegate;
        crop->setActionDelegate(&delegate);
        crop->resetCropType(row.type);
        crop->setCropRect(row.crop);
        EXPECT_TRUE(press(*crop, row.pressAt));
        EXPECT_TRUE(dragTo(*crop, row.dragTo));
        expectRectNear(crop->cropRect(), row.expected, 1e-4);
        ASSERT_EQ(delegate.values.size(), 1);
        EXPECT_EQ(delegate.values[0].value(QStringLiteral("ImageEditPragma_CropMouseHitLocationX")),
                  QVariant(float(row.reported.x())));
        EXPECT_EQ(delegate.values[0].value(QStringLiteral("ImageEditPragma_CropMouseHitLocationY")),
                  QVariant(float(row.reported.y())));
        EXPECT_FALSE(release(*crop));
        EXPECT_EQ(crop->mouseHitLocation(), DCImageCropTool::hitNothing);
    }
}

TEST(CropToolTest, aMoveStopsAtTheVisibleImage)
{
    const auto crop = DCImageEditTool::initWithEditableImage<DCImageCropTool>(drawnImage(portrait, portrait));
    RecordingDelegate delegate;
    crop->setActionDelegate(&delegate);
    crop->setCropRect({100, 100, 400, 300});
    ASSERT_TRUE(press(*crop, {300, 250}));
    EXPECT_EQ(crop->mouseHitLocation(), DCImageCropTool::hitInside);
    // 50 right and 30 down on the screen.
    ASSERT_TRUE(dragTo(*crop, {350, 220}));
    EXPECT_EQ(crop->cropRect(), QRectF(150, 70, 400, 300));
    EXPECT_EQ(delegate.values.last().value(QStringLiteral("ImageEditPragma_CropMouseHitLocationX")),
              QVariant(0.0f));
    ASSERT_TRUE(dragTo(*crop, {2000, 2000}));
    EXPECT_EQ(crop->cropRect(), QRectF(200, 500, 400, 300));
    ASSERT_TRUE(dragTo(*crop, {-2000, -2000}));
    EXPECT_EQ(crop->cropRect(), QRectF(0, 0, 400, 300));
    release(*crop);

    crop->setCropRect({0, 0, 600, 800});
    ASSERT_TRUE(press(*crop, {300, 400}));
    ASSERT_TRUE(dragTo(*crop, {350, 300}));
    EXPECT_EQ(crop->cropRect(), QRectF(0, 0, 600, 800));
}

TEST(CropToolTest, aPressGrabsACornerWithinItsRadiusAndTheInsideBeyond)
{
    struct Row
    {
        QPointF at;
        int grabbed;
    };
    // Anchors come first in their order, then the inside (left and bottom
    // edges in, right and top out).
    const Row rows[] = {
        {{100, 392.0}, DCImageCropTool::hitTopLeft},   {{100, 391.9}, DCImageCropTool::hitInside},
        {{100, 100}, DCImageCropTool::hitBottomLeft},  {{507, 400}, DCImageCropTool::hitTopRight},
        {{500, 108}, DCImageCropTool::hitBottomRight}, {{300, 400}, DCImageCropTool::hitTopCenter},
        {{300, 100}, DCImageCropTool::hitBottomCenter}, {{100, 250}, DCImageCropTool::hitLeftCenter},
        {{500, 250}, DCImageCropTool::hitRightCenter}, {{499.5, 300}, DCImageCropTool::hitInside},
        {{200, 450}, DCImageCropTool::hitNothing},     {{50, 250}, DCImageCropTool::hitNothing},
    };
    const auto crop = DCImageEditTool::initWithEditableImage<DCImageCropTool>(drawnImage(portrait, portrait));
    crop->resetCropType(DCImageCropTool::crop4x3);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.grabbed);
        crop->setCropRect({100, 100, 400, 300});
        EXPECT_EQ(press(*crop, row.at), row.grabbed != DCImageCropTool::hitNothing);
        EXPECT_EQ(crop->mouseHitLocation(), row.grabbed);
        release(*crop);
    }
    // Nothing grabbed, nothing moves.
    crop->setCropRect({100, 100, 400, 300});
    EXPECT_FALSE(press(*crop, {50, 250}));
    EXPECT_FALSE(dragTo(*crop, {70, 250}));
    EXPECT_EQ(crop->cropRect(), QRectF(100, 100, 400, 300));
}

TEST(CropToolTest, aNewTypeActivationAndResizeReplaceOrScaleTheCrop)
{
    const auto image = drawnImage(portrait, portrait);
    const auto crop = DCImageEditTool::initWithEditableImage<DCImageCropTool>(image);
    QImage canvas = whiteCanvas(portrait.toSize());

    crop->resetCropType(DCImageCropTool::crop4x3);
    crop->setCropRect({10, 20, 300, 225});
    crop->resetCropType(DCImageCropTool::crop4x3);
    EXPECT_EQ(crop->cropRect(), QRectF(10, 20, 300, 225));
    crop->resetCropType(DCImageCropTool::crop2x2);
    EXPECT_EQ(crop->cropRect(), QRectF());
    drawTool(*crop, &canvas);
    EXPECT_EQ(crop->cropRect(), QRectF(0, 100, 600, 600));

    crop->active();
    EXPECT_TRUE(crop->actived());
    EXPECT_EQ(crop->cropRect(), QRectF());
    crop->setCropRect({100, 100, 200, 100});
    crop->deactive();
    EXPECT_FALSE(crop->actived());
    EXPECT_EQ(crop->cropRect(), QRectF());
    DCImageCropTool withoutImage;
    withoutImage.active();
    EXPECT_FALSE(withoutImage.actived());

    // The canvas shrank the image from 1.0 to 0.5: the crop follows at the
    // next draw.
    crop->setCropRect({100, 100, 200, 100});
    crop->imageEditorViewDidResized(OBLNotification(QStringLiteral("NSViewFrameDidChangeNotification")));
    EXPECT_EQ(crop->scaleBeforeResize(), 1.0);
    image->setScaleX(0.5, 0.5);
    image->calcVisiableRectInRect(QRectF(QPointF(0, 0), portrait));
    drawTool(*crop, &canvas);
    EXPECT_EQ(crop->cropRect(), QRectF(50, 50, 100, 50));
    EXPECT_EQ(crop->scaleBeforeResize(), 0);
}

TEST(CropToolTest, theOverlayDimsOutsideAndDrawsTheBorderAndAnchors)
{
    const QRgb border = qRgb(40, 175, 255);
    const QRgb halfBlack = qRgb(128, 128, 128);
    const QRgb white = qRgb(255, 255, 255);
    for (const int type : {int(DCImageCropTool::crop4x3), int(DCImageCropTool::cropFree)}) {
        SCOPED_TRACE(type);
        const auto crop = DCImageEditTool::initWithEditableImage<DCImageCropTool>(drawnImage(portrait, portrait));
        crop->resetCropType(type);
        if (type == DCImageCropTool::cropFree)
            crop->setCropRect({0, 175, 600, 450});
        QImage canvas = whiteCanvas(portrait.toSize());
        drawTool(*crop, &canvas);
        ASSERT_EQ(crop->cropRect(), QRectF(0, 175, 600, 450));
        // Rows counted from the top: the crop spans y-up 175 to 625, rows
        // 175 to 624.
        EXPECT_TRUE(near(canvas.pixel(300, 100), halfBlack)) << "above";
        EXPECT_TRUE(near(canvas.pixel(300, 700), halfBlack)) << "below";
        EXPECT_TRUE(near(canvas.pixel(300, 400), white)) << "inside";
        EXPECT_TRUE(near(canvas.pixel(300, 624), border)) << "bottom border";
        EXPECT_TRUE(near(canvas.pixel(300, 175), border)) << "top border";
        EXPECT_TRUE(near(canvas.pixel(4, 620), border)) << "bottom-left anchor";
        EXPECT_TRUE(near(canvas.pixel(595, 180), border)) << "top-right anchor";
        // The edge midpoints are drawn for the free ratio only.
        EXPECT_TRUE(near(canvas.pixel(300, 620), type == DCImageCropTool::cropFree ? border : white))
            << "bottom midpoint";
        EXPECT_TRUE(near(canvas.pixel(4, 400), type == DCImageCropTool::cropFree ? border : white))
            << "left midpoint";
    }
}
