#pragma once
// The model a list page's table shows: every answer comes from the table
// controller (and so from its data source and UI logic); it holds nothing.
#include <QAbstractTableModel>

class QVTableView;
class QVTableViewController;

class QVTableViewControllerModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    QVTableViewControllerModel(QVTableViewController* controller, QVTableView* table);

    // The rows and columns again.
    void reset();
    // The rows again: a full reset, or, for a model that only grows while its
    // data source loads, the new rows appended and the old ones refreshed in
    // place, so that a table keeps its selection and scroll position as each
    // page of a long list arrives.
    void reload();
    void setAppends(bool appends);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order) override;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;

private:
    QString column(int section) const;
    int liveRowCount() const;

    QVTableViewController* m_controller;
    QVTableView* m_table;
    bool m_appends = false;
    // What the view was last told, while appending.
    int m_rows = 0;
};
