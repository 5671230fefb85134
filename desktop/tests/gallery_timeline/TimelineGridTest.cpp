// The timeline grid whole, offscreen: the grid controller with the timeline
// data source, configuration and logic over the maker's months, as the
// gallery page fits them; what the grid shows, its year headers, selection
// through the grid, the cells' hover, and a cancelled read.
#include "GalleryTimelineTestSupport.h"

#include "DCCollectionView.h"
#include "QVCollectionViewController.h"
#include "QVTimelineCVDataSource.h"
#include "QVTimelineCVUIConfigure.h"
#include "QVTimelineCVUILogic.h"
#include "QVTimelineCellViewController.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <future>

namespace {

using G = EventLibraryGenerator;

class galleryTimelineGrid : public GalleryTimelineTest
{
protected:
    void TearDown() override
    {
        if (controller)
            controller->releaseViewFromParent();
        controller.reset();
        source.reset();
        GalleryTimelineTest::TearDown();
    }

    // The grid of a grouping, shown, its first query's result in it.
    DCCollectionView* showGrid(int groupBy)
    {
        source = std::make_shared<QVTimelineCVDataSource>();
        source->setEventGroupType(groupBy);
        auto configure = std::make_shared<QVTimelineCVUIConfigure>();
        configure->setEventGroupType(groupBy);
        controller = OBLViewController::make<QVCollectionViewController>();
        controller->setDataSource(source);
        controller->setUiConfigure(configure);
        controller->setUiLogic(std::make_shared<QVTimelineCVUILogic>());
        source->setObserver(controller.get());
        QWidget* page = controller->view();
        page->resize(900, 700);
        page->show();
        EXPECT_TRUE(spinFor([&] { return source->status() == 2 && controller->reloadCount() >= 2; }));
        drainMain();
        return controller->collectionView();
    }

    std::shared_ptr<QVTimelineCVDataSource> source;
    std::shared_ptr<QVCollectionViewController> controller;
};

QStringList shownTexts(DCCollectionView* grid)
{
    QStringList texts;
    for (int index = 0; index < grid->contentArray().size(); ++index) {
        auto* cell = qobject_cast<QVTimelineCellViewController*>(grid->viewControllerForItem(index));
        texts.append(cell ? cell->nameLabel()->text() : QStringLiteral("-"));
    }
    return texts;
}

} // namespace

TEST_F(galleryTimelineGrid, byMonthTheGridShowsTheMonthsUnderTheirYears)
{
    makeEventsOf({generator->shot(QStringLiteral("june"), G::utc(2014, 6, 1, 12, 0)),
                  generator->shot(QStringLiteral("may"), G::utc(2014, 5, 2, 12, 0)),
                  generator->shot(QStringLiteral("november"), G::utc(2013, 11, 20, 12, 0))});
    DCCollectionView* grid = showGrid(QVTimelineCVDataSource::GroupByMonth);
    EXPECT_EQ(shownTexts(grid),
              (QStringList{QStringLiteral("June 2014"), QStringLiteral("May 2014"), QStringLiteral("November 2013")}));
    ASSERT_EQ(grid->groups().size(), 2u);
    EXPECT_EQ(grid->groups().at(0).header.toString(), QStringLiteral("2014"));
    EXPECT_EQ(grid->groups().at(0).itemCount, 2);
    EXPECT_EQ(grid->groups().at(1).header.toString(), QStringLiteral("2013"));
    EXPECT_EQ(grid->groups().at(1).itemCount, 1);
    // Each month holds one shot.
    auto* first = qobject_cast<QVTimelineCellViewController*>(grid->viewControllerForItem(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->countLabel()->text(), QStringLiteral("1 item"));
}

TEST_F(galleryTimelineGrid, selectingInTheGridMarksTheCellsAndFillsTheSharedSelection)
{
    makeEventsOf({generator->shot(QStringLiteral("june"), G::utc(2014, 6, 1, 12, 0)),
                  generator->shot(QStringLiteral("may"), G::utc(2014, 5, 2, 12, 0))});
    DCCollectionView* grid = showGrid(QVTimelineCVDataSource::GroupByDay);
    ASSERT_EQ(grid->contentArray().size(), 2);
    grid->selectItemsAtIndexes({1});
    drainMain();
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    const auto second = QVTimelineCVUILogic::eventAt(grid, 1);
    EXPECT_EQ(center->getSelectionDictAllKeys(), QStringList{second->uuid()});
    auto* cell0 = qobject_cast<QVTimelineCellViewController*>(grid->viewControllerForItem(0));
    auto* cell1 = qobject_cast<QVTimelineCellViewController*>(grid->viewControllerForItem(1));
    ASSERT_TRUE(cell0 && cell1);
    EXPECT_TRUE(cell0->selectionView()->isHidden());
    EXPECT_FALSE(cell1->selectionView()->isHidden());

    // Hovering shades the cell and gives its labels their texts as tips.
    cell1->mouseTrackingViewMouseMoved(cell1->rootView(), nullptr);
    EXPECT_FALSE(cell1->darkView()->isHidden());
    EXPECT_EQ(cell1->countLabel()->toolTip(), QStringLiteral("1 item"));
    cell1->mouseTrackingViewMouseExited(cell1->rootView(), nullptr);
    EXPECT_TRUE(cell1->darkView()->isHidden());
    EXPECT_TRUE(cell1->nameLabel()->toolTip().isEmpty());
    EXPECT_TRUE(cell1->countLabel()->toolTip().isEmpty());
}

TEST_F(galleryTimelineGrid, aCancelledReadKeepsWhatItReadAndTellsNoEnd)
{
    makeEventsOf({generator->shot(QStringLiteral("june"), G::utc(2014, 6, 1, 12, 0))});
    class Gated : public OBLEventManager
    {
    public:
        std::promise<void> entered;
        std::promise<void> release;
        void enumerateEventByType(int type, int order, const EventBlock& block) override
        {
            entered.set_value();
            release.get_future().wait();
            OBLEventManager::enumerateEventByType(type, order, block);
        }
    };
    auto gated = std::make_shared<Gated>();
    OBLSingleton<OBLEventManager>::replace(gated);
    TimelineObserverSpy spy;
    QVTimelineCVDataSource reading;
    reading.setEventGroupType(QVTimelineCVDataSource::GroupByYear);
    reading.setObserver(&spy);
    reading.query();
    gated->entered.get_future().wait();
    reading.cancelQuery();
    gated->release.set_value();
    // The read ends at its next look at the flag: then the list is published.
    ASSERT_TRUE(spinFor([&] { return reading.publications() == 1 && reading.status() == 2; }));
    EXPECT_EQ(spy.reports(), QStringList{QStringLiteral("started")});
    EXPECT_TRUE(reading.events().isEmpty());
}
