#include "QVTableViewControllerModel.h"

#include "PCHoverTableView.h"
#include "QVTableViewController.h"

#include <QMimeData>

#include <algorithm>

QVTableViewControllerModel::QVTableViewControllerModel(QVTableViewController* controller, QVTableView* table)
    : QAbstractTableModel(controller), m_controller(controller), m_table(table)
{
}

void QVTableViewControllerModel::reset()
{
    beginResetModel();
    m_rows = liveRowCount();
    endResetModel();
}

void QVTableViewControllerModel::reload()
{
    const int rows = liveRowCount();
    if (!m_appends || m_rows == 0 || rows < m_rows) {
        reset();
        return;
    }
    const int old = m_rows;
    if (rows > old) {
        beginInsertRows({}, old, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
    if (columnCount() > 0)
        emit dataChanged(index(0, 0), index(old - 1, columnCount() - 1));
}

void QVTableViewControllerModel::setAppends(bool appends)
{
    m_appends = appends;
    reset();
}

int QVTableViewControllerModel::liveRowCount() const
{
    return std::max(0, m_controller->numberOfRowsInTableView(m_table));
}

QString QVTableViewControllerModel::column(int section) const
{
    return m_controller->columnIdentifiers().value(section);
}

int QVTableViewControllerModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_appends ? m_rows : liveRowCount();
}

int QVTableViewControllerModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_controller->columnIdentifiers().size());
}

QVariant QVTableViewControllerModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::ToolTipRole || role == Qt::AccessibleTextRole) {
        // A cell that shows only a picture (a row's phone mark) is named by
        // its tool tip, for a screen reader as for the pointer; a column
        // narrower than a title or an album cuts it with "…", and the tip
        // gives it whole.
        const QString tip = m_controller->tableViewToolTipForCell(m_table, {}, column(index.column()), index.row(), {});
        if (!tip.isEmpty())
            return tip;
        const QVariant value = m_controller->tableViewObjectValue(m_table, column(index.column()), index.row());
        return value.typeId() == QMetaType::QString ? value : QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return m_controller->tableViewObjectValue(m_table, column(index.column()), index.row());
}

bool QVTableViewControllerModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    m_controller->tableViewSetObjectValue(m_table, value, column(index.column()), index.row());
    emit dataChanged(index, index);
    return true;
}

QVariant QVTableViewControllerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == PCHoverTableView::columnIdentifierRole)
        return column(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags QVTableViewControllerModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

void QVTableViewControllerModel::sort(int, Qt::SortOrder)
{
    m_controller->tableViewSortDescriptorsDidChange(m_table);
}

QStringList QVTableViewControllerModel::mimeTypes() const
{
    return QVTableViewController::acceptedDragTypes();
}

QMimeData* QVTableViewControllerModel::mimeData(const QModelIndexList& indexes) const
{
    QList<int> rows;
    for (const QModelIndex& index : indexes) {
        if (!rows.contains(index.row()))
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return m_controller->dragDataOfRows(rows).release();
}

Qt::DropActions QVTableViewControllerModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions QVTableViewControllerModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}
