#pragma once
// The items of a web-service list field, empty when the field is absent.
#include <optional>

template <class List>
List wsListItems(const std::optional<List>& list)
{
    return list ? *list : List();
}
