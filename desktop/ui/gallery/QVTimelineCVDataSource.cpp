#include "QVTimelineCVDataSource.h"

#include "OBLEvent.h"
#include "OBLEventManager.h"
#include "OBLMainThread.h"
#include "PCLogControl.h"
#include "QVThumbnailCache.h"
#include "QVTimelineCVDateFormatter.h"

#include <algorithm>

namespace {

// Event grouping reads these kinds, in this order, then sorts by date.
constexpr int eventKinds[] = {OBLEvent::PhoneMade, OBLEvent::Basket, OBLEvent::Manual, OBLEvent::Automatic};

// The gallery's group type of a time group (albums are 0).
constexpr int timeGroupType = 1;

const char* groupByName(int groupBy)
{
    switch (groupBy) {
    case QVTimelineCVDataSource::GroupByEvent:
        return "Event";
    case QVTimelineCVDataSource::GroupByDay:
        return "Day";
    case QVTimelineCVDataSource::GroupByMonth:
        return "Month";
    case QVTimelineCVDataSource::GroupByYear:
        return "Year";
    default:
        return nullptr;
    }
}

} // namespace

QVTimelineCVDataSource::QVTimelineCVDataSource()
    : m_dayFormatter(QVTimelineCVDateFormatter::dayFormatter())
    , m_monthFormatter(QVTimelineCVDateFormatter::monthFormatter())
    , m_yearFormatter(QVTimelineCVDateFormatter::yearFormatter())
    , m_snapshot(std::make_shared<Snapshot>())
{
}

QVTimelineCVDataSource::~QVTimelineCVDataSource()
{
    stopQueries();
}

void QVTimelineCVDataSource::query()
{
    if (!queue())
        return;
    PCLogControl::outputLog("QVTimelineCVDataSource query start.");
    const quint64 generation = ++m_generation;
    // Thumbnails of the list being replaced must not hold up the new one;
    // they are dropped without waiting, as the query runs on the main thread.
    QVThumbnailCache::sharedQVThumbnailCache()->cancelLoadThumbnailOperations();
    runQuery([this, generation] {
        QList<std::shared_ptr<OBLEvent>> events;
        const bool whole = readEvents(generation, events);
        bool published = false;
        if (!overtaken(generation)) {
            QList<QVEventGroupContent> groups = groupBy(events);
            // A newer query may have started meanwhile: its list wins.
            published = !overtaken(generation);
            if (published)
                publish(std::move(events), std::move(groups));
        }
        PCLogControl::outputLog("QVTimelineCVDataSource query end.");
        return whole && published && !overtaken(generation);
    });
}

bool QVTimelineCVDataSource::readEvents(quint64 generation, QList<std::shared_ptr<OBLEvent>>& events) const
{
    const auto manager = OBLEventManager::sharedOBLEventManager();
    const int groupBy = eventGroupType();
    bool stopped = false;
    const auto halted = [&] { return queryCanceled() || overtaken(generation); };
    const auto collect = [&](const std::shared_ptr<OBLEvent>& event, const QString& shownText, bool& stop) {
        if (halted()) {
            stopped = true;
            stop = true;
            return;
        }
        if (!event || !matchesSearchFilter(shownText))
            return;
        event->setGroupType(timeGroupType);
        events.append(event);
    };

    switch (groupBy) {
    case GroupByEvent:
        for (int kind : eventKinds) {
            if (halted()) {
                stopped = true;
                break;
            }
            manager->enumerateEventByType(kind, 0, [&](const std::shared_ptr<OBLEvent>& event, bool& stop) {
                collect(event, event ? event->displayName() : QString(), stop);
            });
            if (stopped)
                break;
        }
        // Newest first; events of one date keep one order from read to read.
        std::sort(events.begin(), events.end(),
                  [](const std::shared_ptr<OBLEvent>& a, const std::shared_ptr<OBLEvent>& b) {
                      if (a->eventDate() != b->eventDate())
                          return a->eventDate() > b->eventDate();
                      return a->uuid() < b->uuid();
                  });
        break;
    case GroupByDay:
    case GroupByMonth:
    case GroupByYear: {
        const int kind = groupBy == GroupByDay ? OBLEvent::Day : groupBy == GroupByMonth ? OBLEvent::Month : OBLEvent::Year;
        const QVTimelineCVDateFormatter& formatter =
            groupBy == GroupByDay ? *m_dayFormatter : groupBy == GroupByMonth ? *m_monthFormatter : *m_yearFormatter;
        // A day, month or year is searched by its date as shown.
        const bool searching = !searchFilter().isEmpty();
        manager->enumerateEventByType(kind, 0, [&](const std::shared_ptr<OBLEvent>& event, bool& stop) {
            collect(event, searching && event ? formatter.stringFromDate(event->eventDate()) : QString(), stop);
        });
        break;
    }
    default:
        break;
    }
    return !stopped && !halted();
}

