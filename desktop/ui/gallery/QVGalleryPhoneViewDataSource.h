#pragma once
// The phone gallery's table data source, shared by the phone gallery page,
// the phone photo detail page (which steps through its rows) and the photo
// information pane, so that all three see one list in one order. Its rows
// are the phone gallery loader's items, all of them or one phone album's,
// by name, kept under the search text. Queries and row answers run on the
// main thread; both hold the rows' lock, so a row is never read while the
// list is replaced.
#include "QVPhoneViewGalleryContent.h"
#include "QVTableViewDataSoure.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>

class QVGalleryPhoneViewDataSource : public QVTableViewDataSoure
{
public:
    using Items = QList<QVPhoneViewGalleryContentPtr>;

    // The table's columns, in order.
    static inline const QStringList columnIdentifiers{QStringLiteral("thumbnail"), QStringLiteral("name"),
                                                      QStringLiteral("size"), QStringLiteral("date")};

    QVGalleryPhoneViewDataSource() = default;
    ~QVGalleryPhoneViewDataSource() override;

    static std::shared_ptr<QVGalleryPhoneViewDataSource> sharedQVGalleryPhoneViewDataSource();

    Items gallerys() const;
    void setGallerys(Items items);
    QVPhoneViewGalleryContentPtr galleryAtRow(int row) const;
    QVPhoneViewGalleryContentPtr galleryWithUUID(const QString& uuid) const;
    // The phone album shown; empty: every phone item.
    QString deviceAlbumID() const;

    // Choose what the next query lists; they do not query.
    void loadAllDeviceGallerys();
    void loadDeviceGallerysWithAlbumID(const QString& albumID);
    void clear();

    int queryStatus() override { return status(); }
    void query() override;
    // With a name filter (null: none). The search text itself is the page's.
    void query(const QVariant& filter) override;
    void cancelQuery() override;

    int numberOfRowsInTableView(QVTableView*) override;
    QVariant tableViewObjectValue(QVTableView* table, const QString& column, int row) override;
    void tableViewWillDisplayCell(QVTableView* table, QStyleOptionViewItem* cell, const QString& column,
                                  int row) override;
    void tableViewSortDescriptorsDidChange(QVTableView* table) override;
    void tableViewWillReload(QVTableView*) override {}
    // Sorts the rows by one column ("name", "size", "date"); any other
    // column leaves them.
    void sortGallerys(const QString& column, Qt::SortOrder order);

private:
    void runQuery(const QString& filter);
    Items buildGallerys(const QString& filter);

    // Recursive: the observer's reload asks for rows while a query holds it.
    mutable std::recursive_mutex m_lock;
    Items m_gallerys;
    QString m_deviceAlbumID;
    std::atomic<bool> m_queryCanceled{false};

    // The loader's last list, sorted by name, with the names lower-cased:
    // a keystroke of a search filters it without sorting or folding again.
    // The source list is held, so its data cannot be freed and its address
    // stands for it.
    Items m_sortedSource;
    Items m_sorted;
    QStringList m_sortedLowerNames;
};
