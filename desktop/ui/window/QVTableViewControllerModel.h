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
    void reload();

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

    QVTableViewController* m_controller;
    QVTableView* m_table;
};
