#pragma once
// The albums grid's data source: one album entry per album of the gallery
// navigation's album data, with its poster, published in growing batches.
//
// A query builds its entries into a list of its own on the data source's
// queue and publishes it whole, under a short mutex, as an immutable
// snapshot; the observer is told after the mutex is let go. Each query
// carries a generation: a read that a newer query superseded publishes
// nothing, so the grid keeps the old list until the new one is complete.
// Only the first load publishes batches (after the albums with index 8, 16,
// 32, ...); a later query replaces the list at its end.
#include "QVCollectionViewDataSource.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class PCPhotoAlbum;
class QVAlbumContent;

class QVAlbumsCVDataSource : public QVCollectionViewDataSource
{
public:
    using QVAlbumContentPtr = std::shared_ptr<QVAlbumContent>;
    using QVAlbumContentList = QList<QVAlbumContentPtr>;

    QVAlbumsCVDataSource();
    // Waits for its queued work.
    ~QVAlbumsCVDataSource() override;

    void query() override;
    // The entries, each as a QVAlbumContentPtr.
    QVariantList queryItems() override;
    int queryStatus() override { return status(); }
    void cancelQuery() override;

    // The entries on show, as the last publication left them.
    QVAlbumContentList albumContents() const;
    // The navigation's album data had finished building for the last query.
    bool dataAvailable() const { return m_dataAvailable.load(); }

    // The page's notification hooks: with an object, a requery from the
    // main thread.
    void importGalleryUpdated(const QVariant& object);
    void importMediaFileUpdated(const QVariant& object);
    void notifyGalleryAlbumCreated(const QVariant& object);
    void notifyGalleryAlbumRemoved(const QVariant& object);

    // The entry of one album of the navigation's album data, without poster
    // or count.
    static QVAlbumContentPtr entryForAlbum(const PCPhotoAlbum& album);
    // The photo IDs of the albums' members, album after album, each album's
    // by photo name.
    static QStringList memberPhotoIDs(const QStringList& albumIDs);
    // The first member whose big-square thumbnail file exists, else the
    // first member; empty for none.
    static QString posterForMembers(const QStringList& photoIDs);

private:
    class ThumbnailPresence;
    static QString posterForMembers(const QStringList& photoIDs, ThumbnailPresence& thumbnails);
    // The enumeration of the query of that generation; whether it ran to its
    // end.
    bool queryAllAlbums(quint64 generation);
    // Cancelled, or superseded by a newer query.
    bool stopped(quint64 generation) const;
    // Replaces the list shown, unless a newer query superseded this one.
    bool publish(const QVAlbumContentList& entries, quint64 generation);
    void requeryLater(const QVariant& object);

    // A query's generation and its place on the queue go together: queries
    // started from two threads at once queue in their generations' order.
    std::recursive_mutex m_queryLock;
    mutable std::mutex m_contentsLock;
    // None until the first enumeration makes it.
    std::optional<QVAlbumContentList> m_albumContents;
    std::atomic<bool> m_dataAvailable{false};
    std::atomic<quint64> m_generation{0};
    // Expires with the data source: a requery queued by a hook finds it gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>();
};
