#pragma once
// The platform's fixed-length array. An array of owned objects holds them as
// std::unique_ptr, so whoever owns the array owns its items.
#include <cstddef>
#include <utility>
#include <vector>

namespace zuza::base {

template <class T>
class Array {
public:
    explicit Array(size_t length = 0) : items(length) {}
    explicit Array(std::vector<T> values) : items(std::move(values)) {}

    size_t size() const { return items.size(); }
    T& operator[](size_t index) { return items[index]; }
    const T& operator[](size_t index) const { return items[index]; }
    void replaceAt(size_t index, T value) { items[index] = std::move(value); }

    auto begin() { return items.begin(); }
    auto end() { return items.end(); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

private:
    std::vector<T> items;
};

} // namespace zuza::base
