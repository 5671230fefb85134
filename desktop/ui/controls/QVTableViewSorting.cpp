#include "QVTableViewSorting.h"

#include "QVTableView.h"

#include <QHeaderView>

std::optional<std::pair<QString, Qt::SortOrder>> tableSortIndicator(const QVTableView* table)
{
    if (!table || !table->isSortingEnabled())
        return std::nullopt;
    const QHeaderView* header = table->horizontalHeader();
    const int section = header->sortIndicatorSection();
    if (section < 0)
        return std::nullopt;
    return std::make_pair(table->columnIdentifier(section), header->sortIndicatorOrder());
}
