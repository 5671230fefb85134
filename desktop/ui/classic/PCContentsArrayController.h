#pragma once
// The list behind the older window tree's contents page: the items of one
// gallery album or event as PCGalleryContent items. The controller is the
// page's array controller (a sorting, filtering proxy over its content, with
// its own selection). It loads the group, merges library changes into the
// shown items, keeps the order the page chose and recomputes the items'
// on-phone states.
//
// Thumbnails arrive from a loader thread the controller owns, one per load:
// the grid shows every item at once with its default picture and the real
// ones follow one by one. Any reload or change first stops the loader that
// runs (the caller waits for it to finish its current item), so at most one
// works per controller. Each picture is handed to the main thread bound to
// the controller: once the controller is gone, nothing more is set.
//
// Main thread only, but for the loader.
#include "OBLMainThread.h"
#include "PCGalleryContent.h"
#include "PCGroupContent.h"

#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QVariantList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

class PCMediaFile;

class PCGalleryContentListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int ContentRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const PCGalleryContentList& items() const { return m_items; }
    void setItems(PCGalleryContentList items);
    void removeItemsAt(const QList<qsizetype>& rows);

private:
    PCGalleryContentList m_items;
};

class PCContentsArrayController : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    static constexpr qint64 OrderByName = 5;
    static constexpr qint64 OrderByDate = 1;

    explicit PCContentsArrayController(QObject* parent = nullptr);
    ~PCContentsArrayController() override;

    // --- The array controller ------------------------------------------------
    const PCGalleryContentList& content() const { return m_model.items(); }
    void setContent(PCGalleryContentList items);
    // The content filtered and sorted: what the page shows.
    PCGalleryContentList arrangedObjects() const;
    QItemSelectionModel* selectionModel() { return &m_selection; }
    // Ascending arranged positions.
    std::set<qint64> selectionIndexes() const;
    void setSelectionIndexes(const std::set<qint64>& indexes);
    PCGalleryContentList selectedObjects() const;
    void addSelectedObjects(const PCGalleryContentList& items);
    void removeSelectedObjects(const PCGalleryContentList& items);
    void clearSelection() { m_selection.clearSelection(); }
    // The filter "galleryName CONTAINS[cd] text"; nullopt for none.
    const std::optional<QString>& filterPredicate() const { return m_filterText; }
    void setFilterPredicate(std::optional<QString> text);
    void removeObjectsAtArrangedObjectIndexes(const QSet<qsizetype>& indexes);
    void removeObjects(const PCGalleryContentList& items);

    // --- Loading, order and library changes ----------------------------------
    void reloadContents(const PCGroupContentPtr& group);
    void reorderContents(qint64 orderType);
    // PCUpdateMedia change records; records of other kinds than gallery
    // items are ignored.
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated);
    void clearContents();
    void deacivate();
    // Stops the loader and waits for it to finish its current item.
    void stopQueryThread();
    void refreshContentsControllerContents() {}

    // --- On-phone states -----------------------------------------------------
    // Media records are matched through their media ID, items directly;
    // elements not among galleryContents are skipped.
    void refreshGalleryMapStatus(const QList<std::shared_ptr<PCMediaFile>>& records);
    void refreshGalleryMapStatus(const PCGalleryContentList& items);
    void refreshGalleryMapStatus();
    // A burst's or highlight video's state from its members' states, in
    // order: a negative one replaces the running value, others multiply it.
    static int combinedMapStatus(const QList<int>& memberStatuses);

    // --- Fields --------------------------------------------------------------
    qint64 orderType() const { return m_orderType; }
    void setOrderType(qint64 value) { m_orderType = value; }
    const PCGroupContentPtr& groupContent() const { return m_groupContent; }
    void setGroupContent(PCGroupContentPtr group) { m_groupContent = std::move(group); }
    bool stopLoading() const { return m_stopLoading.load(); }
    void setStopLoading(bool value) { m_stopLoading.store(value); }
    bool isLoading() const;
    const PCGalleryContentList& galleryContents() const { return m_galleryContents; }
    void setGalleryContents(PCGalleryContentList items) { m_galleryContents = std::move(items); }

    // Where the loader takes a picture for a media ID: the thumbnail cache's
    // big square, its default picture when none is cached. Tests put their
    // own in place (empty restores the cache); the source may watch the stop
    // request. Returns the one it replaces.
    using ThumbnailSource = std::function<QImage(const QString& mediaID, const std::atomic<bool>& stopping)>;
    static ThumbnailSource setThumbnailSource(ThumbnailSource source);

signals:
    // A picture the loader found was set on the item (main thread).
    void thumbnailUpdated(const PCGalleryContentPtr& item);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    struct PendingThumbnail
    {
        QString mediaID;
        PCGalleryContentPtr item;
    };
    void startLoader();
    // The loader's body, on its own thread.
    void updateThumbnail(const QList<PendingThumbnail>& items, const QImage& fallback);
    void joinLoader();
    int mapStatusOf(const PCGalleryContent& item, bool inEvent) const;
    void recomputeMapStatus(const PCGalleryContentPtr& item, bool inEvent);

    PCGalleryContentListModel m_model;
    QItemSelectionModel m_selection;
    qint64 m_orderType = OrderByName;
    PCGroupContentPtr m_groupContent;
    PCGalleryContentList m_galleryContents;
    std::optional<QString> m_filterText;

    std::atomic<bool> m_stopLoading{false};
    mutable std::mutex m_conditionLock;
    std::condition_variable m_condition;
    bool m_isLoading = false;
    std::thread m_loader;
    OBLMainThreadHops m_hops;
};
