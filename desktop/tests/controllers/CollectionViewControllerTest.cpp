// The grid page's controller and the data source base: every grid call
// reaches its partner only for the controller's own grid and when the
// partner is there, else gets the neutral answer; query reports of another
// data source are ignored, also by the page; reports from a worker coalesce
// into a few reloads ending on the last result; a data source destroyed
// while its query runs waits for it and then tells nobody.
#include "OBLViewController.h"
#include "QVCollectionViewController.h"

#include <QDropEvent>
#include <QLayout>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

namespace {

constexpr int kWaitCap = 60000; // a bound for a hung run, never a timing assumption

// Runs the shared query pattern over a list of names; a gate may hold the
// query in the middle.
class Names : public QVCollectionViewDataSource
{
public:
    ~Names() override { stopQueries(); }
    using QVCollectionViewDataSource::setStatus;

    void query() override
    {
        ++queries;
        runQuery([this] {
            if (gate)
                gate();
            QVariantList kept;
            for (const QString& name : names) {
                if (queryCanceled())
                    return false;
                if (matchesSearchFilter(name))
                    kept.append(name);
            }
            std::lock_guard guard(itemsLock);
            items = kept;
            return true;
        });
    }
    QVariantList queryItems() override
    {
        std::lock_guard guard(itemsLock);
        return items;
    }
    int queryStatus() override { return status(); }
    void cancelQuery() override { flagQueryCanceled(); }

    // Stands for a worker's partial result.
    void publish(const QVariantList& partial)
    {
        {
            std::lock_guard guard(itemsLock);
            items = partial;
        }
        tellObserver(&QVCollectionViewDataSourceObserver::queryResultUpdated);
    }

    QStringList names{QStringLiteral("Abba"), QStringLiteral("Blur"), QStringLiteral("Cream")};
    std::function<void()> gate;
    std::atomic<int> queries{0};
    std::mutex itemsLock;
    QVariantList items;
};

class Recorder : public QVCollectionViewDataSourceObserver
{
public:
    void queryStarted(QVCollectionViewDataSource*) override { ++started; }
    void queryResultUpdated(QVCollectionViewDataSource*) override { ++updated; }
    void queryEnded(QVCollectionViewDataSource*) override { ++ended; }
    void queryCanceled(QVCollectionViewDataSource*) override { ++canceled; }
    std::atomic<int> started{0}, updated{0}, ended{0}, canceled{0};
};

// Partners that record each call by name and answer a non-neutral value.
QStringList g_calls;

class Configure : public QVCollectionViewControllerUIConfigure
{
public:
    QSize cellSizeForCollectionView(DCCollectionView*) override { return note("cellSize", QSize(7, 7)); }
    std::shared_ptr<OBLViewController> reusableViewControllerForCollectionView(DCCollectionView*) override
    {
        return note("reusable", OBLViewController::make<OBLViewController>());
    }
    void collectionViewWillShowViewController(DCCollectionView*, OBLViewController*, const QVariant&) override
    {
        note("willShow", 0);
    }
    void collectionViewDidSelectItem(DCCollectionView*, const QVariant&, OBLViewController*) override
    {
        note("configure.didSelect", 0);
    }
    void collectionViewDidDeselectItem(DCCollectionView*, const QVariant&, OBLViewController*) override
    {
        note("configure.didDeselect", 0);
    }
    void collectionViewViewControllerBecameInvisible(DCCollectionView*, OBLViewController*) override
    {
        note("invisible", 0);
    }
    unsigned groupHeaderHeightForCollectionView(DCCollectionView*) override { return note("headerHeight", 9u); }
    QWidget* collectionViewHeaderForGroup(DCCollectionView*, const QVariant&) override
    {
        return note("header", &header);
    }
    int topOffsetForItemsInCollectionView(DCCollectionView*) override { return note("topOffset", 5); }
    void collectionViewDidScroll(DCCollectionView*, unsigned) override { note("didScroll", 0); }
    bool collectionViewShouldDrawSelections(DCCollectionView*) override { return note("drawSelections", false); }
    bool collectionViewShouldDrawHover(DCCollectionView*) override { return note("drawHover", false); }

