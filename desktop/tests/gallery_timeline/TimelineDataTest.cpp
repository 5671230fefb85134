// The timeline's data sources over a real event store that the event maker
// filled from a generated library: the grouping's order and sections, the
// search, an overtaken query, an event's icons in batches, and the hooks.
#include "GalleryTimelineTestSupport.h"

#include "OBLAutoEvent.h"
#include "PCGalleryContent.h"
#include "QVPVMediaContent.h"
#include "QVTimelineCVDataSource.h"
#include "QVTimelineIconsCVDataSource.h"

#include <gtest/gtest.h>

#include <future>

namespace {

using G = EventLibraryGenerator;

// Reads events as the store gives them, except that the first read waits
// until the test lets it go.
class GatedEventManager : public OBLEventManager
{
public:
    std::promise<void> entered;
    std::promise<void> release;

    void enumerateEventByType(int type, int order, const EventBlock& block) override
    {
        if (!m_gated.exchange(true)) {
            entered.set_value();
            release.get_future().wait();
        }
        OBLEventManager::enumerateEventByType(type, order, block);
    }

private:
    std::atomic<bool> m_gated{false};
};

class galleryTimelineData : public GalleryTimelineTest
{
protected:
    // Queries and waits for the query's end.
    void queryAndWait(QVCollectionViewDataSource& source, TimelineObserverSpy& spy)
    {
        const int ended = int(spy.reports().count(QStringLiteral("ended")));
        source.query();
        ASSERT_TRUE(spy.waitFor("ended", ended + 1));
    }

    static QStringList titles(const QVTimelineCVDataSource& source)
    {
        QStringList shown;
        for (const QVEventGroupContent& section : source.eventGroupContents())
            shown.append(QStringLiteral("%1:%2+%3")
                             .arg(section.title())
                             .arg(section.itemRange().location)
                             .arg(section.itemRange().length));
        return shown;
    }

    // Months of two years, a manual event dated before an automatic one.
    void addTwoYears()
    {
        makeEventsOf({generator->shot(QStringLiteral("june"), G::utc(2014, 6, 1, 12, 0)),
                      generator->shot(QStringLiteral("may"), G::utc(2014, 5, 2, 12, 0)),
                      generator->shot(QStringLiteral("november"), G::utc(2013, 11, 20, 12, 0))});
    }
};

} // namespace

TEST_F(galleryTimelineData, eventsComeNewestFirstWhateverTheirKindAndEqualDatesByUUID)
{
    ASSERT_TRUE(G::add({generator->shot(QStringLiteral("june"), G::utc(2014, 6, 1, 12, 0)),
                        generator->shot(QStringLiteral("may"), G::utc(2014, 5, 2, 12, 0)),
                        generator->shot(QStringLiteral("twin-a"), G::utc(2012, 1, 1, 12, 0)),
                        generator->shot(QStringLiteral("twin-b"), G::utc(2012, 1, 1, 12, 0))}));
    const auto mine = manualEvent(QStringLiteral("Mine"), {QStringLiteral("may")});
    ASSERT_TRUE(mine);
    ASSERT_TRUE(manualEvent(QStringLiteral("Twin A"), {QStringLiteral("twin-a")}));
    ASSERT_TRUE(manualEvent(QStringLiteral("Twin B"), {QStringLiteral("twin-b")}));
    makeEvents();

    TimelineObserverSpy spy;
    QVTimelineCVDataSource source;
    source.setObserver(&spy);
    queryAndWait(source, spy);

    const auto events = source.events();
    ASSERT_GE(events.size(), 4);
    // Manual events are read first, but the June automatic event is newer.
    EXPECT_EQ(events.first()->type(), OBLEvent::Automatic);
    EXPECT_EQ(events.first()->eventDate(), G::utc(2014, 6, 1, 12, 0));
    int equalDates = 0;
    for (int i = 1; i < events.size(); ++i) {
        const auto& a = events.at(i - 1);
        const auto& b = events.at(i);
        EXPECT_GE(a->eventDate(), b->eventDate());
        if (a->eventDate() == b->eventDate()) {
            ++equalDates;
            EXPECT_LT(a->uuid(), b->uuid());
        }
    }
    EXPECT_GE(equalDates, 1);
    for (const auto& event : events)
        EXPECT_EQ(event->groupType(), 1);
    EXPECT_TRUE(source.queryGroups().empty());
    EXPECT_EQ(source.queryItems().size(), events.size());
    EXPECT_EQ(spy.reports(), (QStringList{QStringLiteral("started"), QStringLiteral("ended")}));
    // The query stopped the thumbnails the previous list was waiting for.
    EXPECT_EQ(thumbnails->cancellations.load(), 1);
    EXPECT_EQ(thumbnails->terminations.load(), 0);
}

