// The editor without the page: fitting, zoom limits and steps, the wheel,
// the information fields, the tool registry, and which saves write.
#include "ImageEditorTestSupport.h"

#include "DCImageCropTool.h"
#include "DCImageRotateTool.h"
#include "SealedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QWheelEvent>

using namespace imageeditortest;

namespace {

class imageEditViewController : public testing::Test
{
protected:
    QTemporaryDir folder;
};

void sendWheel(QWidget* canvas, int angleDelta)
{
    const QPointF at(canvas->width() / 2.0, canvas->height() / 2.0);
    QWheelEvent event(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, angleDelta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &event);
}

class ApprovingDelegate : public DCImageEditVCSavingDelegate
{
public:
    bool imageEditViewControllerCanSaveImage(DCImageEditViewController*, DCEditableImage*, const QUrl& url,
                                             const QString&) override
    {
        asked = url;
        return approve;
    }
    bool approve = true;
    QUrl asked;
};

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(imageEditViewController, fitsTheImageToTheCanvasWithinTheScaleLimits)
{
    const struct
    {
        QSize image;
        QSize canvas;
        double scale;
        const char* zoom;
    } rows[] = {
        {{4000, 3000}, {800, 600}, 0.2, "20%"},
        // Never enlarged.
        {{200, 100}, {800, 600}, 1.0, "100%"},
        // The lower limit, not 0.005.
        {{100000, 10}, {500, 500}, double(0.02f), "2%"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.image.width() << " x " << row.image.height());
        const QString path = solidPicture(folder, QStringLiteral("fit.png"), row.image, qRgb(10, 20, 30));
        const auto editor = editorOn(row.canvas, editableImage(path));
        editor->fitin();
        EXPECT_DOUBLE_EQ(editor->currentImg()->scaleX(), row.scale);
        EXPECT_DOUBLE_EQ(editor->currentImg()->scaleY(), row.scale);
        EXPECT_EQ(editor->zoomDescriptionTextField()->text(), QLatin1String(row.zoom));
        EXPECT_EQ(editor->imageEditedSizeTextField()->text(),
                  QStringLiteral("%1 x %2").arg(row.image.width()).arg(row.image.height()));
        EXPECT_EQ(editor->imageURLTextField()->text(), QUrl::fromLocalFile(path).toString());
        // The page never shows them.
        EXPECT_FALSE(editor->zoomDescriptionTextField()->isVisible());
        editor->actual();
        EXPECT_EQ(editor->zoomDescriptionTextField()->text(), QStringLiteral("100%"));
    }
}

TEST_F(imageEditViewController, zoomStepsAndTheWheelOnlyWhenAllowedAndWithinTheLimits)
{
    const auto editor = editorOn({800, 600}, editableImage(solidPicture(folder, QStringLiteral("zoom.png"),
                                                                        {400, 300}, qRgb(1, 2, 3))));
    DCEditableImage& image = *editor->currentImg();
    ASSERT_EQ(editor->actionType(), 1);

    // The defaults allow no zoom: neither the steps nor the wheel change it.
    image.setScaleX(0.5, 0.5);
    editor->stepZoomIn();
    sendWheel(editor->canvas(), 120);
    EXPECT_DOUBLE_EQ(image.scaleX(), 0.5);

    editor->setAllowZoomImage(true);
    const struct
    {
        double from;
        bool zoomIn;
        double to;
    } steps[] = {
        {0.5, true, 0.25}, // a step in lowers the scale, as written
        {0.1, true, double(0.02f)},
        {4.9, false, 5.0},
        {1.0, false, 1.25},
    };
    for (const auto& step : steps) {
        image.setScaleX(step.from, step.from);
        editor->stepZoom(step.zoomIn);
        EXPECT_DOUBLE_EQ(image.scaleX(), step.to) << step.from;
        EXPECT_DOUBLE_EQ(image.scaleY(), step.to) << step.from;
    }
    // One notch up shrinks by 0.02, one down grows by it.
    image.setScaleX(1.0, 1.0);
    sendWheel(editor->canvas(), 120);
    EXPECT_DOUBLE_EQ(image.scaleX(), 1.0 - double(0.02f));
    sendWheel(editor->canvas(), -240);
    EXPECT_DOUBLE_EQ(image.scaleX(), 1.0 - double(0.02f) + 2 * double(0.02f));
    EXPECT_EQ(editor->zoomDescriptionTextField()->text(), QStringLiteral("102%"));

    // Scale type 0 refits at every refresh, and no step applies.
    editor->resetScaleType(0);
    EXPECT_DOUBLE_EQ(image.scaleX(), 1.0);
    editor->stepZoom(true);
    EXPECT_DOUBLE_EQ(image.scaleX(), 1.0);
}

TEST_F(imageEditViewController, theRegistryKeysToolsByClassAndReportsTheActiveOne)
{
    const auto image = editableImage(solidPicture(folder, QStringLiteral("tools.png"), {4000, 3000}, qRgb(9, 9, 9)));
    const auto editor = editorOn({800, 600}, image);
    editor->fitin();
    const auto rotate = DCImageEditTool::initWithEditableImage<DCImageRotateTool>(image);
    const auto firstCrop = DCImageEditTool::initWithEditableImage<DCImageCropTool>(image);
    const auto secondCrop = DCImageEditTool::initWithEditableImage<DCImageCropTool>(image);
    EXPECT_FALSE(editor->addEditTool(nullptr));
    ASSERT_TRUE(editor->addEditTool(rotate));
    ASSERT_TRUE(editor->addEditTool(firstCrop));
    ASSERT_TRUE(editor->addEditTool(secondCrop));
    // The second crop tool took the first one's key; the first keeps its
    // delegate.
    EXPECT_EQ(editor->editToolDict().size(), 2);
    EXPECT_EQ(editor->editToolDict().value(QStringLiteral("DCImageCropTool")), secondCrop);
    EXPECT_EQ(firstCrop->actionDelegate(), editor.get());
    EXPECT_EQ(editor->activeEditTool(), nullptr);
    EXPECT_EQ(editor->imageEditToolDescriptionTextField()->text(), QString());

    EXPECT_TRUE(editor->activeEditToolByClass<DCImageRotateTool>());
    EXPECT_TRUE(rotate->actived());
    EXPECT_FALSE(editor->activeEditToolByClass<DCImageRotateTool>());
    EXPECT_EQ(editor->imageEditToolDescriptionTextField()->text(), QStringLiteral("Rotate"));

    // A left turn: the tool stores 90, the image turns counter-clockwise.
    rotate->setRotation(-90);
    EXPECT_DOUBLE_EQ(image->rotation(), 90);
    EXPECT_EQ(editor->rotationDescriptionTextField()->text(), QStringLiteral("90.000000"));
    EXPECT_EQ(editor->imageEditedSizeTextField()->text(), QStringLiteral("3000 x 4000"));
    rotate->setRotation(0);

    EXPECT_TRUE(editor->activeEditToolByClass<DCImageCropTool>());
    EXPECT_FALSE(rotate->actived());
    EXPECT_TRUE(secondCrop->actived());
    // The first draw places the crop over the whole visible image.
    editor->canvas()->grab();
    editor->getImageInfo();
    EXPECT_EQ(editor->imageEditToolDescriptionTextField()->text(), QStringLiteral("Crop"));
    EXPECT_EQ(editor->cropDescriptionTextField()->text(), QStringLiteral("4000 x 3000"));

    EXPECT_TRUE(editor->activeEditToolByClass(nullptr));
    EXPECT_TRUE(editor->activeEditToolGUID().isEmpty());
    EXPECT_FALSE(secondCrop->actived());

    // A key without a tool can be active: nothing draws or takes events.
    EXPECT_TRUE(editor->activeEditToolByClass(&DCImageEditTool::staticMetaObject));
    EXPECT_EQ(editor->activeEditTool(), nullptr);
    drag(editor->canvas(), {10, 10}, {20, 20});
    editor->canvas()->grab();

    editor->cleanEditTools();
    EXPECT_TRUE(editor->editToolDict().isEmpty());
    EXPECT_EQ(rotate->actionDelegate(), nullptr);
}

TEST_F(imageEditViewController, savesWriteOnlyAnEditAndOnlyWhenAllowed)
{
    const QString path = solidPicture(folder, QStringLiteral("save.png"), {40, 20}, qRgb(200, 10, 10));
    const QByteArray original = contentOf(path);
    const auto image = editableImage(path);
    const auto editor = editorOn({200, 200}, image);
    const auto rotate = DCImageEditTool::initWithEditableImage<DCImageRotateTool>(image);
    const auto crop = DCImageEditTool::initWithEditableImage<DCImageCropTool>(image);
    editor->addEditTool(rotate);
    editor->addEditTool(crop);
    const QString other = folder.filePath(QStringLiteral("other.png"));
    const auto listing = [this] { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); };

