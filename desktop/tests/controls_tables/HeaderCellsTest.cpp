// The header cells painting the sections of one header view: which artwork
// lies where, the sort indicators, separators, and the corner view.
#include "OBLControlsTestKit.h"
#include "PCSheetTableHeaderCell.h"
#include "PCTableCornerView.h"
#include "PCTableHeaderCell.h"
#include "PCTableHeaderView.h"
#include "QVTableHeaderCell.h"
#include "TablesTestSupport.h"

#include <QPainter>
#include <QTableView>

#include <gtest/gtest.h>

using namespace tablestest;

namespace {

testing::AssertionResult showsArtwork(QColor seen, const QString& name)
{
    if (OBLFlatArtwork::near(seen, OBLFlatArtwork::colourOf(name)))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "saw " << seen.name().toStdString() << ", not " << name.toStdString();
}

// A table of three 100-point columns under a 24-point header of the cells.
struct HeaderedTable
{
    std::unique_ptr<QStandardItemModel> model = tableModel(2, {"A", "B", "C"});
    QTableView table;
    PCTableHeaderView* header = new PCTableHeaderView();

    explicit HeaderedTable(const std::function<std::unique_ptr<OBLHeaderCell>(int column)>& make)
    {
        table.setHorizontalHeader(header);
        table.setModel(model.get());
        header->setMinimumSectionSize(1);
        header->setFixedHeight(24);
        header->setStretchLastSection(false);
        for (int column = 0; column < 3; ++column) {
            header->resizeSection(column, 100);
            header->setHeaderCell(column, make(column));
        }
        table.resize(400, 200);
    }
    QImage shot() { return header->viewport()->grab().toImage(); }
};

} // namespace

