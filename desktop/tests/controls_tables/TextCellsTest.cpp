// The text, image and view cells of the tables: title rectangles,
// expansions, hit tests, highlight fills and what editing leaves behind.
#include "OBLCellDrawing.h"
#include "OBLControlsTestKit.h"
#include "PCTableItemCell.h"
#include "PCTextColours.h"
#include "PCTextFieldCell.h"
#include "QVImageCell.h"
#include "QVSongTextFieldCell.h"
#include "QVTableViewCell.h"
#include "QVTrackableCell.h"
#include "RightAlignmentCell.h"
#include "TablesTestSupport.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>

#include <gtest/gtest.h>

using namespace tablestest;

namespace {

// One row holding the text.
struct OneText
{
    QStandardItemModel model{1, 1};
    explicit OneText(const QString& text, bool editable = true)
    {
        model.setItem(0, 0, new QStandardItem(text));
        model.item(0, 0)->setEditable(editable);
    }
    QModelIndex index() const { return model.index(0, 0); }
};

qreal fontHeight(int pixelSize)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    return OBLCellDrawing::textHeight(font);
}

QImage painted(QStyledItemDelegate& cell, const QModelIndex& index, bool selected)
{
    QImage canvas(100, 20, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 100, 20);
    option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
    QPainter painter(&canvas);
    cell.paint(&painter, option, index);
    return canvas;
}

} // namespace

TEST(TextCells, titleRectanglesByCell)
{
    OBLFixedTextMeasure measure;
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<OBLTextCell>()> make;
        QString text;
        qreal x;
        qreal width;
    };
    const auto margin = [](qint64 value) {
        auto cell = std::make_unique<QVTextFieldCell>();
        cell->setRightMargin(value);
        return cell;
    };
    const Case cases[] = {
        {"hover text cell", [] { return std::make_unique<PCTextFieldCell>(); }, "abc", 14, 92},
        {"trackable cell", [] { return std::make_unique<QVTrackableCell>(); }, "abc", 14, 92},
        {"item cell", [] { return std::make_unique<PCTableItemCell>(); }, "abc", 10, 100},
        {"right margin 0", [&] { return margin(0); }, "abc", 10, 100},
        {"right margin 20", [&] { return margin(20); }, "abc", 10, 80},
        {"right aligned", [] { return std::make_unique<RightAlignmentCell>(); }, "abc", -7, 83},
        {"song cell, short text", [] { return std::make_unique<QVSongTextFieldCell>(); }, "abc", 10, 25},
        {"song cell, long text", [] { return std::make_unique<QVSongTextFieldCell>(); }, QString(20, 'x'), 10, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneText row(c.text);
        const std::unique_ptr<OBLTextCell> cell = c.make();
        const qreal height = OBLCellDrawing::textHeight(cell->font());
        EXPECT_EQ(cell->titleRectForBounds(QRectF(10, 0, 100, 30), row.index()),
                  QRectF(c.x, (30 - height) / 2, c.width, height));
    }
}

TEST(TextCells, theWholeTextShowsAboveACellItDoesNotFit)
{
    OBLFixedTextMeasure measure(10);
    const qreal h = fontHeight(12);
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<OBLTextCell>()> make;
        int characters;
        QRectF expansion;
    };
    const Case cases[] = {
        {"150 wide in 100", [] { return std::make_unique<PCTextFieldCell>(); }, 15, QRectF(-25, 40 - h, 158, h)},
        {"90 wide in 100", [] { return std::make_unique<PCTextFieldCell>(); }, 9, QRectF()},
        {"item cell", [] { return std::make_unique<PCTableItemCell>(); }, 15, QRectF(-25, 40 - h, 158, h)},
        {"text field cell", [] { return std::make_unique<QVTextFieldCell>(); }, 15, QRectF(-25, 40 - h, 158, h)},
        {"right aligned: never", [] { return std::make_unique<RightAlignmentCell>(); }, 15, QRectF()},
        {"empty text", [] { return std::make_unique<PCTextFieldCell>(); }, 0, QRectF()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneText row(QString(c.characters, 'x'));
        EXPECT_EQ(c.make()->expansionFrameWithFrame(QRectF(0, 40, 100, 20), row.index()), c.expansion);
    }
}