    template<class T>
    T note(const char* name, T answer)
    {
        g_calls.append(QString::fromLatin1(name));
        return answer;
    }
    QWidget header;
};

class Logic : public QVCollectionViewControllerUILogic
{
public:
    bool collectionViewShouldSelectItem(DCCollectionView*, const QVariant&, OBLViewController*) override
    {
        return note("shouldSelect", false);
    }
    void collectionViewDidSelectItem(DCCollectionView*, const QVariant&, OBLViewController*) override
    {
        note("logic.didSelect", 0);
    }
    void collectionViewSelectionDidChange(DCCollectionView*) override { note("selectionDidChange", 0); }
    void collectionViewDidDoubleClickViewControllerAtIndex(DCCollectionView*, int) override
    {
        note("doubleClick", 0);
    }
    QSizeF insetMarginForSelectingItemsInCollectionView(DCCollectionView*) override
    {
        return note("insetMargin", QSizeF(3, 3));
    }
    bool collectionViewCanDragItemsAtIndexes(DCCollectionView*, const QList<int>&) override
    {
        return note("canDrag", refuseDrag ? false : true);
    }
    bool collectionViewWriteItemsAtIndexes(DCCollectionView*, const QList<int>&, QMimeData*) override
    {
        return note("write", true);
    }
    bool collectionViewNameOfItemStartsWith(DCCollectionView*, const QVariant&, const QString&) override
    {
        return note("startsWith", false);
    }
    Qt::DropAction collectionViewDraggingEntered(DCCollectionView*, QDropEvent*) override
    {
        return note("draggingEntered", Qt::CopyAction);
    }
    bool collectionViewValidateDrop(DCCollectionView*, QDropEvent*, int) override { return note("validate", true); }
    bool collectionViewPerformDragOperation(DCCollectionView*, QDropEvent*, OBLViewController*,
                                            const QVariant&) override
    {
        return note("perform", true);
    }
    void collectionViewDidSelectAll(DCCollectionView*) override { note("selectAll", 0); }

    template<class T>
    T note(const char* name, T answer)
    {
        g_calls.append(QString::fromLatin1(name));
        return answer;
    }
    bool refuseDrag = true;
};

std::shared_ptr<QVCollectionViewController> makeController(std::shared_ptr<QVCollectionViewDataSource> source,
                                                           bool withPartners = true)
{
    auto controller = OBLViewController::make<QVCollectionViewController>();
    controller->setDataSource(std::move(source));
    if (withPartners) {
        controller->setUiConfigure(std::make_shared<Configure>());
        controller->setUiLogic(std::make_shared<Logic>());
    }
    return controller;
}

} // namespace

