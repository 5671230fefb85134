// The collection view: scrolling to points and items, drags of the
// selection or the item under the mouse, drag types, keys to the page, and
// item view controllers only for what is visible, reused.
#include "DCCollectionView.h"
#include "OBLViewController.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kWaitCap = 60000; // a bound for a hung run, never a timing assumption
const QString kGroupType = QStringLiteral("QV_MusicGroup_PboardType");

QVariantList itemsNamed(int count)
{
    QVariantList items;
    for (int i = 0; i < count; ++i)
        items.append(QStringLiteral("item %1").arg(i));
    return items;
}

class Page : public DCCollectionViewDelegate, public DCCollectionViewOwner
{
public:
    std::shared_ptr<OBLViewController> collectionViewNewItemViewController(DCCollectionView*) override
    {
        ++made;
        return OBLViewController::make<OBLViewController>();
    }
    bool answersDragImage() const override { return answers; }
    QPixmap collectionViewDragImage(DCCollectionView*, const QList<int>& indexes, OBLViewController*) override
    {
        QPixmap image(20 * indexes.size(), 10);
        image.fill(Qt::red);
        return image;
    }
    bool answersWriteItems() const override { return answers; }
    bool collectionViewWriteItems(DCCollectionView*, const QList<int>& indexes, QMimeData* pasteboard) override
    {
        QStringList written;
        for (int index : indexes)
            written.append(QString::number(index));
        pasteboard->setData(kGroupType, written.join(',').toUtf8());
        return true;
    }
    Qt::DropAction collectionViewValidateDrop(DCCollectionView*, QDropEvent*) override { return Qt::CopyAction; }
    bool collectionViewAcceptDrop(DCCollectionView*, QDropEvent*) override { return true; }
    bool answersInterpretKeyEvents() const override { return true; }
    bool interpretKeyEvents(const QList<QKeyEvent*>& events) override
    {
        keysSeen += static_cast<int>(events.size());
        return true;
    }

    bool answers = true;
    int made = 0;
    int keysSeen = 0;
};

// Items 100 x 100, four to a row in a view 400 high; no scroll bars, so
// the visible area is the view. Qt wraps a row whose items would reach the
// view's last pixel column, hence the one more.
struct Grid
{
    explicit Grid(int count)
    {
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.resize(401, 400);
        view.setCollectionDelegate(&page);
        view.setViewCtrl(&page);
        view.setScrollView(&view);
        view.reloadDataWithItems(itemsNamed(count), {}, false);
        view.show();
        view.itemRect(count - 1); // lays out
    }
    Page page;
    DCCollectionView view;
};

} // namespace

