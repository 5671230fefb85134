#pragma once
// List helpers of the small utility set.
#include <QList>

#include <algorithm>
#include <optional>

// A new list with the items in reverse order.
template <typename T>
QList<T> reverse(const QList<T>& items)
{
    QList<T> reversed(items);
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

// Removes and returns the last item; none when the list is empty.
template <typename T>
std::optional<T> popObject(QList<T>& items)
{
    if (items.isEmpty())
        return std::nullopt;
    return items.takeLast();
}

// Removes and returns the first item; none when the list is empty.
template <typename T>
std::optional<T> shiftObject(QList<T>& items)
{
    if (items.isEmpty())
        return std::nullopt;
    return items.takeFirst();
}
