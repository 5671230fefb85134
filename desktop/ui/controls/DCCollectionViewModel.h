#pragma once
// The collection view's list: the items of the last reload, each group's
// header a row before its items. Rows are handed to the view 1,000 at a time
// as it scrolls towards the end (fetchMore), so a reload of a whole library
// lays out only what is seen.
#include <QAbstractListModel>
#include <QSize>
#include <QVariantList>

#include <vector>

// A group: its header and the number of items under it, which follow those
// of the groups before it.
struct DCCollectionGroup
{
    QVariant header;
    int itemCount = 0;
};

class DCCollectionViewModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int kFetchBatch = 1000;
    enum Role { ItemIndexRole = Qt::UserRole + 1, IsHeaderRole };

    explicit DCCollectionViewModel(QObject* parent = nullptr);

    // Groups that hold fewer items than there are leave the rest ungrouped;
    // a group past the last item is dropped.
    void reload(const QVariantList& items, const std::vector<DCCollectionGroup>& groups);
    const QVariantList& items() const { return m_items; }
    const std::vector<DCCollectionGroup>& groups() const { return m_groups; }
    bool hasGroups() const { return !m_groups.empty(); }

    // -1 for a header; an item's row whether fetched yet or not.
    int itemIndexOfRow(int row) const;
    int rowOfItem(int itemIndex) const;
    // Fetches until the item's row is in the list.
    void fetchThroughItem(int itemIndex);

    // Every item the same size unless set per row (the waterfall's rows).
    void setItemSize(QSize size);
    void setRowHeights(std::vector<double> heights, double width);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    int totalRows() const { return static_cast<int>(m_itemOfRow.size()); }

    QVariantList m_items;
    std::vector<DCCollectionGroup> m_groups;
    std::vector<int> m_itemOfRow; // -1: the header of the group in m_groupOfRow
    std::vector<int> m_groupOfRow;
    std::vector<int> m_rowOfItem;
    int m_fetched = 0;
    QSize m_itemSize{100, 100};
    std::vector<double> m_rowHeights;
    double m_rowWidth = 0;
};
