// The navigation tree's name cell: how icon, title and arrow share a row,
// when the title is shortened, the arrow's hit bit and the expansion.
#include "OBLCellDrawing.h"
#include "OBLControlsTestKit.h"
#include "QVOutlineImageAndTextCell.h"

#include <QApplication>
#include <QPainter>
#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace {

struct NameRow
{
    QStandardItemModel model{1, 1};
    explicit NameRow(int titleCharacters) { model.setItem(0, 0, new QStandardItem(QString(titleCharacters, 'x'))); }
    QModelIndex index() const { return model.index(0, 0); }
};

const QRectF rowFrame(0, 0, 100, 24);

} // namespace

TEST(OutlineCell, iconTitleAndArrowLayout)
{
    OBLFixedTextMeasure measure(10);
    struct Case
    {
        const char* name;
        bool icon;
        bool arrow;
        int titleCharacters;
        QRectF title;
        bool truncates;
        QRectF disclosure;
        bool expands;
    };
    const Case cases[] = {
        // The title frame's height and y come from the font; only x and
        // width are checked for it.
        {"title 40 with icon and arrow", true, true, 4, QRectF(19, 0, 48, 0), false, QRectF(67, 2, 33, 20), false},
        {"title 80 with icon and arrow", true, true, 8, QRectF(19, 0, 50, 0), true, QRectF(67, 2, 31, 20), true},
        {"no icon", false, true, 4, QRectF(9, 0, 48, 0), false, QRectF(57, 2, 43, 20), false},
        {"no arrow", true, false, 4, QRectF(19, 0, 48, 0), false, QRectF(69, 2, 33, 20), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NameRow row(c.titleCharacters);
        QVOutlineImageAndTextCell cell;
        if (c.icon)
            cell.setLeftImage(QImage(16, 16, QImage::Format_ARGB32));
        if (c.arrow)
            cell.setDisclosureImage(QImage(9, 9, QImage::Format_ARGB32));
        const QRectF title = cell.titleFrame(rowFrame, row.index(), 15);
        EXPECT_EQ(title.x(), c.title.x());
        EXPECT_EQ(title.width(), c.title.width());
        EXPECT_EQ(cell.isTruncates(), c.truncates);
        EXPECT_EQ(cell.disclosureFrameForFrame(rowFrame, row.index()), c.disclosure);
        const QRectF expansion = cell.expansionFrameWithFrame(rowFrame, row.index());
        EXPECT_EQ(!expansion.isNull(), c.expands);
        if (c.expands) {
            QFont font = QApplication::font();
            font.setPixelSize(15);
            const qreal h = OBLCellDrawing::textHeight(font);
            EXPECT_EQ(expansion, QRectF(10, -h, 88, h));
        }
    }
}

TEST(OutlineCell, onlyAClickOnTheArrowCarriesTheArrowBit)
{
    OBLFixedTextMeasure measure(10);
    struct Case
    {
        const char* name;
        bool arrow;
        QPointF at;
        int result;
    };
    const Case cases[] = {
        {"on the arrow", true, {80, 12}, 65540},
        {"on the title", true, {30, 12}, 4},
        {"on the icon", true, {5, 12}, 4},
        {"above the arrow's frame", true, {80, 1}, 4},
        {"no arrow, where it would be", false, {80, 12}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NameRow row(4);
        QVOutlineImageAndTextCell cell;
        cell.setLeftImage(QImage(16, 16, QImage::Format_ARGB32));
        cell.setDisclosureImage(QImage(9, 9, QImage::Format_ARGB32));
        if (!c.arrow)
            cell.setDisclosureImage({});
        EXPECT_EQ(cell.hitTestForEvent(c.at, rowFrame, row.index(), false), c.result);
    }
}

TEST(OutlineCell, theRowsIconAndArrowComeFromTheModelWhereItGivesThem)
{
    OBLFixedTextMeasure measure(10);
    NameRow row(4);
    QVOutlineImageAndTextCell cell;
    cell.setDisclosureImage(QImage(9, 9, QImage::Format_ARGB32));
    row.model.item(0)->setData(QImage(16, 16, QImage::Format_ARGB32), Qt::DecorationRole);
    EXPECT_EQ(cell.titleRectForBounds(rowFrame, row.index()), QRectF(21, 2, 81, 20));
    EXPECT_EQ(cell.hitTestForEvent({80, 12}, rowFrame, row.index(), false), 65540);
    row.model.item(0)->setData(QImage(), QVOutlineImageAndTextCell::disclosureImageRole);
    EXPECT_EQ(cell.hitTestForEvent({80, 12}, rowFrame, row.index(), false), 4);
    EXPECT_EQ(cell.cellSize(row.index()).width(), 40 + 4 + 19);

    NameRow bare(4);
    QVOutlineImageAndTextCell plain;
    EXPECT_EQ(plain.titleRectForBounds(rowFrame, bare.index()), QRectF(5, 2, 97, 20));
}

TEST(OutlineCell, drawsTheIconAtItsStripAndTheArrowAfterTheTitle)
{
    OBLFlatArtwork artwork;
    artwork.setSize(QStringLiteral("navi_arrow_probe"), QSize(9, 9));
    OBLFixedTextMeasure measure(10);
    NameRow row(4);
    QVOutlineImageAndTextCell cell;
    cell.setLeftImage(imageNamed_2(QStringLiteral("navi_icon_probe")));
    cell.setDisclosureImage(imageNamed_2(QStringLiteral("navi_arrow_probe")));
    QImage canvas(100, 24, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        QStyleOptionViewItem option;
        option.rect = rowFrame.toRect();
        cell.paint(&painter, option, row.index());
    }
    // The icon's top is 1 below its centred strip (y 4); the arrow sits in
    // the middle of (67, 2, 33, 20).
    EXPECT_TRUE(OBLFlatArtwork::near(canvas.pixelColor(8, 12), OBLFlatArtwork::colourOf("navi_icon_probe")));
    EXPECT_EQ(canvas.pixelColor(8, 4), QColor(Qt::white));
    EXPECT_TRUE(OBLFlatArtwork::near(canvas.pixelColor(83, 12), OBLFlatArtwork::colourOf("navi_arrow_probe")));
}
