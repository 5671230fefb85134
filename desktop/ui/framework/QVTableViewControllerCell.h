#pragma once
// How a list page's table draws a cell: the data source and the UI
// configuration see each cell before it shows (its look may change), and
// the configuration may give a cell of its own for a column and row.
#include <QPointer>
#include <QStyledItemDelegate>

class QVTableView;
class QVTableViewController;

class QVTableViewControllerCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    QVTableViewControllerCell(QVTableViewController* controller, QVTableView* table);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QVTableViewController* m_controller;
    QPointer<QVTableView> m_table;
};