TEST_F(galleryTimelineData, byMonthTheMonthsFallInYearSectionsOtherGroupingsAreFlat)
{
    addTwoYears();
    struct Case
    {
        int groupBy;
        int items;
        QStringList sections;
    };
    const Case cases[] = {
        {QVTimelineCVDataSource::GroupByDay, 3, {}},
        {QVTimelineCVDataSource::GroupByMonth, 3, {QStringLiteral("2014:0+2"), QStringLiteral("2013:2+1")}},
        {QVTimelineCVDataSource::GroupByYear, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groupBy);
        TimelineObserverSpy spy;
        QVTimelineCVDataSource source;
        source.setObserver(&spy);
        source.setEventGroupType(c.groupBy);
        queryAndWait(source, spy);
        EXPECT_EQ(source.queryItems().size(), c.items);
        EXPECT_EQ(titles(source), c.sections);
        EXPECT_EQ(int(source.queryGroups().size()), int(c.sections.size()));
    }
}

TEST_F(galleryTimelineData, anEmptyLibraryGivesNoItemsAndNoSection)
{
    TimelineObserverSpy spy;
    QVTimelineCVDataSource source;
    source.setObserver(&spy);
    source.setEventGroupType(QVTimelineCVDataSource::GroupByMonth);
    queryAndWait(source, spy);
    EXPECT_TRUE(source.queryItems().isEmpty());
    EXPECT_TRUE(source.queryGroups().empty());
}

TEST_F(galleryTimelineData, aMonthIsFoundByItsMonthTextNotByEventNames)
{
    addTwoYears();
    ASSERT_TRUE(manualEvent(QStringLiteral("May party"), {QStringLiteral("november")}));
    TimelineObserverSpy spy;
    QVTimelineCVDataSource source;
    source.setObserver(&spy);
    source.setEventGroupType(QVTimelineCVDataSource::GroupByMonth);
    queryAndWait(source, spy);
    ASSERT_EQ(source.events().size(), 3);

    source.search(QStringLiteral("may"));
    ASSERT_TRUE(spy.waitFor("ended", 2));
    ASSERT_EQ(source.events().size(), 1);
    EXPECT_EQ(source.events().first()->eventDate().date().month(), 5);
    EXPECT_EQ(titles(source), QStringList{QStringLiteral("2014:0+1")});

    source.cancelSearch();
    ASSERT_TRUE(spy.waitFor("ended", 3));
    EXPECT_EQ(source.events().size(), 3);
}

TEST_F(galleryTimelineData, aQueryOvertakenByAnotherPublishesNothingAndTellsNoEnd)
{
    addTwoYears();
    auto gated = std::make_shared<GatedEventManager>();
    OBLSingleton<OBLEventManager>::replace(gated);
    TimelineObserverSpy spy;
    QVTimelineCVDataSource source;
    source.setObserver(&spy);
    source.query();
    gated->entered.get_future().wait();
    // The first read is under way by event; the next asks for months.
    source.setEventGroupType(QVTimelineCVDataSource::GroupByMonth);
    source.query();
    gated->release.set_value();
    ASSERT_TRUE(spy.waitFor("ended"));

    EXPECT_EQ(spy.reports(),
              (QStringList{QStringLiteral("started"), QStringLiteral("started"), QStringLiteral("ended")}));
    EXPECT_EQ(source.publications(), 1u);
    EXPECT_EQ(titles(source), (QStringList{QStringLiteral("2014:0+2"), QStringLiteral("2013:2+1")}));
}