QList<QVEventGroupContent> QVTimelineCVDataSource::groupBy(const QList<std::shared_ptr<OBLEvent>>& events) const
{
    const int groupBy = eventGroupType();
    if (const char* name = groupByName(groupBy))
        PCLogControl::outputLog("QVTimelineCVDataSource query groupBy QVEventGroup_TYPE_%s.", name);
    if (groupBy != GroupByMonth)
        return {};
    return sectionsByYear(events, *m_yearFormatter);
}

QList<QVEventGroupContent> QVTimelineCVDataSource::sectionsByYear(const QList<std::shared_ptr<OBLEvent>>& events,
                                                                  const QVTimelineCVDateFormatter& yearFormatter)
{
    QList<QVEventGroupContent> sections;
    QString title;
    int first = 0;
    for (int index = 0; index < events.size(); ++index) {
        const QString year = yearFormatter.stringFromDate(events.at(index)->eventDate());
        if (index > 0 && year == title)
            continue;
        if (index > 0)
            sections.append(QVEventGroupContent(title, {first, index - first}));
        title = year;
        first = index;
    }
    if (!events.isEmpty())
        sections.append(QVEventGroupContent(title, {first, int(events.size()) - first}));
    return sections;
}

void QVTimelineCVDataSource::publish(QList<std::shared_ptr<OBLEvent>> events, QList<QVEventGroupContent> groups)
{
    auto next = std::make_shared<Snapshot>();
    next->items.reserve(events.size());
    for (const std::shared_ptr<OBLEvent>& event : events)
        next->items.append(QVariant::fromValue(event));
    next->events = std::move(events);
    next->groups = std::move(groups);
    std::shared_ptr<const Snapshot> previous;
    {
        const std::scoped_lock lock(m_snapshotMutex);
        previous = std::exchange(m_snapshot, std::move(next));
        ++m_publications;
    }
    // The old list is let go outside the lock: its last reader may free it.
}

std::shared_ptr<const QVTimelineCVDataSource::Snapshot> QVTimelineCVDataSource::snapshot() const
{
    const std::scoped_lock lock(m_snapshotMutex);
    return m_snapshot;
}

quint64 QVTimelineCVDataSource::publications() const
{
    const std::scoped_lock lock(m_snapshotMutex);
    return m_publications;
}

QVariantList QVTimelineCVDataSource::queryItems()
{
    return snapshot()->items;
}

std::vector<DCCollectionGroup> QVTimelineCVDataSource::queryGroups()
{
    const auto shown = snapshot();
    return std::vector<DCCollectionGroup>(shown->groups.cbegin(), shown->groups.cend());
}

QList<std::shared_ptr<OBLEvent>> QVTimelineCVDataSource::events() const
{
    return snapshot()->events;
}

QList<QVEventGroupContent> QVTimelineCVDataSource::eventGroupContents() const
{
    return snapshot()->groups;
}

void QVTimelineCVDataSource::cancelQuery()
{
    flagQueryCanceled();
}

void QVTimelineCVDataSource::changGroupType(const QVariant&)
{
    if (!queue())
        return;
    queue()->addOperation([this] {
        if (queryCanceled() || status() != 2)
            return;
        const quint64 generation = m_generation.load();
        QList<std::shared_ptr<OBLEvent>> events = snapshot()->events;
        QList<QVEventGroupContent> groups = groupBy(events);
        if (overtaken(generation))
            return;
        publish(std::move(events), std::move(groups));
        tellObserver(&QVCollectionViewDataSourceObserver::queryEnded);
    });
}

void QVTimelineCVDataSource::queryFromMainQueue(const QVariant& object)
{
    if (!object.isValid())
        return;
    OBLMainThread::async([this, alive = std::weak_ptr<int>(m_alive)] {
        if (!alive.expired())
            query();
    });
}

void QVTimelineCVDataSource::eventUpdated(const QVariant& object)
{
    queryFromMainQueue(object);
}

void QVTimelineCVDataSource::notifyRenameEvent(const QVariant& object)
{
    queryFromMainQueue(object);
}

void QVTimelineCVDataSource::notifyGalleryRefreshed(const QVariant& object)
{
    queryFromMainQueue(object);
}

void QVTimelineCVDataSource::importMediaFileUpdated(const QVariant& object)
{
    queryFromMainQueue(object);
}

void QVTimelineCVDataSource::notifyGalleryAlbumCreated(const QVariant& object)
{
    queryFromMainQueue(object);
}

void QVTimelineCVDataSource::notifyGalleryAlbumRemoved(const QVariant& object)
{
    queryFromMainQueue(object);
}
