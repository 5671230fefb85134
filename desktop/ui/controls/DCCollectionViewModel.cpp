#include "DCCollectionViewModel.h"

#include <QSize>

#include <algorithm>

DCCollectionViewModel::DCCollectionViewModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void DCCollectionViewModel::reload(const QVariantList& items, const std::vector<DCCollectionGroup>& groups)
{
    beginResetModel();
    m_items = items;
    m_groups.clear();
    m_itemOfRow.clear();
    m_groupOfRow.clear();
    m_rowOfItem.assign(m_items.size(), 0);
    m_rowHeights.clear();
    const int itemCount = static_cast<int>(m_items.size());
    int next = 0;
    for (const DCCollectionGroup& group : groups) {
        if (next >= itemCount)
            break;
        m_itemOfRow.push_back(-1);
        m_groupOfRow.push_back(static_cast<int>(m_groups.size()));
        m_groups.push_back(group);
        const int end = std::min(itemCount, next + std::max(0, group.itemCount));
        m_groups.back().itemCount = end - next;
        for (; next < end; ++next) {
            m_rowOfItem[next] = totalRows();
            m_itemOfRow.push_back(next);
            m_groupOfRow.push_back(-1);
        }
    }
    for (; next < itemCount; ++next) {
        m_rowOfItem[next] = totalRows();
        m_itemOfRow.push_back(next);
        m_groupOfRow.push_back(-1);
    }
    m_fetched = std::min(totalRows(), kFetchBatch);
    endResetModel();
}

int DCCollectionViewModel::itemIndexOfRow(int row) const
{
    return row >= 0 && row < totalRows() ? m_itemOfRow[row] : -1;
}

int DCCollectionViewModel::rowOfItem(int itemIndex) const
{
    return itemIndex >= 0 && itemIndex < static_cast<int>(m_rowOfItem.size()) ? m_rowOfItem[itemIndex] : -1;
}

void DCCollectionViewModel::fetchThroughItem(int itemIndex)
{
    const int row = rowOfItem(itemIndex);
    while (row >= m_fetched && canFetchMore({}))
        fetchMore({});
}

void DCCollectionViewModel::setItemSize(QSize size)
{
    m_itemSize = size;
    if (m_fetched > 0)
        emit dataChanged(index(0), index(m_fetched - 1), {Qt::SizeHintRole});
}

void DCCollectionViewModel::setRowHeights(std::vector<double> heights, double width)
{
    m_rowHeights = std::move(heights);
    m_rowWidth = width;
    if (m_fetched > 0)
        emit dataChanged(index(0), index(m_fetched - 1), {Qt::SizeHintRole});
}

int DCCollectionViewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_fetched;
}

QVariant DCCollectionViewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_fetched)
        return {};
    const int item = m_itemOfRow[index.row()];
    switch (role) {
    case ItemIndexRole:
        return item;
    case IsHeaderRole:
        return item < 0;
    case Qt::DisplayRole:
        return item < 0 ? m_groups[m_groupOfRow[index.row()]].header : m_items[item];
    case Qt::SizeHintRole:
        // A header's width is the view's: the delegate fills it in.
        if (item < 0)
            return QSize(0, m_itemSize.height() / 4 + 12);
        if (item < static_cast<int>(m_rowHeights.size()))
            return QSize(qRound(m_rowWidth), qRound(m_rowHeights[item]));
        return m_itemSize;
    default:
        return {};
    }
}

Qt::ItemFlags DCCollectionViewModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    if (m_itemOfRow[index.row()] < 0)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

bool DCCollectionViewModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_fetched < totalRows();
}

void DCCollectionViewModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    const int more = std::min(kFetchBatch, totalRows() - m_fetched);
    beginInsertRows({}, m_fetched, m_fetched + more - 1);
    m_fetched += more;
    endInsertRows();
}
