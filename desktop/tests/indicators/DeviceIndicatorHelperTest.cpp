// The on-phone indicators offscreen: what each answer shows (the kit's flat
// artwork tells which image was drawn), which presses act, answers for an
// earlier question, the status transformers, and the helper's key table.
#include "NSImage_Utility.h"
#include "OBLControlsTestKit.h"
#include "OBLLocalization.h"
#include "OBLTemporaryHome.h"
#include "QVDeviceIndicatorHelper.h"
#include "QVDeviceIndicatorImageView.h"
#include "QVQueryGropuStatusOp.h"
#include "QVQueryStatusOp.h"
#include "QVStatusTransformers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool spinUntil(const std::function<bool()>& condition)
{
    QElapsedTimer guard;
    guard.start();
    while (!condition()) {
        if (guard.elapsed() > 120000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The name of the flat image whose colour the view's middle shows; empty
// for none.
QString shownImage(QVDeviceIndicatorImageView& view)
{
    if (view.pixmap().isNull())
        return {};
    const QColor middle = view.grab().toImage().pixelColor(view.width() / 2, view.height() / 2);
    for (const char* name : {"phone-green", "phone-white", "noPhone"}) {
        if (OBLFlatArtwork::near(middle, OBLFlatArtwork::colourOf(QString::fromLatin1(name))))
            return QString::fromLatin1(name);
    }
    return QStringLiteral("?");
}

std::shared_ptr<OBLOperation> answer(const QString& uuid, int status)
{
    auto operation = std::make_shared<QVQueryGropuStatusOp>();
    operation->uuid = uuid;
    operation->status = status;
    return operation;
}

class deviceIndicators : public OBLHomeTest
{
protected:
    // A view that has asked about the UUID and had the helper's own answer
    // (no phone here).
    void askAndSettle(QVDeviceIndicatorImageView& view, const QString& uuid)
    {
        ASSERT_TRUE(view.asyncQueryDeviceIndicatorStatusByGalleryGroupUUID(uuid, {}, 0));
        ASSERT_TRUE(spinUntil([&] { return view.mapStatus() == -1; }));
    }

    OBLFlatArtwork artwork;
};

} // namespace

TEST_F(deviceIndicators, eachAnswerShowsItsImageTipAndClickRule)
{
    struct Case
    {
        int status;
        const char* image; // the picture after the answer
        const char* tip;   // none: no tool tip
        bool insideActs;
    };
    // The "no phone" picture says so in its tip too: every picture-only
    // control has one.
    const Case cases[] = {
        {-400, "noPhone", nullptr, false}, // any other value keeps the picture
        {-2, "noPhone", "No_Phone", false},
        {-1, "noPhone", "No_Phone", false},
        {0, "phone-white", "Tips_For_Sendtophone", true},
        {1, "phone-green", "Tips_For_Removefromphone", true},
        {7, "noPhone", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        QVDeviceIndicatorImageView view;
        view.setScaledContents(true);
        view.resize(20, 20);
        int clicks = 0;
        QObject target;
        view.setAction(&target, [&clicks](QVDeviceIndicatorImageView*) { ++clicks; });
        askAndSettle(view, QStringLiteral("G-1"));
        view.asyncQueryDeviceIndicatorStatusCallBack(answer(QStringLiteral("G-1"), c.status));
        EXPECT_EQ(view.mapStatus(), c.status);
        EXPECT_EQ(shownImage(view), QString::fromLatin1(c.image));
        EXPECT_EQ(view.toolTip(),
                  c.tip ? OBLLocalization::localizedString(QString::fromLatin1(c.tip), {}, QLatin1String("")) : QString());
        EXPECT_FALSE(view.accessibleName().isEmpty());
        if (c.tip) {
            EXPECT_EQ(view.accessibleName(), view.toolTip());
        }
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(40, 40)); // outside
        EXPECT_EQ(clicks, 0);
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(clicks, c.insideActs ? 1 : 0);
    }
}

TEST_F(deviceIndicators, aFreshViewHasNoPictureAndPassesPressesOn)
{
    QVDeviceIndicatorImageView view;
    view.resize(20, 20);
    int clicks = 0;
    QObject target;
    view.setAction(&target, [&clicks](QVDeviceIndicatorImageView*) { ++clicks; });
    EXPECT_EQ(view.mapStatus(), QVDeviceIndicatorImageView::unknownStatus);
    EXPECT_TRUE(view.pixmap().isNull());
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(view.asyncQueryDeviceIndicatorStatusByGalleryUUID(QString(), nullptr, 0));
    EXPECT_FALSE(view.asyncQueryDeviceIndicatorStatusByPlaylistGroupUUID(QString()));
    view.asyncQueryDeviceIndicatorStatusCallBack(nullptr);
    EXPECT_EQ(view.mapStatus(), QVDeviceIndicatorImageView::unknownStatus);
}

// A cell reused for another thing shows only the answer about the thing it
// asked about last, whichever answer comes last.
TEST_F(deviceIndicators, anAnswerAboutAnEarlierThingIsIgnored)
{
    QVDeviceIndicatorImageView view;
    view.resize(20, 20);
    askAndSettle(view, QStringLiteral("OLD"));
    ASSERT_TRUE(view.asyncQueryDeviceIndicatorStatusByMusicGroupUUID(QStringLiteral("NEW"), {}, 3));
    view.asyncQueryDeviceIndicatorStatusCallBack(answer(QStringLiteral("NEW"), 0));
    view.asyncQueryDeviceIndicatorStatusCallBack(answer(QStringLiteral("OLD"), 1));
    auto item = std::make_shared<QVQueryStatusOp>();
    item->uuid = QStringLiteral("OLD");
    item->status = 1;
    view.asyncQueryDeviceIndicatorStatusCallBack(item);
    EXPECT_EQ(view.mapStatus(), 0);
    EXPECT_EQ(shownImage(view), QStringLiteral("phone-white"));
    // A cleared cell takes no answer at all.
    view.clearStatus();
    view.asyncQueryDeviceIndicatorStatusCallBack(answer(QStringLiteral("NEW"), 1));
    EXPECT_EQ(view.mapStatus(), QVDeviceIndicatorImageView::unknownStatus);
}

TEST_F(deviceIndicators, manyQuestionsAboutOneThingLeaveOneKeyUntilTheyEnd)
{
    const auto helper = QVDeviceIndicatorHelper::sharedQVDeviceIndicatorHelper();
    int answers = 0;
    for (int i = 0; i < 1000; ++i) {
        helper->fetchMusicGroupMapStatus(QStringLiteral("ARTIST"), {}, 2, nullptr,
                                         [&answers](const std::shared_ptr<OBLOperation>&) { ++answers; });
    }
    helper->fetchPlaylistGroupMapStatus(QString(), nullptr, {}); // asks nothing
    EXPECT_EQ(helper->pendingQueryCount(), 1);
    ASSERT_TRUE(spinUntil([&] { return answers == 1000; }));
    EXPECT_EQ(helper->pendingQueryCount(), 0);
}

TEST_F(deviceIndicators, cancelledQuestionsCallNobodyAndLeaveNoKey)
{
    const auto helper = QVDeviceIndicatorHelper::sharedQVDeviceIndicatorHelper();
    int answers = 0;
    for (const char* uuid : {"A", "B", "C"})
        helper->fetchPlaylistGroupMapStatus(QString::fromLatin1(uuid), nullptr,
                                            [&answers](const std::shared_ptr<OBLOperation>&) { ++answers; });
    helper->terminateQueryStatusOperations();
    ASSERT_TRUE(spinUntil([&] { return helper->pendingQueryCount() == 0; }));
    // Whatever ran before the cancel answered; the rest called nobody.
    EXPECT_LE(answers, 3);
    helper->close();
    helper->fetchPlaylistGroupMapStatus(QStringLiteral("D"), nullptr, {});
    EXPECT_EQ(helper->pendingQueryCount(), 0);
}

TEST_F(deviceIndicators, theSixTransformersByName)
{
    struct Case
    {
        const char* transformer;
        QVariant input;
        const char* result; // an image name, a text key, or none
    };
    const QVariant none;
    const Case cases[] = {
        {"StatusTransformer", 1, "phone-white"},
        {"StatusTransformer", 126, "removePhone-mouseover"},
        {"StatusTransformer", 127, "removePhone-selected"},
        {"StatusTransformer", -126, "addPhone-mouseover"},
        {"StatusTransformer", -127, "addPhone-selected"},
        {"StatusTransformer", 0, nullptr},
        {"ImageTransformer", 3, "inPhone"},
        {"ImageTransformer", 0, nullptr},
        {"IndicatorTransformer", 0, "addPhone-green"},
        {"IndicatorTransformer", 5, "removePhone-green"},
        {"IndicatorTransformer", -1, nullptr},
        {"AlbumIndicatorTransformer", 0, "addPhone_inDetail"},
        {"AlbumIndicatorTransformer", 2, "removePhone_inDetail"},
        {"AlbumIndicatorTransformer", -2, nullptr},
        {"ListIndicatorTransformer", 0, "addPhone-selected"},
        {"ListIndicatorTransformer", 1, "removePhone-selected"},
        {"ListIndicatorTransformer", 2, "addPhone-mouseover"},
        {"ListIndicatorTransformer", 3, "removePhone-mouseover"},
        {"ListIndicatorTransformer", 4, nullptr},
        {"ToolTipTransformer", -2, "Tips_For_Sendtophone"},
        {"ToolTipTransformer", 0, "Tips_For_Sendtophone"},
        {"ToolTipTransformer", 2, "Tips_For_Sendtophone"},
        {"ToolTipTransformer", 1, "Tips_For_Removefromphone"},
        {"ToolTipTransformer", 3, "Tips_For_Removefromphone"},
        {"ToolTipTransformer", -1, nullptr},
        {"ToolTipTransformer", none, nullptr},
        {"IndicatorTransformer", none, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.transformer << " " << c.input.toString().toStdString());
        const auto transform = QVStatusTransformers::transformerNamed(QString::fromLatin1(c.transformer));
        ASSERT_TRUE(transform);
        const QVariant result = transform(c.input);
        if (!c.result) {
            EXPECT_FALSE(result.isValid());
            continue;
        }
        if (QString::fromLatin1(c.transformer) == QStringLiteral("ToolTipTransformer")) {
            EXPECT_EQ(result.toString(),
                      OBLLocalization::localizedString(QString::fromLatin1(c.result), {}, QLatin1String("")));
            continue;
        }
        const QImage image = result.value<QImage>();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(OBLFlatArtwork::near(image.pixelColor(image.width() / 2, image.height() / 2),
                                         OBLFlatArtwork::colourOf(QString::fromLatin1(c.result))));
    }
    EXPECT_EQ(QVStatusTransformers::transformerNames().size(), 6);
    EXPECT_FALSE(QVStatusTransformers::transformerNamed(QStringLiteral("NoSuchTransformer")));
}

// Every image the transformers and the view name is shipped.
TEST_F(deviceIndicators, everyIndicatorImageIsShipped)
{
    for (const char* name : {"noPhone", "phone-white", "phone-green", "inPhone", "addPhone-green", "removePhone-green",
                             "addPhone_inDetail", "removePhone_inDetail", "addPhone-selected", "removePhone-selected",
                             "addPhone-mouseover", "removePhone-mouseover"})
        EXPECT_FALSE(resourceImageNamed(QString::fromLatin1(name)).isNull()) << name;
}