    // No tool holds an edit: nothing is written, with or without a URL.
    EXPECT_FALSE(editor->saveEditableImageWithAlarm(false, QUrl::fromLocalFile(other), QString()));
    EXPECT_FALSE(editor->saveEditableImageWithAlarm(false, QUrl(), QString()));
    EXPECT_FALSE(QFileInfo::exists(other));

    editor->activeEditToolByClass<DCImageRotateTool>();
    rotate->setRotation(90);
    // The crop save needs the crop tool active.
    EXPECT_FALSE(editor->saveCropEditableImageWithAlarm(false, QUrl::fromLocalFile(other), QString()));

    // An alarmed save without an approving delegate writes nothing and
    // says so.
    EXPECT_FALSE(editor->saveEditableImageWithAlarm(true, QUrl(), QString()));
    ApprovingDelegate delegate;
    delegate.approve = false;
    editor->setSavingDelegate(&delegate);
    EXPECT_FALSE(editor->saveEditableImageWithAlarm(true, QUrl(), QString()));
    EXPECT_EQ(delegate.asked, QUrl::fromLocalFile(path));
    EXPECT_EQ(contentOf(path), original);
    EXPECT_EQ(listing(), QStringList({QStringLiteral("save.png")}));

    // Approved, into the image's own file in its own type: replaced whole,
    // nothing left beside it.
    delegate.approve = true;
    EXPECT_TRUE(editor->saveEditableImageWithAlarm(true, QUrl(), QString()));
    EXPECT_EQ(QImage(path).size(), QSize(20, 40));
    EXPECT_EQ(listing(), QStringList({QStringLiteral("save.png")}));
    editor->viewCtrlWillDisappear();
    EXPECT_EQ(editor->savingDelegate(), nullptr);

    // A folder that takes no file: the save answers NO and leaves nothing.
    const QString sealedFolder = folder.filePath(QStringLiteral("sealed"));
    ASSERT_TRUE(QDir().mkpath(sealedFolder));
    const QString target = sealedFolder + QStringLiteral("/x.png");
    const SealedFolder sealed(sealedFolder);
    if (!sealed.held())
        GTEST_SKIP() << "this file system cannot seal the folder";
    EXPECT_FALSE(editor->saveEditableImageWithAlarm(false, QUrl::fromLocalFile(target), QString()));
    EXPECT_TRUE(QDir(sealedFolder).isEmpty());
}
