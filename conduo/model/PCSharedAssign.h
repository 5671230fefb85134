#pragma once
// Assigns a field that other threads read under the same lock. Qt's own
// assignment of its shared texts runs inside the Qt library, where the
// thread sanitizer cannot see its reference counting and reports the old
// text's release as a race; a swap with a copy keeps the counting in
// inline code that it sees. The old value goes when `value` does.
#include <utility>

template<class T>
void assignShared(T& field, T value)
{
    using std::swap;
    swap(field, value);
}
