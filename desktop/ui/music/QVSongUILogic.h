#pragma once
// The songs table's behaviour: the shared selection follows the table's,
// double click and Return play, the phone indicator sends a song (or the
// selected songs it belongs to) to the phone or takes it off, rows drag out
// as songs, files dropped from the file manager import their folders, and
// the right click opens the songs' menu. The list is the data source's
// snapshot of the moment.
#include "PCMusicContent.h"
#include "PCSheetTableViewDelegate.h"
#include "QVTableViewController.h"

#include <QList>

#include <memory>

class OBLOperationQueue;
class QVSongDataSource;

class QVSongUILogic : public QVTableViewControllerUIlogic, public PCSheetTableViewDelegate
{
public:
    QVSongUILogic();
    ~QVSongUILogic() override;

    // Not owned: the table's data source.
    void setDataSource(std::weak_ptr<QVSongDataSource> dataSource) { m_dataSource = std::move(dataSource); }
    PCMusicContentList list() const;

    // The table controller's calls.
    bool tableViewShouldSelectTableColumn(QVTableView*, const QString&) override { return false; }
    void tableViewDidClickTableColumn(QVTableView* table, const QString& column) override;
    void tableViewDidDragTableColumn(QVTableView*, const QString&) override {}
    void tableViewSelectionDidChange(QVTableView* table) override;
    void doubleClick(QVTableView* table) override;
    QString tableViewToolTipForCell(QVTableView* table, const QRect& rect, const QString& column, int row,
                                    QPoint mouse) override;
    bool tableViewWriteRowsWithIndexes(QVTableView* table, const QList<int>& rows, QMimeData* pasteboard) override;
    Qt::DropAction tableViewValidateDrop(QVTableView* table, QDropEvent* drop, int row, bool on) override;
    bool tableViewAcceptDrop(QVTableView* table, QDropEvent* drop, int row, bool on) override;
    QPixmap tableViewDragImageForRowsWithIndexes(QVTableView* table, const QList<int>& rows,
                                                 const QList<int>& tableColumns, const QEvent* event,
                                                 QPoint& offset) override;

    // The hover table's calls.
    void tableViewMouseDown(QAbstractItemView* table, int row, int column) override;
    QMenu* contextMenu(QAbstractItemView* table, int row) override;
    bool keyDown(QAbstractItemView* table, QKeyEvent* event) override;
    bool answersTableSelectAll() const override { return true; }
    void tableSelectAll(QObject* menuItem) override;

    // The selection centre takes the songs at these rows of the list.
    static void updateMediaSelectionCenter(const QList<int>& rows, const PCMusicContentList& songs);
    // Send to or take off the phone: the song, or every selected song when
    // it is one of them.
    void addToDevice(const PCMusicContentPtr& song);
    void removeFromDevice(const PCMusicContentPtr& song);

    const PCMusicContentList& songsArray() const { return m_songsArray; }
    void setSongsArray(PCMusicContentList songs) { m_songsArray = std::move(songs); }

    // The queue the sends and removals are gathered on (tests wait on it).
    OBLOperationQueue& backgroundQueue() { return *m_backgroundQueue; }

private:
    void transfer(const PCMusicContentPtr& song, bool send);
    static QList<int> selectedRows(const QAbstractItemView* table);
    static void selectOnly(QAbstractItemView* table, int row);

    std::weak_ptr<QVSongDataSource> m_dataSource;
    PCMusicContentList m_songsArray;
    std::unique_ptr<OBLOperationQueue> m_backgroundQueue;
    // Held while the logic lives: a storage check that answers after the
    // page went finds it gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>();
};
