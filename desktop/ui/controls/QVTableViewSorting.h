#pragma once
// What the phone tables share when a header click sorts them: the clicked
// column and its order, and a stable sort of their rows in that order.
#include <QString>
#include <Qt>

#include <algorithm>
#include <optional>
#include <utility>

class QVTableView;

// The column identifier and order of the table's sort indicator; none while
// the table does not sort or no column is chosen.
std::optional<std::pair<QString, Qt::SortOrder>> tableSortIndicator(const QVTableView* table);

// Sorts rows by less, ascending, or descending by the reversed comparison,
// so that equal rows keep their order both ways.
template<class Rows, class Less>
void stableSortInOrder(Rows& rows, const Less& less, Qt::SortOrder order)
{
    if (order == Qt::AscendingOrder)
        std::stable_sort(rows.begin(), rows.end(), less);
    else
        std::stable_sort(rows.begin(), rows.end(), [&less](const auto& a, const auto& b) { return less(b, a); });
}
