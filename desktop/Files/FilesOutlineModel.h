#pragma once
// The Files outline's rows: a flat list of one folder's items in four
// columns ("name", "modifiedDate", "size", and an empty one kept 0 wide),
// each name beside a folder's or a file's picture.
// Edits of a name and drags out go to the owner, which decides.
#include "FilesTreeItem.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <functional>

class FilesOutlineModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Column : int { NameColumn = 0, DateColumn = 1, SizeColumn = 2, EmptyColumn = 3, ColumnCount = 4 };
    // The column identifiers of the outline.
    static QString identifier(int column);

    using SetValue = std::function<void(const QString& value, const QString& columnIdentifier, const FilesTreeItemPtr&)>;
    using WriteItems = std::function<QMimeData*(const FilesTreeItemList& items)>;

    explicit FilesOutlineModel(QObject* parent = nullptr);

    // The list as the owner keeps it; reset() after the owner changed it.
    void setItems(const FilesTreeItemList* items);
    void reload();
    FilesTreeItemPtr itemAtRow(int row) const;
    int rowOfPath(const QString& nodePath) const;

    void setSetValue(SetValue handler) { m_setValue = std::move(handler); }
    void setWriteItems(WriteItems handler) { m_writeItems = std::move(handler); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }

    void setHeaderTitles(const QStringList& titles) { m_titles = titles; }

private:
    QIcon rowSymbol(bool folder) const;

    const FilesTreeItemList* m_items = nullptr;
    mutable QIcon m_folderSymbol;
    mutable QIcon m_fileSymbol;
    QStringList m_titles;
    SetValue m_setValue;
    WriteItems m_writeItems;
};