TEST(controllersCollection, everyGridCallIsRoutedOnlyForItsOwnGridAndPartner)
{
    QMimeData data;
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    auto other = OBLViewController::make<OBLViewController>();
    struct Row
    {
        const char* call;       // what the partner records when forwarded
        QVariant forwarded;     // the partner's answer
        QVariant neutral;       // the answer for another grid or no partner
        std::function<QVariant(QVCollectionViewController&, DCCollectionView*)> run;
    };
    const QVariant none;
    const std::vector<Row> rows{
        {"cellSize", QSize(7, 7), QSize(0, 0),
         [](auto& c, auto* v) { return QVariant(c.cellSizeForCollectionView(v)); }},
        {"reusable", true, false,
         [](auto& c, auto* v) { return QVariant(c.reusableViewControllerForCollectionView(v) != nullptr); }},
        {"willShow", none, none,
         [&](auto& c, auto* v) {
             c.collectionViewWillShowViewController(v, other.get(), QStringLiteral("x"));
             return QVariant();
         }},
        {"invisible", none, none,
         [&](auto& c, auto* v) {
             c.collectionViewViewControllerBecameInvisible(v, other.get());
             return QVariant();
         }},
        {"headerHeight", 9u, 0u, [](auto& c, auto* v) { return QVariant(c.groupHeaderHeightForCollectionView(v)); }},
        {"header", true, false,
         [](auto& c, auto* v) {
             return QVariant(c.collectionViewHeaderForGroup(v, QStringLiteral("g")) != nullptr);
         }},
        {"topOffset", 5, 0, [](auto& c, auto* v) { return QVariant(c.topOffsetForItemsInCollectionView(v)); }},
        {"didScroll", none, none,
         [](auto& c, auto* v) {
             c.collectionViewDidScroll(v, 1);
             return QVariant();
         }},
        {"drawSelections", false, true,
         [](auto& c, auto* v) { return QVariant(c.collectionViewShouldDrawSelections(v)); }},
        {"drawHover", false, true, [](auto& c, auto* v) { return QVariant(c.collectionViewShouldDrawHover(v)); }},
        {"shouldSelect", false, true,
         [](auto& c, auto* v) { return QVariant(c.collectionViewShouldSelectItem(v, 1, nullptr)); }},
        {"configure.didSelect,logic.didSelect", none, none,
         [](auto& c, auto* v) {
             c.collectionViewDidSelectItem(v, 1, nullptr);
             return QVariant();
         }},
        {"selectionDidChange", none, none,
         [](auto& c, auto* v) {
             c.collectionViewSelectionDidChange(v);
             return QVariant();
         }},
        {"doubleClick", none, none,
         [](auto& c, auto* v) {
             c.collectionViewDidDoubleClickViewControllerAtIndex(v, 0);
             return QVariant();
         }},
        {"insetMargin", QSizeF(3, 3), QSizeF(0, 0),
         [](auto& c, auto* v) { return QVariant(c.insetMarginForSelectingItemsInCollectionView(v)); }},
        {"startsWith", false, true,
         [](auto& c, auto* v) {
             return QVariant(c.collectionViewNameOfItemStartsWith(v, 1, QStringLiteral("a")));
         }},
        {"canDrag", false, false,
         [](auto& c, auto* v) { return QVariant(c.collectionViewCanDragItemsAtIndexes(v, {0})); }},
        {"write", true, false,
         [&](auto& c, auto* v) { return QVariant(c.collectionViewWriteItemsAtIndexes(v, {0}, &data)); }},
        {"draggingEntered", int(Qt::CopyAction), int(Qt::IgnoreAction),
         [&](auto& c, auto* v) { return QVariant(int(c.collectionViewDraggingEntered(v, &drop))); }},
        {"validate", true, false,
         [&](auto& c, auto* v) { return QVariant(c.collectionViewValidateDrop(v, &drop, 0)); }},
        {"perform", true, false,
         [&](auto& c, auto* v) {
             return QVariant(c.collectionViewPerformDragOperation(v, &drop, nullptr, QVariant()));
         }},
        {"selectAll", none, none,
         [](auto& c, auto* v) {
             c.collectionViewDidSelectAll(v);
             return QVariant();
         }},
    };
    DCCollectionView foreign;
    for (const Row& row : rows) {
        for (const int mode : {0, 1, 2}) { // own grid with partners, another grid, own grid without partners
            auto controller = makeController(std::make_shared<QVCollectionViewDataSource>(), mode != 2);
            controller->setUiConfigure(mode == 2 ? nullptr : std::make_shared<Configure>());
            DCCollectionView* own = controller->collectionView();
            g_calls.clear();
            const QVariant answer = row.run(*controller, mode == 1 ? &foreign : own);
            if (mode == 0) {
                EXPECT_EQ(g_calls.join(','), QString::fromLatin1(row.call)) << row.call;
                EXPECT_EQ(answer, row.forwarded) << row.call;
            } else {
                EXPECT_TRUE(g_calls.isEmpty()) << row.call << " mode " << mode;
                EXPECT_EQ(answer, row.neutral) << row.call << " mode " << mode;
            }
        }
    }

    // Nothing to drag is never refused, whatever the logic says.
    auto controller = makeController(std::make_shared<QVCollectionViewDataSource>());
    g_calls.clear();
    EXPECT_TRUE(controller->collectionViewCanDragItemsAtIndexes(controller->collectionView(), {}));
    EXPECT_TRUE(g_calls.isEmpty());
}

TEST(controllersCollection, loadingQueriesOnceAndAppliesInsetsSetBeforeIt)
{
    for (const bool ranBefore : {false, true}) {
        auto names = std::make_shared<Names>();
        if (ranBefore) {
            names->query();
            ASSERT_TRUE(QTest::qWaitFor([&] { return names->status() == 2; }, kWaitCap));
        }
        const int before = names->queries;
        auto controller = makeController(names);
        controller->setEdgeLeft(32);
        controller->setEdgeRight(32);
        controller->view()->resize(400, 300);
        controller->view()->layout()->activate();
        controller->setEdgeLeft(90); // after loading: no effect
        EXPECT_EQ(names->queries - before, ranBefore ? 0 : 1);
        EXPECT_EQ(names->observer(), controller.get());
        EXPECT_EQ(controller->collectionView()->geometry().left(), 32);
        EXPECT_EQ(controller->collectionView()->geometry().width(), 400 - 64);
    }
    // Without a UI configuration nothing is connected and nothing queried.
    auto names = std::make_shared<Names>();
    auto controller = makeController(names, false);
    controller->collectionView();
    EXPECT_EQ(names->queries, 0);
    EXPECT_EQ(controller->collectionView()->collectionDelegate(), nullptr);
}

