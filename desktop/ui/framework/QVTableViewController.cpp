#include "QVTableViewController.h"

#include "OBLMainThread.h"
#include "PCPhoneDragOut.h"
#include "QVTableView.h"
#include "QVTableViewControllerCell.h"
#include "QVTableViewControllerModel.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMimeData>
#include <QToolTip>
#include <QUrl>

QVTableViewController::QVTableViewController() = default;

QVTableViewController::~QVTableViewController()
{
    if (m_dataSource && m_dataSource->observer() == this)
        m_dataSource->setObserver(nullptr);
    m_queryObserver = nullptr;
    if (m_tableView) {
        m_tableView->viewport()->removeEventFilter(this);
        m_tableView->setDragDropDelegate(nullptr);
        if (m_tableView->model() == m_model)
            m_tableView->setModel(nullptr);
    }
}

void QVTableViewController::setTableView(QVTableView* table)
{
    m_tableView = table;
}

void QVTableViewController::setColumnIdentifiers(const QStringList& identifiers)
{
    m_columns = identifiers;
    if (m_model)
        m_model->reset();
}

QStringList QVTableViewController::acceptedDragTypes()
{
    // File names and promised files both arrive as URLs here.
    return {QStringLiteral("text/uri-list"), QString::fromLatin1(kQVPlaylistRowPboardType)};
}

Qt::DropAction QVTableViewController::draggingSourceOperation(bool insideApplication)
{
    return insideApplication ? Qt::MoveAction : Qt::CopyAction;
}

void QVTableViewController::loadTableView()
{
    if (!m_tableView || !m_dataSource || !m_uiConfigure || m_connected)
        return;
    m_connected = true;
    QVTableView* table = m_tableView;
    m_model = new QVTableViewControllerModel(this, table);
    m_model->setAppends(m_reloadAppends);
    table->setModel(m_model);
    table->setItemDelegate(new QVTableViewControllerCell(this, table));
    if (m_dataSource->takesDoubleClick()) {
        connect(table, &QAbstractItemView::doubleClicked, this,
                [this](const QModelIndex& index) { doubleClickRow(index.row()); });
    }
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tableViewSelectionDidChange(); });
    connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { tableViewDidClickTableColumn(m_tableView, m_columns.value(section)); });
    connect(table->horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this](int section) { tableViewDidDragTableColumn(m_tableView, m_columns.value(section)); });
    table->setDragDropDelegate(this);
    table->setDragEnabled(true);
    table->setAcceptDrops(true);
    table->viewport()->setAcceptDrops(true);
    table->setDropIndicatorShown(true);
    table->setDefaultDropAction(draggingSourceOperation(false));
    table->viewport()->installEventFilter(this);

    m_dataSource->setObserver(this);
    if (m_dataSource->queryStatus() == 0)
        m_dataSource->query();
    else
        tableViewReloadData();
}

void QVTableViewController::tableViewReloadData()
{
    if (!m_tableView)
        return;
    ++m_reloadCount;
    if (m_delegate)
        m_delegate->heightChangedForTableView(m_tableView);
    if (m_dataSource)
        m_dataSource->tableViewWillReload(m_tableView);
    if (m_model)
        m_model->reload();
    if (m_uiConfigure && m_model) {
        // Only the rows whose height changes are resized: each resize asks
        // the style for the header's smallest size, and a reload of tens of
        // thousands of rows of one height spent most of its time there. The
        // first row's height becomes the header's default, so the rows a
        // model reset brings back already have it.
        const int rows = m_model->rowCount();
        QHeaderView* header = m_tableView->verticalHeader();
        for (int row = 0; row < rows; ++row) {
            const int height = qRound(m_uiConfigure->tableViewHeightOfRow(m_tableView, row));
            if (row == 0 && header && height > 0 && header->defaultSectionSize() != height)
                header->setDefaultSectionSize(height);
            if (m_tableView->rowHeight(row) != height)
                m_tableView->setRowHeight(row, height);
        }
    }
}

void QVTableViewController::reloadForReport()
{
    if (OBLMainThread::isMainThread()) {
        tableViewReloadData();
        return;
    }
    if (m_reloadPending.exchange(true))
        return;
    // Through the main thread's own queue: a Qt slot object handed across
    // threads is freed by whichever side lets go last, which the thread
    // sanitizer cannot follow through Qt's reference counts.
    OBLMainThread::async([this, alive = std::weak_ptr<int>(m_alive)] {
        if (alive.expired())
            return;
        // Cleared before the data source is read: a report after this
        // point queues the next reload.
        m_reloadPending.store(false);
        tableViewReloadData();
    });
}

