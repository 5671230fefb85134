#pragma once
// The generic controller of a list page: one QVTableView, a data source
// whose query fills it (the table's model forwards to it), a UI
// configuration (row heights, cell looks) and a UI logic (selection, clicks,
// tool tips, drags and drops). Every call is checked to be about the
// controller's own table and handed on when the partner is there; otherwise
// it gets the neutral answer. Rows dragged out travel as text/uri-list
// (phone media staged as files first), copied by other applications and
// moved inside this one; file drops and playlist rows are taken in.
#include "QVTableView.h"
#include "QVTableViewDataSoure.h"
#include "QVTableViewDragDropDelegate.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <memory>

class PCSyncDevice;
class QAbstractItemDelegate;
class QDropEvent;
class QMimeData;
class QVTableViewControllerModel;

// The private type of playlist rows being reordered.
inline constexpr const char* kQVPlaylistRowPboardType = "QV_PlaylistRow_PboardType";

class QVTableViewControllerUIConfigure
{
public:
    virtual ~QVTableViewControllerUIConfigure() = default;
    virtual double tableViewHeightOfRow(QVTableView*, int) { return 20; }
    virtual void tableViewWillDisplayCell(QVTableView*, QStyleOptionViewItem*, const QString&, int) {}
    // Optional: a cell of its own for a column and row (none: the table's).
    virtual QAbstractItemDelegate* tableViewDataCellForTableColumn(QVTableView*, const QString&, int) { return nullptr; }
};

// Every call optional; the defaults are the answers of a logic that does not
// take it.
class QVTableViewControllerUIlogic
{
public:
    virtual ~QVTableViewControllerUIlogic() = default;
    virtual bool tableViewShouldSelectTableColumn(QVTableView*, const QString&) { return false; }
    virtual void tableViewDidClickTableColumn(QVTableView*, const QString&) {}
    virtual void tableViewDidDragTableColumn(QVTableView*, const QString&) {}
    virtual void tableViewSelectionDidChange(QVTableView*) {}
    virtual void doubleClick(QVTableView*) {}
    virtual QString tableViewToolTipForCell(QVTableView*, const QRect&, const QString&, int, QPoint) { return {}; }
    virtual bool tableViewWriteRowsWithIndexes(QVTableView*, const QList<int>&, QMimeData*) { return false; }
    // Phone media among the rows: their phone paths and phone, staged as
    // files before the drag starts.
    virtual QStringList tableViewPhoneMediaOfRows(QVTableView*, const QList<int>&, std::shared_ptr<PCSyncDevice>*)
    {
        return {};
    }
    virtual QStringList tableViewNamesOfPromisedFilesDroppedAtDestination(QVTableView*, const QString&,
                                                                          const QList<int>&)
    {
        return {};
    }
    // The row is the proposed one, -1 past the end; on (true) or above it.
    virtual Qt::DropAction tableViewValidateDrop(QVTableView*, QDropEvent*, int, bool) { return Qt::IgnoreAction; }
    virtual bool tableViewAcceptDrop(QVTableView*, QDropEvent*, int, bool) { return false; }
    virtual QPixmap tableViewDragImageForRowsWithIndexes(QVTableView*, const QList<int>&, const QList<int>&,
                                                         const QEvent*, QPoint&)
    {
        return {};
    }
};

// The page; may answer heightChangedForTableView.
class QVTableViewControllerDelegate
{
public:
    virtual ~QVTableViewControllerDelegate() = default;
    virtual void heightChangedForTableView(QVTableView*) {}
};