TEST(TextCells, theToolTipEventShowsTheExpansionAtItsFrame)
{
    OBLFixedTextMeasure measure(10);
    auto model = tableModel(2, {QStringLiteral("Name")});
    model->item(0)->setText(QString(15, 'x'));
    PCHoverTableView table;
    table.setModel(model.get());
    layOut(table, {100});
    PCTextFieldCell cell;
    table.setItemDelegate(&cell);
    table.show();
    for (int row : {0, 1}) {
        const QPoint at(50, row * 20 + 10);
        QHelpEvent help(QEvent::ToolTip, at, table.viewport()->mapToGlobal(at));
        QApplication::sendEvent(table.viewport(), &help);
        OBLCellExpansion* expansion = OBLCellExpansion::current();
        if (row == 0) {
            ASSERT_NE(expansion, nullptr);
            EXPECT_EQ(expansion->text(), QString(15, 'x'));
            const qreal h = fontHeight(12);
            const QRect frame = QRectF(-25, -h, 158, h).toRect();
            EXPECT_EQ(expansion->geometry(), frame.translated(table.viewport()->mapToGlobal(QPoint(0, 0))));
            EXPECT_EQ(expansion->attributes().color, QColor(Qt::black));
            // It stays while the mouse rests on the cell and goes once it leaves.
            moveTo(table, QPoint(80, 12));
            EXPECT_NE(OBLCellExpansion::current(), nullptr);
            moveTo(table, QPoint(80, 32));
            EXPECT_EQ(OBLCellExpansion::current(), nullptr);
        } else {
            EXPECT_EQ(expansion, nullptr);
        }
    }
    table.setItemDelegate(nullptr);
}

TEST(TextCells, aTextFieldCellsExpansionKeepsTheLeadingPartThatFitsTheScreen)
{
    OBLFixedTextMeasure measure(10);
    const int screen = QGuiApplication::primaryScreen()->geometry().width();
    QVTextFieldCell cell;
    const QString text = QStringLiteral("ab").repeated(screen / 10);
    EXPECT_EQ(cell.expansionString(text), text.left(screen / 10));
    EXPECT_EQ(cell.expansionString(QStringLiteral("short")), QStringLiteral("short"));
    OneText row(text);
    EXPECT_EQ(cell.expansionFrameWithFrame(QRectF(0, 40, 100, 20), row.index()).width(), screen);
}

TEST(TextCells, hitTestsByHighlightAndPlace)
{
    OBLFixedTextMeasure measure;
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<OBLTextCell>()> make;
        bool highlighted;
        QPointF at;
        int result;
    };
    // Frame (0, 0, 100, 20); the text "abc" is 21 wide, so the song cell's
    // title spans 0 to 25.
    const Case cases[] = {
        {"trackable, not selected", [] { return std::make_unique<QVTrackableCell>(); }, false, {10, 10}, 4},
        {"trackable, selected, on the text", [] { return std::make_unique<QVTrackableCell>(); }, true, {10, 10}, 3},
        {"right aligned, not selected", [] { return std::make_unique<RightAlignmentCell>(); }, false, {90, 10}, 4},
        {"song, not selected, beside the text", [] { return std::make_unique<QVSongTextFieldCell>(); }, false, {60, 10}, 4},
        {"song, not selected, on the text", [] { return std::make_unique<QVSongTextFieldCell>(); }, false, {10, 10}, 1},
        {"song, selected, on the text", [] { return std::make_unique<QVSongTextFieldCell>(); }, true, {10, 10}, 3},
        {"song, selected, beside the text", [] { return std::make_unique<QVSongTextFieldCell>(); }, true, {60, 10}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneText row(QStringLiteral("abc"));
        EXPECT_EQ(c.make()->hitTestForEvent(c.at, QRectF(0, 0, 100, 20), row.index(), c.highlighted), c.result);
    }
}