TEST(controllersCollection, reportsOfAnotherDataSourceAreIgnoredAlsoByThePage)
{
    auto names = std::make_shared<Names>();
    names->setStatus(2);
    auto controller = makeController(names);
    Recorder page;
    controller->setQueryObserver(&page);
    controller->collectionView();
    const int reloads = controller->reloadCount();
    Names foreign;
    controller->queryStarted(&foreign);
    controller->queryResultUpdated(&foreign);
    controller->queryEnded(&foreign);
    controller->queryCanceled(&foreign);
    controller->queryEnded(nullptr);
    EXPECT_EQ(page.started + page.updated + page.ended + page.canceled, 0);
    EXPECT_EQ(controller->reloadCount(), reloads);

    controller->queryStarted(names.get());
    controller->queryResultUpdated(names.get());
    controller->queryEnded(names.get());
    controller->queryCanceled(names.get());
    EXPECT_EQ(page.started + page.updated + page.ended + page.canceled, 4);
    EXPECT_EQ(controller->reloadCount(), reloads + 4); // on the main thread: at once
}

TEST(controllersCollection, searchThenCancelSearchRunTwoQueriesTheSecondUnfiltered)
{
    auto names = std::make_shared<Names>();
    auto controller = makeController(names);
    Recorder page;
    controller->setQueryObserver(&page);
    DCCollectionView* grid = controller->collectionView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.ended == 1 && grid->contentArray().size() == 3; }, kWaitCap));

    EXPECT_FALSE(names->search(QString()));
    EXPECT_EQ(names->queries, 1);
    EXPECT_TRUE(names->search(QStringLiteral("BL")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.ended == 2 && grid->contentArray().size() == 1; }, kWaitCap));
    EXPECT_EQ(grid->contentArray().value(0).toString(), QStringLiteral("Blur"));
    EXPECT_TRUE(names->cancelSearch());
    EXPECT_TRUE(names->searchFilter().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.ended == 3 && grid->contentArray().size() == 3; }, kWaitCap));
    EXPECT_EQ(names->queries, 3);
}

TEST(controllersCollection, workerUpdatesCoalesceIntoAFewReloadsEndingOnTheLastResult)
{
    auto names = std::make_shared<Names>();
    names->setStatus(2);
    auto controller = makeController(names);
    Recorder page;
    controller->setQueryObserver(&page);
    DCCollectionView* grid = controller->collectionView();
    const int reloads = controller->reloadCount();
    constexpr int kUpdates = 1000;
    std::thread worker([&] {
        QVariantList partial;
        for (int i = 0; i < kUpdates; ++i) {
            partial.append(i);
            names->publish(partial);
        }
    });
    worker.join();
    EXPECT_EQ(page.updated, kUpdates); // the page hears every report
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->contentArray().size() == kUpdates; }, kWaitCap));
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->contentArray().size(), kUpdates);
    EXPECT_LE(controller->reloadCount() - reloads, 2); // all reports arrived before the main thread turned
}

TEST(controllersCollection, aDataSourceDestroyedMidQueryWaitsThenTellsNobody)
{
    std::promise<void> inside;
    std::promise<void> release;
    auto names = std::make_shared<Names>();
    Recorder observer;
    names->setObserver(&observer);
    names->gate = [&, releasing = release.get_future().share()] {
        inside.set_value();
        releasing.wait();
    };
    names->query();
    inside.get_future().wait();
    EXPECT_EQ(names->status(), 1);
    // The object lives until the query is let go: the releaser may watch it
    // and lets the query go once the destruction has cleared the observer.
    Names* raw = names.get();
    std::thread releaser([&] {
        while (raw->observer())
            std::this_thread::yield();
        release.set_value();
    });
    names.reset(); // blocks until the running query has finished
    releaser.join();
    EXPECT_EQ(observer.started, 1);
    EXPECT_EQ(observer.ended, 0);
}
