#pragma once
// What the icons grids' data sources (an album's, a timeline event's) share:
// the filter, the published list and how a read lands in it. A read builds
// its own list on the data source's queue and swaps it in under a short
// mutex: on the first load in batches that double from 32, afterwards once
// at the end, so the grid keeps the old entries until the new list is
// whole. A read overtaken by a newer query publishes nothing. A subclass
// says which files the read takes and which group each entry belongs to.
#include "OBLMainThread.h"
#include "QVCollectionViewDataSource.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class PCGalleryContent;
class PCMediaFile;
class QVPVMediaContent;

class QVIconsCVDataSource : public QVCollectionViewDataSource
{
public:
    static constexpr int firstBatchSize = 32;
    // The filter that shows every kind.
    static constexpr int filterAll = 5;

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

    // The icons page's hook: an invalid object is ignored, anything else
    // queries again from the main thread's queue.
    void importMediaFileUpdated(const QVariant& object);

protected:
    // logName names the source in the log's query lines; a literal.
    explicit QVIconsCVDataSource(const char* logName);

    // One read on the queue; answers whether it ran whole.
    virtual bool readMediaContents(quint64 generation) = 0;

    // A read's start: answers whether it is the first load.
    bool beginRead();
    // The files' entries, a search's misses left out, published in batches
    // on a first load and whole at the end; entryOf makes the entry of one
    // gallery item. Answers whether it ran whole.
    bool publishEntries(const QList<std::shared_ptr<PCMediaFile>>& files, bool firstLoad, quint64 generation,
                        const std::function<std::shared_ptr<QVPVMediaContent>(const PCGalleryContent&)>& entryOf);
    void publish(QList<std::shared_ptr<QVPVMediaContent>> entries);
    bool overtaken(quint64 generation) const { return m_generation.load() != generation; }
    bool halted(quint64 generation) { return queryCanceled() || overtaken(generation); }

    mutable std::mutex m_mutex; // the published list and the subclass's IDs

private:
    const char* m_logName;
    QList<std::shared_ptr<QVPVMediaContent>> m_pvMediaContents;
    bool m_loaded = false; // a first load has started
    std::atomic<int> m_filterType{filterAll};
    std::atomic<quint64> m_generation{0};
    OBLMainThreadHops m_hops;
};
