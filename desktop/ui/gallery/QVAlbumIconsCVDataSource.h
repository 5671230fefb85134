#pragma once
// The icons of one album (or of a phone's albums on this computer): the
// photos and videos of the album IDs, a burst or a highlight capture as one
// entry, filtered by kind.
//
// As the event's icons do, a read builds its own list on the data source's
// queue and swaps it in under a short mutex: on the first load in batches
// that double from 32, afterwards once at the end, so the grid keeps the old
// entries until the new list is whole. A read overtaken by a newer query
// publishes nothing.
#include "QVCollectionViewDataSource.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <memory>
#include <mutex>

class PCMediaFile;
class QVPVMediaContent;

class QVAlbumIconsCVDataSource : public QVCollectionViewDataSource
{
public:
    static constexpr int firstBatchSize = 32;
    // The filter that shows every kind.
    static constexpr int filterAll = 5;

    QVAlbumIconsCVDataSource();
    ~QVAlbumIconsCVDataSource() override;

    QStringList albumUUIDs() const;
    void setAlbumUUIDs(QStringList value);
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

    // The album's members as the read takes them, without entries: the
    // files of the albums' members by case-insensitive name, and the album
    // each file was listed under (the last album of the list that holds
    // it). The benchmark's baseline runs this too.
    struct Members
    {
        QList<std::shared_ptr<PCMediaFile>> files;
        QHash<QString, QString> albumOf;
    };
    // halted is asked after each member row and before the fetch; a halted
    // read answers what it had.
    static Members fetchMembers(const QStringList& albumUUIDs, const std::function<bool()>& halted);

private:
    bool readMediaContents(quint64 generation);
    void publish(QList<std::shared_ptr<QVPVMediaContent>> entries);
    bool overtaken(quint64 generation) const { return m_generation.load() != generation; }

    mutable std::mutex m_mutex; // the published list and the album IDs
    QStringList m_albumUUIDs;
    QList<std::shared_ptr<QVPVMediaContent>> m_pvMediaContents;
    bool m_loaded = false; // a first load has started
    std::atomic<int> m_filterType{filterAll};
    std::atomic<quint64> m_generation{0};
    std::shared_ptr<int> m_alive = std::make_shared<int>();
};