TEST(TextCells, selectedRowsAreFilledByTheCellsThatSaySo)
{
    const QColor highlight = PCTextColours::blue();
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<QStyledItemDelegate>()> make;
        bool fills;
    };
    const Case cases[] = {
        {"hover text cell", [] { return std::make_unique<PCTextFieldCell>(); }, true},
        {"trackable cell", [] { return std::make_unique<QVTrackableCell>(); }, true},
        {"right aligned", [] { return std::make_unique<RightAlignmentCell>(); }, true},
        {"item cell", [] { return std::make_unique<PCTableItemCell>(); }, false},
        {"text field cell", [] { return std::make_unique<QVTextFieldCell>(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneText row({});
        const std::unique_ptr<QStyledItemDelegate> cell = c.make();
        EXPECT_EQ(painted(*cell, row.index(), true).pixelColor(50, 10) == highlight, c.fills);
        EXPECT_NE(painted(*cell, row.index(), false).pixelColor(50, 10), highlight);
    }
    EXPECT_EQ(PCTextFieldCell::highlightColor(), highlight);
}

TEST(TextCells, editingTurnsTheCellBlackOnWhiteForGood)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<OBLTextCell>()> make;
        bool changes;
    };
    const Case cases[] = {
        {"hover text cell", [] { return std::make_unique<PCTextFieldCell>(); }, true},
        {"item cell", [] { return std::make_unique<PCTableItemCell>(); }, true},
        {"text field cell", [] { return std::make_unique<QVTextFieldCell>(); }, true},
        {"right aligned", [] { return std::make_unique<RightAlignmentCell>(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneText row(QStringLiteral("abc"));
        const std::unique_ptr<OBLTextCell> cell = c.make();
        cell->setTextColor(Qt::red);
        cell->setBackgroundColor(Qt::green);
        QWidget parent;
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 100, 20);
        delete cell->createEditor(&parent, option, row.index());
        EXPECT_EQ(cell->textColor(), c.changes ? QColor(Qt::black) : QColor(Qt::red));
        EXPECT_EQ(cell->backgroundColor(), c.changes ? QColor(Qt::white) : QColor(Qt::green));
        EXPECT_EQ(cell->drawsBackground(), c.changes);
        EXPECT_EQ(cell->exteriorFocusRing(), c.changes);
    }
}

TEST(TextCells, theRowsColourOverridesTheCells)
{
    OneText row(QStringLiteral("abc"));
    PCTableItemCell cell;
    cell.setTextColor(Qt::blue);
    EXPECT_EQ(cell.textColorFor(row.index()), QColor(Qt::blue));
    row.model.item(0)->setForeground(QColor(40, 175, 225));
    EXPECT_EQ(cell.textColorFor(row.index()), QColor(40, 175, 225));
}

TEST(TextCells, measuredWithTheRealFontTheExpansionIsTheTextsWidthAndEight)
{
    const QString text = QStringLiteral("A title far too long for its narrow column");
    OneText row(text);
    PCTextFieldCell cell;
    const QFont font = cell.attributes(Qt::black).font;
    const qreal w = QFontMetricsF(font).horizontalAdvance(text);
    const QRectF expansion = cell.expansionFrameWithFrame(QRectF(0, 40, 60, 20), row.index());
    EXPECT_DOUBLE_EQ(expansion.width(), w + 8);
    EXPECT_DOUBLE_EQ(expansion.x(), 30 - w / 2);
}

TEST(ImageAndViewCells, theImageMovesTenRightAndTheViewTakesTheCell)
{
    OBLFlatArtwork artwork;
    EXPECT_EQ(QVImageCell::imageRect(QRectF(0, 0, 40, 20), QSizeF(16, 16)), QRectF(22, 2, 16, 16));
    OneText row({});
    row.model.item(0)->setData(imageNamed_2(QStringLiteral("icon_ascending")), Qt::DecorationRole);
    QVImageCell imageCell;
    const QImage shot = painted(imageCell, row.index(), false);
    // A 9 x 7 image centred in (10, 0, 100, 20).
    EXPECT_TRUE(OBLFlatArtwork::near(shot.pixelColor(60, 10), OBLFlatArtwork::colourOf("icon_ascending")));
    EXPECT_EQ(shot.pixelColor(50, 10), QColor(Qt::white));

    QVTableViewCell viewCell;
    painted(viewCell, row.index(), false);
    QWidget view;
    viewCell.setView(&view);
    viewCell.setUuid(QStringLiteral("row-1"));
    painted(viewCell, row.index(), false);
    EXPECT_EQ(view.geometry(), QRect(0, 0, 100, 20));
    EXPECT_EQ(viewCell.uuid(), QStringLiteral("row-1"));
}