TEST(HeaderCells, sortIndicatorsOnlyForThePrimaryKeyAndWhereEachCellPutsThem)
{
    OBLFlatArtwork artwork;
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<OBLHeaderCell>()> make;
        QRectF imageRect; // in a 100 x 24 frame
    };
    const Case cases[] = {
        {"sheet", [] { return std::make_unique<PCSheetTableHeaderCell>(QString()); }, QRectF(76, 8.5, 9, 7)},
        {"device", [] { return std::make_unique<PCTableHeaderCell>(QString()); }, QRectF(76, 8.5, 9, 7)},
        {"music", [] { return std::make_unique<QVTableHeaderCell>(QString()); }, QRectF(76, 2.5, 9, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<OBLHeaderCell> cell = c.make();
        EXPECT_EQ(cell->sortIndicatorImageRect(QRectF(0, 0, 100, 24)), c.imageRect);
        for (int priority : {0, 1}) {
            for (bool ascending : {true, false}) {
                SCOPED_TRACE(testing::Message() << priority << ascending);
                QImage canvas(100, 24, QImage::Format_ARGB32_Premultiplied);
                canvas.fill(Qt::white);
                {
                    QPainter painter(&canvas);
                    cell->drawSortIndicatorWithFrame(painter, QRectF(0, 0, 100, 24), ascending, priority);
                }
                const QColor seen = canvas.pixelColor(c.imageRect.center().toPoint());
                if (priority != 0) {
                    EXPECT_EQ(seen, QColor(Qt::white));
                } else {
                    EXPECT_TRUE(showsArtwork(seen, ascending ? "icon_ascending" : "icon_descending"));
                }
            }
        }
    }

    // Through the header view: the sorted column's cell draws it.
    HeaderedTable table([](int) { return std::make_unique<PCSheetTableHeaderCell>(QString()); });
    table.header->setSortIndicatorShown(true);
    table.header->setSortIndicator(1, Qt::DescendingOrder);
    const QImage shot = table.shot();
    EXPECT_TRUE(showsArtwork(shot.pixelColor(180, 12), "icon_descending"));
    EXPECT_EQ(shot.pixelColor(80, 12), QColor(Qt::white));
}

TEST(HeaderCells, deviceHeaderArtworkAndSeparatorsByColumn)
{
    OBLFlatArtwork artwork;
    struct Case
    {
        const char* name;
        QStringList titles;
        QList<std::pair<QPoint, QString>> probes;
    };
    const Case cases[] = {
        {"titled",
         {"Name", "Size", "Date"},
         {{{1, 12}, "th-left2"},
          {{50, 20}, "th-center2"},
          {{99, 12}, "bg_table_divide"},
          {{199, 12}, "bg_table_divide"},
          {{199, 23}, "th-center2"},
          {{299, 12}, "th-right2"}}},
        {"untitled middle column", {"Name", "", "Date"}, {{{99, 12}, "bg_table_divide"}, {{199, 12}, "th-center2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeaderedTable table([&](int column) {
            auto cell = std::make_unique<PCTableHeaderCell>(c.titles[column]);
            cell->setIsfirstColumn(column == 0);
            cell->setIslastColumn(column == 2);
            return cell;
        });
        const QImage shot = table.shot();
        for (const auto& [at, name] : c.probes) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_TRUE(showsArtwork(shot.pixelColor(at), name));
        }
    }
    PCTableHeaderCell last(QStringLiteral("Date"));
    last.setIslastColumn(true);
    EXPECT_TRUE(last.separatorRect(QRectF(0, 0, 100, 24)).isNull());
    EXPECT_EQ(PCTableHeaderCell(QStringLiteral("Date")).separatorRect(QRectF(200, 0, 100, 24)), QRectF(298, 0, 2, 22));
}

TEST(HeaderCells, backgroundsTitlesAndFonts)
{
    OBLFlatArtwork artwork;
    HeaderedTable sheet([](int) { return std::make_unique<PCSheetTableHeaderCell>(QString()); });
    const QImage shot = sheet.shot();
    EXPECT_EQ(shot.pixelColor(50, 10), QColor(Qt::white));
    EXPECT_TRUE(showsArtwork(shot.pixelColor(50, 23), "bg_content_divide"));

    PCSheetTableHeaderCell offset(QStringLiteral("Name"));
    EXPECT_EQ(offset.titleRect(QRectF(0, 0, 100, 24)).topLeft(), QPointF(0, 5));
    offset.setNeedOffset(true);
    EXPECT_EQ(offset.titleRect(QRectF(0, 0, 100, 24)).topLeft(), QPointF(4, 5));

    struct Case
    {
        const char* name;
        std::unique_ptr<OBLHeaderCell> cell;
        QColor colour;
        int pixelSize;
        bool bold;
    };
    Case cases[] = {
        {"sheet", std::make_unique<PCSheetTableHeaderCell>("Name"), Qt::black, 14, false},
        {"device", std::make_unique<PCTableHeaderCell>("Name"), Qt::white, 14, true},
        {"music", std::make_unique<QVTableHeaderCell>("Name"), Qt::black, 16, false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage canvas(100, 24, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        c.cell->drawWithFrame(painter, QRectF(0, 0, 100, 24), false);
        EXPECT_EQ(c.cell->textColor(), c.colour);
        EXPECT_EQ(c.cell->font().pixelSize(), c.pixelSize);
        EXPECT_EQ(c.cell->font().bold(), c.bold);
        // A copy keeps the same images.
        EXPECT_EQ(c.cell->copy()->ascendingImage().cacheKey(), c.cell->ascendingImage().cacheKey());
    }
}

TEST(TableCornerView, greyOnThreeSidesOpenAtTheTop)
{
    PCTableCornerView corner;
    corner.resize(15, 20);
    const QImage shot = corner.grab().toImage();
    const QColor grey(197, 197, 197);
    EXPECT_EQ(shot.pixelColor(0, 10), grey);
    EXPECT_EQ(shot.pixelColor(14, 10), grey);
    EXPECT_EQ(shot.pixelColor(7, 19), grey);
    EXPECT_NE(shot.pixelColor(7, 0), grey);
    EXPECT_NE(shot.pixelColor(7, 10), grey);
}
