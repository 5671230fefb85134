#pragma once
// What a widget benchmark makes once and keeps for all its runs: made on
// first use, and destroyed by the benchmark's main before the application
// object, the last made first. A function-local static would be destroyed by
// the exit handlers, after the application, with its widgets still alive.
#include <functional>
#include <memory>
#include <utility>

namespace bench {

// Defined by the benchmarks' main (OffscreenBenchMain.cpp).
void destroyBeforeQuit(std::function<void()> destroy);

template <class T>
class Kept
{
public:
    template <class... Args>
    explicit Kept(Args&&... args) : m_object(std::make_unique<T>(std::forward<Args>(args)...))
    {
        destroyBeforeQuit([this] { m_object.reset(); });
    }
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;

    T& operator*() const { return *m_object; }
    T* operator->() const { return m_object.get(); }

private:
    std::unique_ptr<T> m_object;
};

} // namespace bench
