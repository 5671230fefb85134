// Link buttons: the fitted frames at each alignment (a right-aligned link
// keeps its right edge), the link looks, the hyperlink cell's colour and
// truncation, and the learn-more button's width.
#include "ButtonEvents.h"
#include "LearnMoreButton.h"
#include "OBLControlsTestKit.h"
#include "PCButtonGeometry.h"
#include "PCHyperlinkButton.h"
#include "PCLinkButton.h"

#include <QFontMetricsF>
#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(LinkButtons, linkFrameFitsTheTitleKeepingTheEdgeOrCentreOfItsAlignment)
{
    struct Case
    {
        const char* name;
        QRectF frame;
        int alignment;
        QRectF fitted;
    };
    const Case cases[] = {
        {"left", {20, 10, 50, 18}, PCTextAlignmentLeft, {20, 10, 103, 18}},
        {"centred", {0, 10, 200, 18}, PCTextAlignmentCenter, {48.5, 10, 103, 18}},
        {"right keeps its right edge", {100, 10, 200, 18}, PCTextAlignmentRight, {197, 10, 103, 18}},
        {"justified reads as left", {20, 10, 50, 18}, 3, {20, 10, 103, 18}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PCButtonGeometry::linkFrame(c.frame, 100, c.alignment), c.fitted) << c.name;
        // Fitting again with the same title moves nothing.
        EXPECT_EQ(PCButtonGeometry::linkFrame(c.fitted, 100, c.alignment), c.fitted) << c.name;
    }
}

TEST(LinkButtons, linkDrawsItsTitleUnderlinedInItsColourOrTheSystemBlueAndClicks)
{
    OBLFixedTextMeasure measure(10);
    struct Case
    {
        QColor given;
        QColor shown;
    };
    for (const Case& c : {Case{QColor(), PCLinkButton::systemBlue()}, Case{QColor(Qt::red), QColor(Qt::red)}}) {
        PCLinkButton link;
        link.setAlignment(PCTextAlignmentRight);
        link.setGeometry(100, 0, 200, 18);
        link.setTitle(QStringLiteral("0123456789"), QFont(), c.given);
        EXPECT_EQ(link.normalString().colour, c.shown);
        EXPECT_TRUE(link.normalString().underline);
        EXPECT_EQ(link.geometry(), QRect(197, 0, 103, 18));
        EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
        QSignalSpy clicked(&link, &QAbstractButton::clicked);
        buttonevents::press(link, {5, 9});
        buttonevents::release(link, {5, 9});
        EXPECT_EQ(clicked.count(), 1);
    }
}

TEST(LinkButtons, linkMeasuresItsTitleInTheRealFont)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    PCLinkButton link;
    link.setGeometry(20, 0, 10, 18);
    const QString title = QStringLiteral("Privacy policy");
    link.setTitle(title, font, QColor());
    EXPECT_NEAR(link.width(), QFontMetricsF(font).horizontalAdvance(title) + 3, 1);
    EXPECT_EQ(link.x(), 20);
}

TEST(LinkButtons, hyperlinkCellIsWhiteAgainAfterAControlSizeChange)
{
    PCHyperlinkButtonCell cell;
    EXPECT_EQ(cell.textColor(), QColor(Qt::white));
    cell.setTextColor(Qt::red);
    EXPECT_EQ(cell.linkAttributes().colour, QColor(Qt::red));
    cell.setControlSize(PCHyperlinkButtonCell::Small);
    EXPECT_EQ(cell.textColor(), QColor(Qt::white));
    EXPECT_EQ(cell.font().pixelSize(), 11);
    EXPECT_TRUE(cell.linkAttributes().underline);
}

TEST(LinkButtons, hyperlinkTitleWrapsAndItsLastVisibleLineIsCut)
{
    PCHyperlinkButtonCell cell;
    const qreal lineHeight = QFontMetricsF(cell.font()).height();
    const QString title = QStringLiteral("one two three four five six seven eight nine ten eleven twelve");
    const QStringList lines = cell.visibleLines(title, QRectF(0, 0, 80, 2 * lineHeight + 1));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
    // A frame tall enough shows the whole title uncut.
    const QStringList all = cell.visibleLines(title, QRectF(0, 0, 80, 20 * lineHeight));
    EXPECT_EQ(all.join(QLatin1Char(' ')), title);
}

TEST(LinkButtons, learnMoreIsAsWideAsItsTitleAndIconAndThree)
{
    OBLFlatArtwork artwork;
    OBLFixedTextMeasure measure(10);
    LearnMoreButton button;
    button.setGeometry(5, 5, 10, 20);
    button.setTitle(QStringLiteral("Learn me"), QFont(), QStringLiteral("icon_learn_more"));
    EXPECT_EQ(button.geometry(), QRect(5, 5, 99, 20));
    EXPECT_EQ(button.normalString().colour, QColor(21, 117, 152));
    EXPECT_EQ(probe(button, {8, 10}).rgb(), OBLFlatArtwork::colourOf("icon_learn_more").rgb());
}