TEST(controlsCollectionView, scrollOrigins)
{
    using G = DCCollectionView::ScrollGeometry;
    struct Case
    {
        const char* name;
        G geometry;
        std::function<std::optional<QPointF>(const G&)> scroll;
        std::optional<QPointF> origin;
    };
    const QRectF item1000(0, 1000, 100, 100);
    const Case cases[] = {
        {"point limited by the content", {{400, 1000}, {400, 400}, {0, 0}},
         [](const G& g) { return DCCollectionView::originForPoint(g, {0, 800}); }, QPointF(0, 600)},
        {"short content leaves y as asked", {{400, 300}, {400, 400}, {0, 0}},
         [](const G& g) { return DCCollectionView::originForPoint(g, {0, 250}); }, QPointF(0, 250)},
        {"negative point kept", {{400, 1000}, {400, 400}, {0, 0}},
         [](const G& g) { return DCCollectionView::originForPoint(g, {-5, -20}); }, QPointF(-5, -20)},
        {"item top with offset", {{400, 2000}, {400, 400}, {0, 0}},
         [&](const G& g) { return DCCollectionView::originForItemTop(g, item1000, 30); }, QPointF(0, 1030)},
        {"item top limited", {{400, 1200}, {400, 400}, {0, 0}},
         [&](const G& g) { return DCCollectionView::originForItemTop(g, item1000, 0); }, QPointF(0, 800)},
        {"band below scrolls down", {{400, 2000}, {400, 400}, {0, 0}},
         [&](const G& g) { return DCCollectionView::originForItemBand(g, item1000, 40, 60); }, QPointF(0, 660)},
        {"band in view stays", {{400, 2000}, {400, 400}, {0, 900}},
         [&](const G& g) { return DCCollectionView::originForItemBand(g, item1000, 40, 60); }, std::nullopt},
        {"band above scrolls up", {{400, 2000}, {400, 400}, {0, 1100}},
         [&](const G& g) { return DCCollectionView::originForItemBand(g, item1000, 40, 60); }, QPointF(0, 1040)},
        {"band taller than the view goes to its top", {{400, 2000}, {400, 400}, {0, 0}},
         [&](const G& g) { return DCCollectionView::originForItemBand(g, item1000, 0, 500); }, QPointF(0, 1000)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.scroll(c.geometry), c.origin) << c.name;
}

TEST(controlsCollectionView, scrollsItsScrollViewOnly)
{
    Grid grid(40); // ten rows: 1000 high
    grid.view.scrollToPointPosition({0, 800});
    EXPECT_EQ(grid.view.verticalScrollBar()->value(), 600);
    grid.view.scrollItemToVisiableByIndex(28, 40, 60); // row 7: band 740 to 760, in view
    EXPECT_EQ(grid.view.verticalScrollBar()->value(), 600);
    grid.view.scrollItemToVisiableByIndex(20, 40, 60); // row 5: band 540 to 560, above
    EXPECT_EQ(grid.view.verticalScrollBar()->value(), 540);
    grid.view.scrollItemToTopByIndex(8); // row 2
    EXPECT_EQ(grid.view.verticalScrollBar()->value(), 200);

    grid.view.setScrollView(nullptr);
    grid.view.scrollToPointPosition({0, 0});
    grid.view.scrollItemToTopByIndex(0, 10);
    EXPECT_EQ(grid.view.verticalScrollBar()->value(), 200);
}

TEST(controlsCollectionView, dragsTheSelectionOrTheItemUnderTheMouse)
{
    struct Case
    {
        const char* name;
        QPointF at;
        QList<int> dragged;
    };
    const Case cases[] = {
        {"unselected item", {50, 50}, {0}},
        {"selected item", {150, 50}, {1, 2}},
        {"other selected item", {250, 50}, {1, 2}},
        {"between items", {50, 350}, {}},
    };
    Grid grid(6); // two rows, the second half full
    grid.view.selectItemsAtIndexes({1, 2});
    for (const Case& c : cases)
        EXPECT_EQ(grid.view.draggedIndexesAt(c.at), c.dragged) << c.name;
    EXPECT_EQ(grid.view.indexOfItemAt({350, 150}), DCCollectionView::NoItem);

    const std::unique_ptr<QMimeData> data = grid.view.dragPasteboard({1, 2});
    EXPECT_EQ(data->data(kGroupType), "1,2");
    EXPECT_EQ(grid.view.delegateDragImageForRowsWithIndexes({1, 2}, nullptr).width(), 40);

    grid.page.answers = false;
    EXPECT_FALSE(grid.view.dragPasteboard({1})->hasFormat(kGroupType));
    EXPECT_TRUE(grid.view.delegateDragImageForRowsWithIndexes({1}, nullptr).isNull());
}

TEST(controlsCollectionView, dragTypesOfAnInterfaceFileOnly)
{
    DCCollectionView inCode;
    EXPECT_TRUE(inCode.registeredDraggedTypes().isEmpty());
    DCCollectionView fromFile;
    fromFile.awakeFromNib();
    EXPECT_EQ(fromFile.registeredDraggedTypes(),
              QStringList({"text/uri-list", "QV_MusicGroup_PboardType", "QV_GalleryAlbumGroup_PboardType",
                           "QV_GalleryTimelineGroup_PboardType", "QV_GalleryFiles_PboardType"}));

    Page page;
    struct Case
    {
        DCCollectionView* view;
        const char* format;
        bool taken;
    };
    inCode.setCollectionDelegate(&page);
    fromFile.setCollectionDelegate(&page);
    const Case cases[] = {
        {&fromFile, "QV_GalleryFiles_PboardType", true},
        {&fromFile, "text/plain", false},
        {&inCode, "QV_GalleryFiles_PboardType", false},
    };
    for (const Case& c : cases) {
        QMimeData data;
        data.setData(QString::fromLatin1(c.format), "x");
        QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        EXPECT_EQ(c.view->draggingEntered(&drop) == Qt::CopyAction, c.taken) << c.format;
        EXPECT_EQ(c.view->performDragOperation(&drop), c.taken) << c.format;
    }
}

TEST(controlsCollectionView, keysGoToThePageThenMoveTheSelection)
{
    struct Case
    {
        const char* name;
        bool owned;
        int events;
        int pageSees;
        bool moved;
    };
    const Case cases[] = {
        {"with a page", true, 1, 1, true},
        {"without a page", false, 1, 0, false},
        {"no events", true, 0, 0, false},
    };
    for (const Case& c : cases) {
        Grid grid(8);
        grid.view.setViewCtrl(c.owned ? &grid.page : nullptr);
        grid.view.setCurrentIndex(grid.view.model()->index(0, 0));
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QList<QKeyEvent*> events;
        if (c.events)
            events.append(&right);
        grid.view.interpretKeyEvents(events);
        EXPECT_EQ(grid.page.keysSeen, c.pageSees) << c.name;
        EXPECT_EQ(grid.view.currentIndex().row() == 1, c.moved) << c.name;
    }
}

TEST(controlsCollectionView, itemControllersForVisibleItemsOnlyReused)
{
    Grid grid(2500);
    // Rows come 1,000 at a time; asking for a later item fetches through it.
    EXPECT_EQ(grid.view.model()->rowCount(), 2500);
    DCCollectionView fresh;
    fresh.reloadDataWithItems(itemsNamed(2500), {}, false);
    EXPECT_EQ(fresh.model()->rowCount(), DCCollectionViewModel::kFetchBatch);

    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.view.visibleViewControllerArray().size() == 16; }, kWaitCap));
    EXPECT_EQ(grid.page.made, 16);
    grid.view.scrollToPointPosition({0, 1000});
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.view.viewControllerForItem(40) != nullptr; }, kWaitCap));
    EXPECT_EQ(grid.view.visibleViewControllerArray().size(), 16);
    EXPECT_EQ(grid.page.made, 16); // the ones that left were reused
    EXPECT_EQ(grid.view.viewControllerForItem(0), nullptr);
    EXPECT_EQ(grid.view.viewControllerForItem(40)->view()->geometry(), QRect(0, 0, 100, 100));

    grid.view.reloadDataWithItems(itemsNamed(10), {}, true); // caches emptied
    grid.view.scrollToPointPosition({0, 0});
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.view.visibleViewControllerArray().size() == 10; }, kWaitCap));
    EXPECT_EQ(grid.page.made, 26);
}

