#include "QVTableViewControllerCell.h"

#include "QVTableView.h"
#include "QVTableViewController.h"

QVTableViewControllerCell::QVTableViewControllerCell(QVTableViewController* controller, QVTableView* table)
    : QStyledItemDelegate(controller), m_controller(controller), m_table(table)
{
}

void QVTableViewControllerCell::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // A list page's table marks its selected rows itself; the style's frame
    // around the current cell would show as a stray box in one column.
    option->state &= ~QStyle::State_HasFocus;
    m_controller->tableViewWillDisplayCell(m_table, option,
                                           m_controller->columnIdentifiers().value(index.column()), index.row());
}

void QVTableViewControllerCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    QAbstractItemDelegate* own = m_controller->tableViewDataCellForTableColumn(
        m_table, m_controller->columnIdentifiers().value(index.column()), index.row());
    if (own && own != this) {
        QStyleOptionViewItem shown = option;
        shown.state &= ~QStyle::State_HasFocus;
        m_controller->tableViewWillDisplayCell(m_table, &shown,
                                               m_controller->columnIdentifiers().value(index.column()), index.row());
        own->paint(painter, shown, index);
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}
