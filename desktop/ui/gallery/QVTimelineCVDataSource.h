#pragma once
// The timeline grid's data source: the event manager's events, or its days,
// months or years; by month in sections by year.
//
// A query reads on the data source's queue into a list of its own and then
// publishes it whole, an immutable snapshot swapped in under a short mutex:
// the grid reads the last snapshot at any time without waiting for a read.
// Each query has a generation; a read overtaken by a newer query publishes
// nothing and tells nobody.
#include "QVCollectionViewDataSource.h"
#include "QVEventGroupContent.h"

#include <QList>
#include <QVariant>

#include <atomic>
#include <memory>
#include <mutex>

class OBLEvent;
class QVTimelineCVDateFormatter;

class QVTimelineCVDataSource : public QVCollectionViewDataSource
{
public:
    enum GroupBy : int { GroupByEvent = 0, GroupByDay = 1, GroupByMonth = 2, GroupByYear = 3 };

    QVTimelineCVDataSource();
    ~QVTimelineCVDataSource() override;

    void query() override;
    // The events shown, each as a std::shared_ptr<OBLEvent>.
    QVariantList queryItems() override;
    // By month the year sections; none otherwise.
    std::vector<DCCollectionGroup> queryGroups() override;
    int queryStatus() override { return status(); }
    void cancelQuery() override;

    // 0 event, 1 day, 2 month, 3 year; set before the first query.
    int eventGroupType() const { return m_eventGroupType.load(); }
    void setEventGroupType(int value) { m_eventGroupType.store(value); }
    // The events on show, as the last publication left them.
    QList<std::shared_ptr<OBLEvent>> events() const;
    QList<QVEventGroupContent> eventGroupContents() const;
    // Counts publications; a test or a page can tell a new list from the last.
    quint64 publications() const;

    const std::shared_ptr<QVTimelineCVDateFormatter>& dayGroupDateFormatter() const { return m_dayFormatter; }
    const std::shared_ptr<QVTimelineCVDateFormatter>& monthGroupDateFormatter() const { return m_monthFormatter; }
    const std::shared_ptr<QVTimelineCVDateFormatter>& yearGroupDateFormatter() const { return m_yearFormatter; }

    // The page's notification hooks: an invalid object is ignored, anything
    // else queries again from the main thread's queue.
    void eventUpdated(const QVariant& object);
    void notifyRenameEvent(const QVariant& object);
    void notifyGalleryRefreshed(const QVariant& object);
    void importMediaFileUpdated(const QVariant& object);
    void notifyGalleryAlbumCreated(const QVariant& object);
    void notifyGalleryAlbumRemoved(const QVariant& object);
    // Sections again from the events already read, once a query has ended;
    // then the observer hears of the end again.
    void changGroupType(const QVariant& unused);

    // Sections by year over events in date order: a new section wherever
    // the year text changes.
    static QList<QVEventGroupContent> sectionsByYear(const QList<std::shared_ptr<OBLEvent>>& events,
                                                     const QVTimelineCVDateFormatter& yearFormatter);

private:
    struct Snapshot
    {
        QList<std::shared_ptr<OBLEvent>> events;
        QVariantList items;
        QList<QVEventGroupContent> groups;
    };

    // False when the query was cancelled or overtaken before it finished.
    bool readEvents(quint64 generation, QList<std::shared_ptr<OBLEvent>>& events) const;
    QList<QVEventGroupContent> groupBy(const QList<std::shared_ptr<OBLEvent>>& events) const;
    void publish(QList<std::shared_ptr<OBLEvent>> events, QList<QVEventGroupContent> groups);
    std::shared_ptr<const Snapshot> snapshot() const;
    bool overtaken(quint64 generation) const { return m_generation.load() != generation; }
    void queryFromMainQueue(const QVariant& object);

    std::atomic<int> m_eventGroupType{GroupByEvent};
    std::atomic<quint64> m_generation{0};
    const std::shared_ptr<QVTimelineCVDateFormatter> m_dayFormatter;
    const std::shared_ptr<QVTimelineCVDateFormatter> m_monthFormatter;
    const std::shared_ptr<QVTimelineCVDateFormatter> m_yearFormatter;

    mutable std::mutex m_snapshotMutex;
    std::shared_ptr<const Snapshot> m_snapshot;
    quint64 m_publications = 0;
    // Expires with the data source: a query queued by a hook finds it gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>();
};