TEST(controlsCollectionView, groupHeadersTakeWholeRows)
{
    Grid grid(0);
    grid.view.reloadDataWithItems(itemsNamed(6), {{QStringLiteral("A"), 2}, {QStringLiteral("B"), 4}}, false);
    const QRectF first = grid.view.itemRect(0);
    const QRectF third = grid.view.itemRect(2);
    EXPECT_EQ(first.x(), 0);
    EXPECT_GT(first.y(), 0); // under its header
    EXPECT_EQ(third.x(), 0); // a new row under the second header
    EXPECT_GT(third.y(), first.bottom());
    EXPECT_EQ(grid.view.model()->rowCount(), 8);
}

// Scrolling a page at a time fetches the rows a thousand at a time: each
// fetch lays the longer list out without throwing the view back, so the end
// of 5,000 items (1,250 rows of 100 px) comes after about 313 pages.
TEST(controlsCollectionView, scrollingPageByPageReachesTheEndWithoutBeingThrownBack)
{
    Page page;
    DCCollectionView view;
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(401, 400);
    view.setCollectionDelegate(&page);
    view.setViewCtrl(&page);
    view.setScrollView(&view);
    view.reloadDataWithItems(itemsNamed(5000), {}, false);
    view.show();
    QScrollBar* bar = view.verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }, kWaitCap));
    ASSERT_EQ(view.model()->rowCount(), DCCollectionViewModel::kFetchBatch);

    int pages = 0;
    int thrownBack = 0;
    while (view.model()->rowCount() < 5000 || bar->value() < bar->maximum()) {
        const int before = bar->value();
        bar->setValue(before + bar->pageStep());
        QCoreApplication::processEvents();
        thrownBack += bar->value() < before;
        ASSERT_LT(++pages, 3000) << "at " << bar->value() << " of " << bar->maximum();
    }
    EXPECT_EQ(thrownBack, 0);
    EXPECT_LE(pages, 330);
}