#define QV_TABLE_REPORT(name)                                               \
    void QVTableViewController::name(QVTableViewDataSoure* dataSource)      \
    {                                                                       \
        if (!isOwn(dataSource))                                             \
            return;                                                         \
        reloadForReport();                                                  \
        if (m_queryObserver)                                                \
            m_queryObserver->name(dataSource);                              \
    }
QV_TABLE_REPORT(queryStarted)
QV_TABLE_REPORT(queryResultUpdated)
QV_TABLE_REPORT(queryEnded)
QV_TABLE_REPORT(queryCanceled)
#undef QV_TABLE_REPORT

// --- Routing ---------------------------------------------------------------

QAbstractItemDelegate* QVTableViewController::tableViewDataCellForTableColumn(QVTableView* table,
                                                                             const QString& column, int row)
{
    return isOwn(table) && m_dataSource && m_uiConfigure
               ? m_uiConfigure->tableViewDataCellForTableColumn(table, column, row)
               : nullptr;
}

double QVTableViewController::tableViewHeightOfRow(QVTableView* table, int row)
{
    return isOwn(table) && m_uiConfigure ? m_uiConfigure->tableViewHeightOfRow(table, row) : 0;
}

void QVTableViewController::tableViewWillDisplayCell(QVTableView* table, QStyleOptionViewItem* cell,
                                                     const QString& column, int row)
{
    if (!isOwn(table) || !m_dataSource || !m_uiConfigure)
        return;
    m_dataSource->tableViewWillDisplayCell(table, cell, column, row);
    m_uiConfigure->tableViewWillDisplayCell(table, cell, column, row);
}

bool QVTableViewController::tableViewShouldSelectTableColumn(QVTableView* table, const QString& column)
{
    return isOwn(table) && m_uiLogic && m_uiLogic->tableViewShouldSelectTableColumn(table, column);
}

bool QVTableViewController::tableViewShouldSelectRow(QVTableView*, int)
{
    return true;
}

void QVTableViewController::tableViewDidClickTableColumn(QVTableView* table, const QString& column)
{
    if (isOwn(table) && m_uiLogic)
        m_uiLogic->tableViewDidClickTableColumn(table, column);
}

void QVTableViewController::tableViewDidDragTableColumn(QVTableView* table, const QString& column)
{
    if (isOwn(table) && m_uiLogic)
        m_uiLogic->tableViewDidDragTableColumn(table, column);
}

void QVTableViewController::tableViewSelectionDidChange()
{
    if (m_tableView && m_uiLogic)
        m_uiLogic->tableViewSelectionDidChange(m_tableView);
}

void QVTableViewController::doubleClickRow(int clickedRow)
{
    if (!m_tableView || !m_uiLogic || clickedRow < 0 || !m_model || clickedRow >= m_model->rowCount())
        return;
    m_uiLogic->doubleClick(m_tableView);
}

QString QVTableViewController::tableViewToolTipForCell(QVTableView* table, const QRect& rect, const QString& column,
                                                       int row, QPoint mouse)
{
    return m_tableView && m_uiLogic ? m_uiLogic->tableViewToolTipForCell(table, rect, column, row, mouse) : QString();
}

bool QVTableViewController::tableViewWriteRowsWithIndexes(QVTableView* table, const QList<int>& rows,
                                                          QMimeData* pasteboard)
{
    return isOwn(table) && m_uiLogic && m_uiLogic->tableViewWriteRowsWithIndexes(table, rows, pasteboard);
}

QStringList QVTableViewController::tableViewNamesOfPromisedFilesDroppedAtDestination(QVTableView* table,
                                                                                     const QString& destination,
                                                                                     const QList<int>& rows)
{
    return isOwn(table) && m_uiLogic
               ? m_uiLogic->tableViewNamesOfPromisedFilesDroppedAtDestination(table, destination, rows)
               : QStringList();
}

Qt::DropAction QVTableViewController::tableViewValidateDrop(QVTableView* table, QDropEvent* drop, int row, bool on)
{
    return isOwn(table) && m_uiLogic ? m_uiLogic->tableViewValidateDrop(table, drop, row, on) : Qt::IgnoreAction;
}

