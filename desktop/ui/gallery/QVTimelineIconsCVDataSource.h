#pragma once
// The icons of one timeline event, filtered by kind: the event's photos and
// videos, a burst or a highlight capture as one entry.
//
// A read builds its own list on the data source's queue and swaps it in
// under a short mutex: on the first load in batches that double from 32,
// afterwards once at the end, so the grid keeps the old entries until the
// new list is whole. A read overtaken by a newer query publishes nothing.
#include "QVCollectionViewDataSource.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <atomic>
#include <memory>
#include <mutex>

class PCGalleryContent;
class PCMediaFile;
class QVPVMediaContent;

class QVTimelineIconsCVDataSource : public QVCollectionViewDataSource
{
public:
    static constexpr int firstBatchSize = 32;
    // The filter that shows every kind.
    static constexpr int filterAll = 5;

    QVTimelineIconsCVDataSource();
    ~QVTimelineIconsCVDataSource() override;

    QString eventUUID() const;
    void setEventUUID(QString value);
    // 0 photos, 1 highlight videos, 2 bursts, 3 videos, 4 slow motion, 5
    // everything. Applies to the kept list at once, without a new read.
    int filterType() const { return m_filterType.load(); }
    void setFilterType(int value) { m_filterType.store(value); }

    void query() override;
    // The entries of the filter's kind, each as a std::shared_ptr<QVPVMediaContent>.
    QVariantList queryItems() override;
    std::vector<DCCollectionGroup> queryGroups() override;
    int queryStatus() override { return status(); }
    void cancelQuery() override;

    // Every entry of the last publication, unfiltered.
    QList<std::shared_ptr<QVPVMediaContent>> pvMediaContents() const;

    // The icons page's hooks: an invalid object is ignored, anything else
    // queries again from the main thread's queue.
    void importMediaFileUpdated(const QVariant& object);
    void eventUpdated(const QVariant& object);

    // The entry of one gallery item of the event, its portrait the file of
    // the item's ID.
    static std::shared_ptr<QVPVMediaContent> entryForItem(const PCGalleryContent& item,
                                                          const std::shared_ptr<PCMediaFile>& portrait,
                                                          const QString& eventUUID);

private:
    bool readMediaContents(quint64 generation);
    void publish(QList<std::shared_ptr<QVPVMediaContent>> entries);
    bool overtaken(quint64 generation) const { return m_generation.load() != generation; }
    void queryFromMainQueue(const QVariant& object);

    mutable std::mutex m_mutex; // the published list and the event's ID
    QString m_eventUUID;
    QList<std::shared_ptr<QVPVMediaContent>> m_pvMediaContents;
    bool m_loaded = false; // a first load has started
    std::atomic<int> m_filterType{filterAll};
    std::atomic<quint64> m_generation{0};
    std::shared_ptr<int> m_alive = std::make_shared<int>();
};
