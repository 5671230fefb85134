// The timeline's cells and headers on events the maker stored: the text by
// the event's class (en_US), the count, the poster's fallback, the
// selection mark as a cell is bound, and the headers by grouping.
#include "GalleryTimelineTestSupport.h"

#include "DCCollectionView.h"
#include "OBLAutoEvent.h"
#include "QVEventGroupContent.h"
#include "QVTimelineCVDataSource.h"
#include "QVTimelineCVDateFormatter.h"
#include "QVTimelineCVUIConfigure.h"
#include "QVTimelineCellViewController.h"
#include "QVTimelineGroupViewController.h"
#include "QVTimelineCVUILogic.h"

#include <QElapsedTimer>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using G = EventLibraryGenerator;

class galleryTimelineCells : public GalleryTimelineTest
{
protected:
    void SetUp() override
    {
        GalleryTimelineTest::SetUp();
        configure = std::make_unique<QVTimelineCVUIConfigure>();
    }

    // The one stored event of a kind.
    static std::shared_ptr<OBLEvent> onlyEvent(int type)
    {
        std::shared_ptr<OBLEvent> found;
        OBLEventManager::sharedOBLEventManager()->enumerateEventByType(
            type, 0, [&](const std::shared_ptr<OBLEvent>& event, bool&) { found = event; });
        return found;
    }

    // A cell bound by the configuration, as the grid binds it.
    std::shared_ptr<QVTimelineCellViewController> shownCell(const std::shared_ptr<OBLEvent>& event)
    {
        auto cell = OBLViewController::make<QVTimelineCellViewController>();
        configure->collectionViewWillShowViewController(&grid, cell.get(), QVariant::fromValue(event));
        return cell;
    }

    // The poster a bound cell settles on (looked for in the background when
    // the cover has no thumbnail).
    QString posterOf(const std::shared_ptr<OBLEvent>& event)
    {
        const auto cell = shownCell(event);
        EXPECT_TRUE(spinFor([&] { return cell->posterChoices() >= 1; }));
        EXPECT_EQ(cell->posterChoices(), 1);
        return cell->posterMediaUUID();
    }

    // Made once the locale is pinned: its formatters are the locale's.
    std::unique_ptr<QVTimelineCVUIConfigure> configure;
    DCCollectionView grid;
};

} // namespace

TEST_F(galleryTimelineCells, aCellShowsItsDateByTheEventsClassAndOtherEventsTheirName)
{
    ASSERT_TRUE(G::add({generator->shot(QStringLiteral("may"), G::utc(2014, 5, 2, 12, 0)),
                        generator->shot(QStringLiteral("trip"), G::utc(2010, 1, 1, 12, 0))}));
    ASSERT_TRUE(manualEvent(QStringLiteral("Trip"), {QStringLiteral("trip")}));
    makeEvents();
    // The timeline's buckets of the May shot; the manual event keeps its own.
    std::shared_ptr<OBLEvent> day, month, year;
    for (auto [type, slot] : {std::pair{int(OBLEvent::Day), &day}, std::pair{int(OBLEvent::Month), &month},
                              std::pair{int(OBLEvent::Year), &year}}) {
        OBLEventManager::sharedOBLEventManager()->enumerateEventByType(
            type, 0, [&](const std::shared_ptr<OBLEvent>& event, bool&) {
                if (event->eventDate().date().year() == 2014)
                    *slot = event;
            });
        ASSERT_TRUE(*slot) << type;
    }
    const std::pair<std::shared_ptr<OBLEvent>, QString> expected[] = {
        {day, QStringLiteral("05/02/2014")},
        {month, QStringLiteral("May 2014")},
        {year, QStringLiteral("2014")},
        {onlyEvent(OBLEvent::Manual), QStringLiteral("Trip")},
    };
    for (const auto& [event, text] : expected) {
        ASSERT_TRUE(event);
        const auto cell = shownCell(event);
        EXPECT_EQ(cell->nameLabel()->text(), text);
        EXPECT_EQ(cell->view()->findChild<QLabel*>(QStringLiteral("nameLabel"))->toolTip(), text);
    }
    // Without its formatter a day shows its display name.
    auto bare = OBLViewController::make<QVTimelineCellViewController>();
    bare->setEvent(day);
    bare->loadContentViews();
    EXPECT_EQ(bare->nameLabel()->text(), day->displayName());
}

TEST_F(galleryTimelineCells, oneItemIsSingularMoreArePluralNoneIsEmpty)
{
    const std::pair<qint64, QString> cases[] = {
        {1, QStringLiteral("1 item")},
        {2, QStringLiteral("2 items")},
        {40, QStringLiteral("40 items")},
        {0, QString()},
    };
    for (const auto& [count, text] : cases) {
        auto event = OBLEvent::initByUUID<OBLEvent>(QStringLiteral("E"), 0, QStringLiteral("E"), count,
                                                    G::utc(2014, 5, 2, 12, 0), G::utc(2014, 5, 2, 12, 0), {});
        ASSERT_TRUE(event);
        const auto cell = shownCell(event);
        EXPECT_EQ(cell->view()->findChild<QLabel*>(QStringLiteral("countLabel"))->text(), text) << count;
    }
}

