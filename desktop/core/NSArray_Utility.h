#pragma once
// The desktop's list category over QList. Identity means the same object:
// for raw and shared pointers the same address, for values the same element
// in memory (which only the list's own elements are).
#include <QList>
#include <QSet>

#include <memory>
#include <optional>
#include <type_traits>

namespace NSArrayDetail {

template<class T>
const void* identityOf(const T& element)
{
    if constexpr (std::is_pointer_v<T>)
        return static_cast<const void*>(element);
    else if constexpr (requires { element.get(); })
        return static_cast<const void*>(element.get());
    else
        return static_cast<const void*>(&element);
}

} // namespace NSArrayDetail

template<class T, class U>
bool containsObjectIdenticalTo(const QList<T>& list, const U& object)
{
    const void* wanted = NSArrayDetail::identityOf(object);
    for (const T& element : list) {
        if (NSArrayDetail::identityOf(element) == wanted)
            return true;
    }
    return false;
}

template<class T>
bool containsAnyObjectsIdenticalTo(const QList<T>& list, const QList<T>& objects)
{
    for (const T& object : objects) {
        if (containsObjectIdenticalTo(list, object))
            return true;
    }
    return false;
}

// The first equal index of each given object that the list holds.
template<class T>
QSet<qsizetype> indexesOfObjects(const QList<T>& list, const QList<T>& objects)
{
    QSet<qsizetype> indexes;
    for (const T& object : objects) {
        const qsizetype index = list.indexOf(object);
        if (index >= 0)
            indexes.insert(index);
    }
    return indexes;
}

template<class T>
std::optional<T> firstObject(const QList<T>& list)
{
    if (list.isEmpty())
        return std::nullopt;
    return list.at(0);
}

template<class T>
std::optional<T> secondObject(const QList<T>& list)
{
    if (list.size() < 2)
        return std::nullopt;
    return list.at(1);
}

// Everything but the first element; none for an empty list.
template<class T>
std::optional<QList<T>> tailObjects(const QList<T>& list)
{
    if (list.isEmpty())
        return std::nullopt;
    return list.mid(1);
}

// Same count, and every element of other equals some element of list
// (repeats are not counted).
template<class T>
bool deepEqualToArray(const QList<T>& list, const QList<T>& other)
{
    if (list.size() != other.size())
        return false;
    for (const T& element : other) {
        if (!list.contains(element))
            return false;
    }
    return true;
}
