#include "FilesOutlineModel.h"

#include "FilesPasteboard.h"
#include "NSImage_Utility.h"

#include <QIcon>
#include <QMimeData>
#include <QPixmap>
#include <QSet>

QString FilesOutlineModel::identifier(int column)
{
    switch (column) {
    case NameColumn:
        return QStringLiteral("name");
    case DateColumn:
        return QStringLiteral("modifiedDate");
    case SizeColumn:
        return QStringLiteral("size");
    default:
        return QString();
    }
}

FilesOutlineModel::FilesOutlineModel(QObject* parent) : QAbstractItemModel(parent) {}

void FilesOutlineModel::setItems(const FilesTreeItemList* items)
{
    beginResetModel();
    m_items = items;
    endResetModel();
}

void FilesOutlineModel::reload()
{
    beginResetModel();
    endResetModel();
}

FilesTreeItemPtr FilesOutlineModel::itemAtRow(int row) const
{
    if (!m_items || row < 0 || row >= m_items->size())
        return {};
    return m_items->at(row);
}

int FilesOutlineModel::rowOfPath(const QString& nodePath) const
{
    if (!m_items)
        return -1;
    for (int row = 0; row < m_items->size(); ++row) {
        if (m_items->at(row)->nodePath() == nodePath)
            return row;
    }
    return -1;
}

QModelIndex FilesOutlineModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= ColumnCount)
        return {};
    return createIndex(row, column);
}

QModelIndex FilesOutlineModel::parent(const QModelIndex&) const
{
    return {};
}

int FilesOutlineModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: folders open as pages of their own, never in place.
    if (parent.isValid() || !m_items)
        return 0;
    return int(m_items->size());
}

int FilesOutlineModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

QIcon FilesOutlineModel::rowSymbol(bool folder) const
{
    // Drawn once each: a long folder asks for its rows' pictures on every paint.
    QIcon& symbol = folder ? m_folderSymbol : m_fileSymbol;
    if (symbol.isNull())
        symbol = QIcon(QPixmap::fromImage(imageNamed_2(folder ? QStringLiteral("icon_folder") : QStringLiteral("icon_file"))));
    return symbol;
}

QVariant FilesOutlineModel::data(const QModelIndex& index, int role) const
{
    const FilesTreeItemPtr item = itemAtRow(index.row());
    if (!item)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case NameColumn:
            return item->name();
        case DateColumn:
            return item->modifiedDateString();
        case SizeColumn:
            return item->sizeString();
        default:
            return {};
        }
    }
    if (role == Qt::DecorationRole && index.column() == NameColumn)
        return rowSymbol(item->isFolder());
    if (role == Qt::TextAlignmentRole)
        return int((index.column() == SizeColumn ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

QVariant FilesOutlineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_titles.size())
        return {};
    return m_titles.at(section);
}

bool FilesOutlineModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const FilesTreeItemPtr item = itemAtRow(index.row());
    if (role != Qt::EditRole || !item || !m_setValue)
        return false;
    // The editor commits whenever it closes, on a click elsewhere too: an
    // unchanged name is no rename.
    if (index.column() == NameColumn && value.toString() == item->name())
        return false;
    m_setValue(value.toString(), identifier(index.column()), item);
    return true;
}

Qt::ItemFlags FilesOutlineModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (index.column() == NameColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QStringList FilesOutlineModel::mimeTypes() const
{
    return {FilesPasteboard::nodesType, QStringLiteral("text/uri-list")};
}

QMimeData* FilesOutlineModel::mimeData(const QModelIndexList& indexes) const
{
    if (!m_writeItems)
        return nullptr;
    QSet<int> seen;
    QList<int> rows;
    for (const QModelIndex& index : indexes) {
        if (!seen.contains(index.row())) {
            seen.insert(index.row());
            rows.append(index.row());
        }
    }
    std::sort(rows.begin(), rows.end());
    FilesTreeItemList items;
    for (int row : rows) {
        if (FilesTreeItemPtr item = itemAtRow(row))
            items.append(item);
    }
    return m_writeItems(items);
}