bool QVTableViewController::tableViewAcceptDrop(QVTableView* table, QDropEvent* drop, int row, bool on)
{
    return isOwn(table) && m_uiLogic && m_uiLogic->tableViewAcceptDrop(table, drop, row, on);
}

QPixmap QVTableViewController::dragImageForRowsWithIndexes(QVTableView* table, const QList<int>& rows,
                                                           const QList<int>& tableColumns, const QEvent* event,
                                                           QPoint& offset)
{
    return m_tableView && m_uiLogic
               ? m_uiLogic->tableViewDragImageForRowsWithIndexes(table, rows, tableColumns, event, offset)
               : QPixmap();
}

int QVTableViewController::numberOfRowsInTableView(QVTableView* table)
{
    return isOwn(table) && m_dataSource ? m_dataSource->numberOfRowsInTableView(table) : 0;
}

QVariant QVTableViewController::tableViewObjectValue(QVTableView* table, const QString& column, int row)
{
    return isOwn(table) && m_dataSource ? m_dataSource->tableViewObjectValue(table, column, row) : QVariant();
}

void QVTableViewController::tableViewSetObjectValue(QVTableView* table, const QVariant& value, const QString& column,
                                                    int row)
{
    if (isOwn(table) && m_dataSource)
        m_dataSource->tableViewSetObjectValue(table, value, column, row);
}

void QVTableViewController::tableViewSortDescriptorsDidChange(QVTableView* table)
{
    if (m_dataSource)
        m_dataSource->tableViewSortDescriptorsDidChange(table);
}

// --- Drags -------------------------------------------------------------------

std::unique_ptr<QMimeData> QVTableViewController::dragDataOfRows(const QList<int>& rows)
{
    if (!m_tableView || !m_uiLogic || rows.isEmpty())
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    bool written = tableViewWriteRowsWithIndexes(m_tableView, rows, data.get());
    std::shared_ptr<PCSyncDevice> phone;
    const QStringList phonePaths = m_uiLogic->tableViewPhoneMediaOfRows(m_tableView, rows, &phone);
    if (!phonePaths.isEmpty()) {
        auto dragOut = PCPhoneDragOut::sharedPCPhoneDragOut();
        PCPhoneDragOut::DragData staged = dragOut->dragDataOfPhoneMedia(phonePaths, phone);
        if (staged.mimeData) {
            QList<QUrl> urls = data->urls();
            urls.append(staged.mimeData->urls());
            data->setUrls(urls);
            written = true;
            // The staging folder goes with the drag's data, once the drag has ended.
            QObject::connect(data.get(), &QObject::destroyed, qApp,
                             [dragOut, folder = staged.stagingFolder] { dragOut->dragEnded(folder); });
        }
    }
    return written ? std::move(data) : nullptr;
}

std::pair<int, bool> QVTableViewController::dropRow(const QDropEvent* drop) const
{
    const QPoint at = drop->position().toPoint();
    const int row = m_tableView->rowAt(at.y());
    if (row < 0)
        return {-1, false};
    const int top = m_tableView->rowViewportPosition(row);
    const int height = m_tableView->rowHeight(row);
    // The middle half of a row drops on it; its edges between rows.
    const bool on = at.y() >= top + height / 4 && at.y() < top + height - height / 4;
    const bool below = at.y() >= top + height / 2;
    return {on ? row : (below ? row + 1 : row), on};
}

bool QVTableViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_tableView || watched != m_tableView->viewport())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Rows of this application move; anything from elsewhere is copied.
        drag->setDropAction(draggingSourceOperation(drag->source() != nullptr));
        const auto [row, on] = dropRow(drag);
        const Qt::DropAction action = tableViewValidateDrop(m_tableView, drag, row, on);
        if (action == Qt::IgnoreAction) {
            drag->ignore();
        } else {
            drag->setDropAction(action);
            drag->accept();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        drop->setDropAction(draggingSourceOperation(drop->source() != nullptr));
        const auto [row, on] = dropRow(drop);
        if (tableViewAcceptDrop(m_tableView, drop, row, on))
            drop->accept();
        else
            drop->ignore();
        return true;
    }
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = m_tableView->indexAt(help->pos());
        const QString tip = index.isValid()
                                ? tableViewToolTipForCell(m_tableView, m_tableView->visualRect(index),
                                                          m_columns.value(index.column()), index.row(), help->pos())
                                : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, m_tableView->viewport());
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