TEST_F(galleryTimelineCells, aPosterFallsBackToTheFirstFileByNameWithACachedThumbnail)
{
    ASSERT_TRUE(G::add({generator->shot(QStringLiteral("a"), G::utc(2014, 5, 2, 12, 0)),
                        generator->shot(QStringLiteral("b"), G::utc(2014, 5, 2, 11, 0)),
                        generator->shot(QStringLiteral("c"), G::utc(2014, 5, 2, 10, 0))}));
    const auto event = manualEvent(QStringLiteral("Three"), {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")});
    ASSERT_TRUE(event);
    // Nothing cached: the cover, which the cache will make.
    EXPECT_EQ(posterOf(event), event->portraitUUID());

    // The second file by name has a thumbnail, the cover has none.
    const QString second = event->portraitUUID() == QStringLiteral("b") ? QStringLiteral("c") : QStringLiteral("b");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(thumbnails->syncAddThumbnail(picture, second, 1));
    ASSERT_NE(event->portraitUUID(), second);
    EXPECT_EQ(posterOf(event), second);

    // Once the cover has one, the cover.
    ASSERT_TRUE(thumbnails->syncAddThumbnail(picture, event->portraitUUID(), 1));
    EXPECT_EQ(posterOf(event), event->portraitUUID());
}

TEST_F(galleryTimelineCells, aCellShowsItsSelectionMarkAtOnceWhenItsEventIsSelected)
{
    auto one = OBLEvent::initByUUID<OBLEvent>(QStringLiteral("E1"), 0, QStringLiteral("One"), 1,
                                              G::utc(2014, 5, 2, 12, 0), G::utc(2014, 5, 2, 12, 0), {});
    auto two = OBLEvent::initByUUID<OBLEvent>(QStringLiteral("E2"), 0, QStringLiteral("Two"), 1,
                                              G::utc(2014, 5, 1, 12, 0), G::utc(2014, 5, 1, 12, 0), {});
    QVTimelineCVUILogic::updateMediaSelectionCenter({0}, {QVariant::fromValue(one), QVariant::fromValue(two)});
    const auto selected = shownCell(one);
    const auto other = shownCell(two);
    EXPECT_FALSE(selected->view()->findChild<QWidget*>(QStringLiteral("selectionView"))->isHidden());
    EXPECT_TRUE(other->view()->findChild<QWidget*>(QStringLiteral("selectionView"))->isHidden());
    const QColor mark = selected->selectionView()->palette().color(QPalette::Window);
    EXPECT_EQ(mark, QColor(40, 175, 225));

    // Out of sight the cell lets go of its event and formatters.
    configure->collectionViewViewControllerBecameInvisible(&grid, selected.get());
    EXPECT_FALSE(selected->event());
    EXPECT_FALSE(selected->dayGroupDateFormatter());
    EXPECT_TRUE(selected->selectionView()->isHidden());
    EXPECT_TRUE(selected->nameLabel()->text().isEmpty());
}

TEST_F(galleryTimelineCells, headersShowTheYearAndAreAsHighAsTheHeaderViewForDatesOnly)
{
    ASSERT_GT(configure->headerSize().height(), 0);
    ASSERT_GT(configure->cellSize().width(), 0);
    const std::pair<int, unsigned> heights[] = {
        {QVTimelineCVDataSource::GroupByEvent, 0},
        {QVTimelineCVDataSource::GroupByDay, unsigned(configure->headerSize().height())},
        {QVTimelineCVDataSource::GroupByMonth, unsigned(configure->headerSize().height())},
        {QVTimelineCVDataSource::GroupByYear, unsigned(configure->headerSize().height())},
    };
    const QVEventGroupContent section(QStringLiteral("2014"), {0, 2});
    for (const auto& [groupBy, height] : heights) {
        configure->setEventGroupType(groupBy);
        EXPECT_EQ(configure->groupHeaderHeightForCollectionView(&grid), height) << groupBy;
        QWidget* header = configure->collectionViewHeaderForGroup(&grid, QVariant::fromValue(section));
        EXPECT_EQ(header != nullptr, height > 0) << groupBy;
        if (header) {
            EXPECT_EQ(header->findChild<QLabel*>(QStringLiteral("nameLabel"))->text(), QStringLiteral("2014"));
        }
    }
    EXPECT_EQ(configure->groupHeaderHeightForCollectionView(nullptr), 0u);
    // The grid draws a section's header from its value: the year.
    EXPECT_EQ(section.header.toString(), QStringLiteral("2014"));
    EXPECT_EQ(section.itemCount, 2);
}

TEST_F(galleryTimelineCells, localeSkeletonsGiveTheLocalesOwnPatterns)
{
    EXPECT_EQ(QVTimelineCVDateFormatter::withTemplate(QStringLiteral("MMddyyyy"), QStringLiteral("en_US"))->dateFormat(),
              QStringLiteral("MM/dd/yyyy"));
    EXPECT_EQ(QVTimelineCVDateFormatter::withTemplate(QStringLiteral("MMddyyyy"), QStringLiteral("de_DE"))
                  ->stringFromDate(G::utc(2014, 5, 2, 12, 0)),
              QStringLiteral("02.05.2014"));
    EXPECT_EQ(QVTimelineCVDateFormatter::withTemplate(QStringLiteral("LLLLyyyy"), QStringLiteral("en_US"))
                  ->stringFromDate(G::utc(2014, 5, 2, 12, 0)),
              QStringLiteral("May 2014"));
}