TEST_F(galleryTimelineData, anEventsIconsArriveAfterIndex32ThenWholeWithABurstAsOneEntry)
{
    QList<G::Shot> shots;
    QStringList ids;
    for (int i = 0; i < 35; ++i) {
        shots.append(generator->shot(QStringLiteral("s%1").arg(i, 2, 10, QLatin1Char('0')),
                                     G::utc(2014, 5, 2, 10, 0).addSecs(-60 * i)));
        ids.append(shots.last().id);
    }
    for (const G::Shot& frame : generator->burst(QStringLiteral("b"), 7, G::utc(2014, 5, 1, 12, 0))) {
        shots.append(frame);
        ids.append(frame.id);
    }
    ASSERT_TRUE(G::add(shots));
    const auto event = manualEvent(QStringLiteral("Forty"), ids);
    ASSERT_TRUE(event);

    TimelineObserverSpy spy;
    QVTimelineIconsCVDataSource source;
    source.setEventUUID(event->uuid());
    QList<int> shownAtUpdates;
    spy.probe = [&](const char* report) {
        if (QByteArray(report) == "updated")
            shownAtUpdates.append(int(source.pvMediaContents().size()));
    };
    source.setObserver(&spy);
    queryAndWait(source, spy);

    EXPECT_EQ(spy.reports(), (QStringList{QStringLiteral("started"), QStringLiteral("updated"), QStringLiteral("ended")}));
    // Published once item 32 is in: items 0 to 32.
    EXPECT_EQ(shownAtUpdates, QList<int>{33});
    const auto entries = source.pvMediaContents();
    ASSERT_EQ(entries.size(), 36);
    int bursts = 0;
    for (const auto& entry : entries) {
        EXPECT_EQ(entry->groupUUID(), event->uuid());
        if (entry->type() != QVPVMediaContent::BurstGroup)
            continue;
        ++bursts;
        EXPECT_EQ(entry->contentUUIDsAry().size(), 5);
    }
    EXPECT_EQ(bursts, 1);

    struct Filter
    {
        int type;
        int count;
    };
    for (const Filter& filter : {Filter{2, 1}, Filter{0, 35}, Filter{3, 0}, Filter{5, 36}}) {
        source.setFilterType(filter.type);
        EXPECT_EQ(source.queryItems().size(), filter.count) << filter.type;
    }
}

TEST_F(galleryTimelineData, theIconsOfAnEventDeletedMeanwhileAreEmpty)
{
    TimelineObserverSpy spy;
    QVTimelineIconsCVDataSource source;
    source.setEventUUID(QStringLiteral("gone"));
    source.setObserver(&spy);
    queryAndWait(source, spy);
    EXPECT_TRUE(source.queryItems().isEmpty());
}

TEST_F(galleryTimelineData, hooksIgnoreAnEmptyObjectAndQueryAgainFromTheMainQueue)
{
    TimelineObserverSpy spy;
    QVTimelineCVDataSource source;
    source.setObserver(&spy);
    const std::function<void(const QVariant&)> hooks[] = {
        [&](const QVariant& v) { source.eventUpdated(v); },
        [&](const QVariant& v) { source.notifyRenameEvent(v); },
        [&](const QVariant& v) { source.notifyGalleryRefreshed(v); },
        [&](const QVariant& v) { source.importMediaFileUpdated(v); },
        [&](const QVariant& v) { source.notifyGalleryAlbumCreated(v); },
        [&](const QVariant& v) { source.notifyGalleryAlbumRemoved(v); },
    };
    int expected = 0;
    for (const auto& hook : hooks) {
        hook(QVariant());
        drainMain();
        EXPECT_EQ(spy.reports().count(QStringLiteral("started")), expected);
        hook(QVariant(QStringLiteral("notification")));
        // Not at once: from the main queue.
        EXPECT_EQ(spy.reports().count(QStringLiteral("started")), expected);
        drainMain();
        EXPECT_EQ(spy.reports().count(QStringLiteral("started")), ++expected);
    }
}