class QVTableViewController : public QObject,
                              public QVTableViewDataSourceObserver,
                              public QVTableViewDragDropDelegate
{
    Q_OBJECT
public:
    QVTableViewController();
    ~QVTableViewController() override;

    // Owned: parented to nothing else.
    QVTableView* tableView() const { return m_tableView; }
    void setTableView(QVTableView* table);
    QVTableViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(QVTableViewControllerDelegate* delegate) { m_delegate = delegate; }
    const std::shared_ptr<QVTableViewDataSoure>& dataSource() const { return m_dataSource; }
    void setDataSource(std::shared_ptr<QVTableViewDataSoure> dataSource) { m_dataSource = std::move(dataSource); }
    const std::shared_ptr<QVTableViewControllerUIConfigure>& uiConfigure() const { return m_uiConfigure; }
    void setUiConfigure(std::shared_ptr<QVTableViewControllerUIConfigure> c) { m_uiConfigure = std::move(c); }
    const std::shared_ptr<QVTableViewControllerUIlogic>& uiLogic() const { return m_uiLogic; }
    void setUiLogic(std::shared_ptr<QVTableViewControllerUIlogic> logic) { m_uiLogic = std::move(logic); }
    QVTableViewDataSourceObserver* queryObserver() const { return m_queryObserver; }
    void setQueryObserver(QVTableViewDataSourceObserver* observer) { m_queryObserver = observer; }
    // The columns, by identifier, in order; one unnamed column by default.
    void setColumnIdentifiers(const QStringList& identifiers);
    const QStringList& columnIdentifiers() const { return m_columns; }

    // With a table, a data source and a UI configuration: connects them and
    // starts the first query.
    void loadTableView();
    void tableViewReloadData();
    // Before loadTableView: the data source's list only grows while it loads
    // (see QVTableViewControllerModel::reload).
    void setReloadAppends(bool appends) { m_reloadAppends = appends; }
    int reloadCount() const { return m_reloadCount; }

    // The types taken in, and what a drag offers: copy to other
    // applications, move inside this one.
    static QStringList acceptedDragTypes();
    static Qt::DropAction draggingSourceOperation(bool insideApplication);

    void queryStarted(QVTableViewDataSoure* dataSource) override;
    void queryResultUpdated(QVTableViewDataSoure* dataSource) override;
    void queryEnded(QVTableViewDataSoure* dataSource) override;
    void queryCanceled(QVTableViewDataSoure* dataSource) override;

    // The table's calls, routed.
    QAbstractItemDelegate* tableViewDataCellForTableColumn(QVTableView*, const QString& column, int row);
    double tableViewHeightOfRow(QVTableView*, int row);
    void tableViewWillDisplayCell(QVTableView*, QStyleOptionViewItem* cell, const QString& column, int row);
    bool tableViewShouldSelectTableColumn(QVTableView*, const QString& column);
    bool tableViewShouldSelectRow(QVTableView*, int row);
    void tableViewDidClickTableColumn(QVTableView*, const QString& column);
    void tableViewDidDragTableColumn(QVTableView*, const QString& column);
    void tableViewSelectionDidChange();
    // The table's double-click action; nothing outside the rows.
    void doubleClickRow(int clickedRow);
    QString tableViewToolTipForCell(QVTableView*, const QRect& rect, const QString& column, int row, QPoint mouse);
    bool tableViewWriteRowsWithIndexes(QVTableView*, const QList<int>& rows, QMimeData* pasteboard);
    QStringList tableViewNamesOfPromisedFilesDroppedAtDestination(QVTableView*, const QString& destination,
                                                                  const QList<int>& rows);
    Qt::DropAction tableViewValidateDrop(QVTableView*, QDropEvent* drop, int row, bool on);
    bool tableViewAcceptDrop(QVTableView*, QDropEvent* drop, int row, bool on);
    QPixmap dragImageForRowsWithIndexes(QVTableView* table, const QList<int>& rows, const QList<int>& tableColumns,
                                        const QEvent* event, QPoint& offset) override;
    int numberOfRowsInTableView(QVTableView*);
    QVariant tableViewObjectValue(QVTableView*, const QString& column, int row);
    void tableViewSetObjectValue(QVTableView*, const QVariant& value, const QString& column, int row);
    void tableViewSortDescriptorsDidChange(QVTableView*);

    // The drag data of rows: what the UI logic writes, and phone media
    // staged as files; none when the rows give nothing.
    std::unique_ptr<QMimeData> dragDataOfRows(const QList<int>& rows);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isOwn(QVTableView* table) const { return table && table == m_tableView; }
    bool isOwn(QVTableViewDataSoure* dataSource) const { return dataSource && dataSource == m_dataSource.get(); }
    void reloadForReport();
    // Where a drop falls: the row (-1 past the end) and whether on it.
    std::pair<int, bool> dropRow(const QDropEvent* drop) const;

    QPointer<QVTableView> m_tableView;
    QVTableViewControllerDelegate* m_delegate = nullptr;
    std::shared_ptr<QVTableViewDataSoure> m_dataSource;
    std::shared_ptr<QVTableViewControllerUIConfigure> m_uiConfigure;
    std::shared_ptr<QVTableViewControllerUIlogic> m_uiLogic;
    QVTableViewDataSourceObserver* m_queryObserver = nullptr;
    QStringList m_columns{QString()};
    QVTableViewControllerModel* m_model = nullptr;
    std::atomic<bool> m_reloadPending{false};
    // Expires with the controller: a reload queued by a worker's report
    // finds it gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>();
    int m_reloadCount = 0;
    bool m_connected = false;
    bool m_reloadAppends = false;
};
