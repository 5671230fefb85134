#pragma once
// The playlist page's song table: a hover table whose rows are dragged
// within itself to reorder the playlist. A drag carries the songs' IDs
// under a private type, never row numbers, so a drop after the list
// changed still moves the same songs; drops from anywhere else are refused.
// From two rows on the drag image is the page's (a cover with a count
// badge).
//
// Main thread only.
#include "PCHoverTableView.h"

#include <QImage>
#include <QList>
#include <QPoint>

#include <optional>

class QDropEvent;
class QMimeData;

class PCPlaylistTableViewDelegate
{
public:
    virtual ~PCPlaylistTableViewDelegate() = default;
    virtual QImage playlistDragImageForRowsWithIndexes(const QList<int>& rows, const QList<int>& tableColumns,
                                                       const QEvent* event, QPoint& offset) = 0;
};

// What the table asks its owner when rows leave or arrive.
class PCPlaylistTableDataSource
{
public:
    virtual ~PCPlaylistTableDataSource() = default;
    virtual bool tableViewWriteRowsWithIndexes(QAbstractItemView* table, const QList<int>& rows, QMimeData& data) = 0;
    // Qt::MoveAction or Qt::IgnoreAction; row is where the drop would land
    // (between rows; the row count past the last row).
    virtual Qt::DropAction tableViewValidateDrop(QAbstractItemView* table, const QDropEvent* drop, int row) = 0;
    virtual bool tableViewAcceptDrop(QAbstractItemView* table, const QDropEvent* drop, int row) = 0;
};

class PCPlaylistTableView : public PCHoverTableView
{
    Q_OBJECT
public:
    // The one type the table takes: the dragged songs' IDs, one per line.
    static const QString movedRowsType;

    explicit PCPlaylistTableView(QWidget* parent = nullptr);
    ~PCPlaylistTableView() override;

    PCPlaylistTableViewDelegate* playlistTableDelegate() const { return m_playlistTableDelegate; }
    void setPlaylistTableDelegate(PCPlaylistTableViewDelegate* delegate) { m_playlistTableDelegate = delegate; }
    PCPlaylistTableDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(PCPlaylistTableDataSource* source) { m_dataSource = source; }

    // The plain row picture below two rows; the delegate's from two on (none
    // without a delegate).
    QImage dragImageForRowsWithIndexes(const QList<int>& rows, const QList<int>& tableColumns, const QEvent* event,
                                       QPoint& offset);
    // Between which rows a drop at that point lands: the row it is over, or
    // the next one from its lower half; the row count below the last row.
    int dropRowAt(QPoint viewportPoint) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    PCPlaylistTableViewDelegate* m_playlistTableDelegate = nullptr;
    PCPlaylistTableDataSource* m_dataSource = nullptr;
    // Where the pointer went down on a chosen row, until it comes up.
    std::optional<QPoint> m_dragStart;
};
