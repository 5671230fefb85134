#pragma once
// The behaviour of one track table of the detail page: its selection is
// merged into the one selection centre (songs of the page's other tables
// stay selected), a double click plays the page's songs from the clicked
// one, rows drag out as songs (a playlist's with its ID and rows), Finder
// files import their folders, and a library playlist's rows are reordered
// by dragging them within their own table.
//
// Main thread.
#include "PCMusicContent.h"
#include "QVMusicGroupContent.h"
#include "QVTableViewController.h"

#include <QPointer>

#include <memory>

class QVMusicDetailViewController;
class QVMusicListTVDataSource;

class QVMusicListTVUILogic : public QVTableViewControllerUIlogic
{
public:
    QVMusicListTVUILogic() = default;

    void setDataSource(std::weak_ptr<QVMusicListTVDataSource> dataSource) { m_dataSource = std::move(dataSource); }
    void setPage(QVMusicDetailViewController* page);

    bool tableViewShouldSelectTableColumn(QVTableView*, const QString&) override { return false; }
    void tableViewSelectionDidChange(QVTableView* table) override;
    void doubleClick(QVTableView* table) override;
    QString tableViewToolTipForCell(QVTableView* table, const QRect& rect, const QString& column, int row,
                                    QPoint mouse) override;
    bool tableViewWriteRowsWithIndexes(QVTableView* table, const QList<int>& rows, QMimeData* pasteboard) override;
    QPixmap tableViewDragImageForRowsWithIndexes(QVTableView* table, const QList<int>& rows,
                                                 const QList<int>& tableColumns, const QEvent* event,
                                                 QPoint& offset) override;
    Qt::DropAction tableViewValidateDrop(QVTableView* table, QDropEvent* drop, int row, bool on) override;
    bool tableViewAcceptDrop(QVTableView* table, QDropEvent* drop, int row, bool on) override;

    // The table's selected songs join the selection centre, its unselected
    // ones leave it; other tables' songs stay.
    static void updateMediaSelectionCenter(const QList<int>& rows, const PCMusicContentList& songs,
                                           const QVMusicGroupContent& group);
    // The song alone is selected (none: nothing is).
    static void updateMediaSelectionCenterWhenDoubleClick(const PCMusicContentPtr& song,
                                                          const QVMusicGroupContent& group);
    // The songs a drag of these rows carries: the one unselected row alone,
    // else the whole selection.
    static PCMusicContentList getDraggedMedias(const PCMusicContentList& songs, const QList<int>& rows);
    // Moves the rows to the insertion index, in the list's order.
    static void moveObjectsInArrangedObjectsFromIndexes(PCMusicContentList& songs, const QList<int>& rows,
                                                        int insertion);
    static int rowsAboveRow(int row, const QList<int>& rows);
    // The playlist's whole member list after the shown songs took the order
    // of shownAfter: the positions the shown songs held are refilled in the
    // new order, every other member (hidden by a search, missing from the
    // library) keeps its place. None when the members no longer hold the
    // shown songs.
    static std::optional<QStringList> reorderedMembers(const QStringList& members, const QStringList& shownBefore,
                                                       const QStringList& shownAfter);

private:
    std::shared_ptr<QVMusicListTVDataSource> dataSource() const { return m_dataSource.lock(); }
    bool isOwnPlaylistRowDrag(QVTableView* table, const QDropEvent* drop) const;

    std::weak_ptr<QVMusicListTVDataSource> m_dataSource;
    QPointer<QObject> m_page;
};
